#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "botversion.h"

class QWidget;
class SettingsPage;

// One control of the settings pages as the search finds it: what the user
// reads on it, where it is, and what it writes, in the bot's own names.
struct IndexedSetting
{
    QWidget *control = nullptr;
    QWidget *sheet = nullptr;
    QString caption;   // "Flood Msg"
    QString page;      // "Modules > Server #2"
    QStringList lines; // what it writes: "set flood-msg", "loadmodule share"
    QStringList names; // the bot's names: "flood-msg", "share"
    bool in18 = true;  // the bots that have it
    bool in110 = true;
    QString help;      // its help panel's words
    int place = 0;     // its page's place in the table of contents

    bool inVersion(BotVersion v) const { return v == BotVersion::Eggdrop110 ? in110 : in18; }
};

// The settings of the pages built so far, with the words they are found
// by. A page adds its controls once it is built: what each writes comes
// from the page's own reading of its section (SectionReader::trace, for
// each bot), so that the index knows nothing the pages do not say. Each
// control's tooltip is set then, saying what it writes; captions and help
// words are gathered when the index is first asked.
class SettingIndex
{
public:
    // `place`: the page's place in the table of contents. The settings
    // stand in the order of the pages, each page's in the order of its controls.
    void addPage(SettingsPage *page, int place);

    const QList<IndexedSetting> &settings() const
    {
        complete();
        return m_settings;
    }
    const IndexedSetting *of(const QWidget *control) const;

    // The settings a query finds, best first: every word of the query
    // begins a word of the caption, the bot's name or the help panel's
    // words for it, in any order and case ("flood msg", "Flood-Msg"). A
    // bot's name the query is exactly comes first, then the settings found
    // by their captions and names, then those found by their help alone;
    // each in the order of the pages.
    QList<int> find(const QString &query) const;

    // The value a control holds now, as the user reads it.
    static QString valueOf(const QWidget *control);
    // A query's words: lower case, split at anything but letters and digits.
    static QStringList wordsOf(const QString &text);

private:
    // What a control writes, and for which bots (1: 1.8, 2: 1.10).
    struct Traced
    {
        QStringList lines;
        int versions = 0;
    };
    // A page is traced (and its tooltips set) as it is built; the rest of
    // what the search needs is made when it is first asked for.
    struct Pending
    {
        SettingsPage *page;
        int place;
        QHash<QWidget *, Traced> traced;
    };
    void complete() const;
    void describe(SettingsPage *page, int place, const QHash<QWidget *, Traced> &lines) const;
    mutable QList<Pending> m_pending;

    struct Words
    {
        QStringList caption; // the caption's and the bot's names' words
        QStringList help;
        QStringList names;   // the names themselves, lower case
    };
    mutable QList<IndexedSetting> m_settings;
    mutable QList<Words> m_words;
    mutable QHash<const QWidget *, int> m_of;
};
