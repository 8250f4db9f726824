#pragma once

#include <QList>
#include <QString>

#include <functional>

#include "botrules.h"
#include "configcheck.h"
#include "folderfacts.h"

// The bot's folder as the check sees it: which files the bot opens there
// as it reads its file and starts (a script the file sources, a module in
// its mod-path, its TLS key and certificate, its user file, the folders of
// the files it writes, and the file itself for the mode of a password), and
// what it needs of each. It decides from facts gathered beforehand and
// touches no file system; what it needed and was not told it takes as the
// bot would like it and names among its unanswered questions. With no
// folder known it asks nothing and finds every file there.
class BotFolder
{
public:
    explicit BotFolder(const FolderFacts &facts) : m_facts(facts) {}

    bool known() const { return m_facts.known(); }
    // Whether a file the bot reads is there.
    bool holdsFile(const QString &path);
    // The path as the bot finds it from its folder, for messages.
    QString where(const QString &path) const;

    // What the text left set for the files the bot opens once it is read.
    struct Settings
    {
        std::function<QString(const char *)> value; // as set, untrimmed
        std::function<int(const char *)> line;      // where it was set last (1: not set)
        std::function<bool(const char *)> botHas;   // the bot has such a setting
        bool channelsLoaded = false;
        std::function<int()> passwordLine;          // the first password's line, 0: none
    };
    // The findings for those files: their errors and warnings, in the
    // order the bot meets them.
    QList<ConfigCheck::Finding> filesOpened(const Settings &settings);

    const FolderQuestions &unanswered() const { return m_unanswered; }

    // What a text will ask of the folder, foretold from its plain commands
    // with no Tcl run (a cheap pass): the scripts it sources, the modules
    // it loads (and those they need) from its mod-path, its user file, its
    // TLS files, the folders of the files the bot writes, and the file
    // holding the text where it gives a password. Words that
    // hold a substitution foretell nothing: what the check then needs is
    // among its unanswered questions.
    static FolderQuestions foreseen(const QString &text, const BotRules::Rules &rules);

private:
    enum class Pem { Certificate, PrivateKey };
    bool holdsPem(const QString &path, Pem kind);
    bool folderMissing(const QString &path);
    void userFileRead(const QString &userfile, int line, QList<ConfigCheck::Finding> *findings);
    void warnOfReadablePassword(int line, QList<ConfigCheck::Finding> *findings);
    const FileFacts *facts(const QString &path, int needs);

    const FolderFacts &m_facts;
    FolderQuestions m_unanswered;
};
