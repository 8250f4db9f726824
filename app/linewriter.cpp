/*
 * Appends the configuration text to m_text one whole line at a time: every method ends in plain or
 * empty, so each call adds text ending in a line break. The check-box helpers pick between two
 * texts by isChecked at the moment of the call.
 */
#include "linewriter.h"

#include <QAbstractButton>

void LineWriter::plain(const QString &line)
{
    m_text += line;
    m_text += QLatin1Char('\n');
}

void LineWriter::spaced(const QString &line)
{
    plain(line);
    empty();
}

void LineWriter::empty()
{
    m_text += QLatin1Char('\n');
}

void LineWriter::lines(const QString &text)
{
    m_text += text;
    // No second break when the text already ends in one; empty text adds a single empty line.
    if (!text.endsWith(QLatin1Char('\n')))
        m_text += QLatin1Char('\n');
}

void LineWriter::switchLine(const QAbstractButton *box, const QString &on, const QString &off)
{
    plain(box->isChecked() ? on : off);
}

void LineWriter::spacedSwitch(const QAbstractButton *box, const QString &on, const QString &off)
{
    spaced(box->isChecked() ? on : off);
}

void LineWriter::spacedFlag(const QAbstractButton *box, const QString &setting)
{
    // Example: setting "set x" with the box checked writes "set x 1", then an empty line.
    spaced(setting + (box->isChecked() ? QLatin1String(" 1") : QLatin1String(" 0")));
}

void LineWriter::sectionBanner(const QString &name)
{
    spaced(QLatin1String("### ") + name + QLatin1String(" ###"));
}

void LineWriter::moduleBanner(const QString &name)
{
    spaced(QLatin1String("# ") + name + QLatin1String(" MODULE #"));
}

void LineWriter::load(const QAbstractButton *box, const QString &module, const QString &command)
{
    const QString line = command + QLatin1Char(' ') + module;
    // Example: module "seen" with the box unchecked writes "#loadmodule seen", then an empty line.
    spacedSwitch(box, line, QLatin1Char('#') + line);
}
