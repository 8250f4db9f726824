#pragma once

#include <QString>

#include <concepts>

#include "botversion.h"

// A check box or radio button: anything that says whether it is checked.
template <typename Box>
concept Checkable = requires(const Box *box) {
    { box->isChecked() } -> std::convertible_to<bool>;
};

// Builds the text of the configuration file, one line at a time.
//
// The verbs are the kinds of line the file is made of, so that a page's
// emitter reads like the lines it writes. Every line ends with '\n' here; the
// save routine turns each line end into CR LF on the way to disk.
class LineWriter
{
public:
    // One line, nothing after it.
    void plain(const QString &line);
    // One line, then an empty line.
    void spaced(const QString &line);
    // An empty line.
    void empty();
    // Text of any number of lines, as it stands, ended by a line break.
    void lines(const QString &text);

    // A line chosen by a check box or radio button: `on` when it is checked.
    void switchLine(const Checkable auto *box, const QString &on, const QString &off)
    {
        plain(box->isChecked() ? on : off);
    }
    // The same, then an empty line.
    void spacedSwitch(const Checkable auto *box, const QString &on, const QString &off)
    {
        spaced(box->isChecked() ? on : off);
    }
    // The common 0/1 switch: `setting` followed by " 1" or " 0", then an empty line.
    void spacedFlag(const Checkable auto *box, const QString &setting)
    {
        spaced(setting + (box->isChecked() ? QLatin1String(" 1") : QLatin1String(" 0")));
    }

    // "### NAME ###" and an empty line: opens a top section.
    void sectionBanner(const QString &name);
    // "# NAME MODULE #" and an empty line: opens a module section.
    void moduleBanner(const QString &name);
    // "loadmodule name", or "#loadmodule name" when the box is unchecked,
    // then an empty line. The blowfish module is checked, not loaded: pass
    // "checkmodule" as the command.
    void load(const Checkable auto *box, const QString &module,
              const QString &command = QStringLiteral("loadmodule"))
    {
        const QString line = command + QLatin1Char(' ') + module;
        spacedSwitch(box, line, QLatin1Char('#') + line);
    }

    // The bot the file is for: pages write the forms of that version.
    BotVersion target() const { return m_target; }
    void setTarget(BotVersion target) { m_target = target; }

    const QString &text() const { return m_text; }
    void reserve(qsizetype chars) { m_text.reserve(chars); }

private:
    QString m_text;
    BotVersion m_target = BotVersion::Eggdrop18;
};
