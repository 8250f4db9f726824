/*
 * Appends to one growing text. Every verb ends what it adds with a line feed; spaced and both
 * banners also add an empty line, and lines adds the line feed only when the text lacks one.
 */
#include "linewriter.h"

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
    if (!text.endsWith(QLatin1Char('\n')))
        m_text += QLatin1Char('\n');
}

void LineWriter::sectionBanner(const QString &name)
{
    spaced(QLatin1String("### ") + name + QLatin1String(" ###"));
}

void LineWriter::moduleBanner(const QString &name)
{
    spaced(QLatin1String("# ") + name + QLatin1String(" MODULE #"));
}

