/*
 * Compares the file a bot runs with the file it is about to read again, by the rehash rules of the
 * given bot version. refusals gives errors for changes that would stop the bot: a limit lowered
 * below what it holds, a new user file that is absent, or a listen port moved between one address
 * and all interfaces. notApplied lists changes the bot accepts but acts on only at its next
 * connection or restart. Both read each side through lastSets and listens, and return lists sorted
 * by line.
 */
#include "rehashcheck.h"

#include <QHash>
#include <QSet>

#include "botrules.h"

namespace RehashCheck {

namespace {

using ConfigReader::Command;
using ConfigReader::File;

// The last top-level `set NAME VALUE` of each setting: its command.
QHash<QString, const Command *> lastSets(const File &file)
{
    // A later set of the same name overwrites the earlier one, so the last wins: `set a 1` then
    // `set a 2` leaves a mapped to the second command. Comments and sets without exactly three
    // words are skipped.
    QHash<QString, const Command *> sets;
    for (const Command &c : file.commands)
        if (!c.comment && c.word(0) == QLatin1String("set") && c.words.size() == 3)
            sets[c.word(1)] = &c;
    return sets;
}

ConfigCheck::Finding error(int line, const QString &message)
{
    return {line, ConfigCheck::Finding::Severity::Error, message};
}

// A listen line's address (empty: all interfaces) and port, as 1.10 takes
// them: `listen [ADDRESS] PORT TYPE ...`, the port with a + for TLS.
struct Listen
{
    QString address;
    QString port;
    const Command *command = nullptr;
};

QList<Listen> listens(const File &file)
{
    QList<Listen> out;
    for (const Command &c : file.commands) {
        if (c.comment || c.word(0) != QLatin1String("listen") || c.words.size() < 3)
            continue;
        bool number = false;
        QString(c.word(1)).remove(QLatin1Char('+')).toInt(&number);
        Listen l;
        l.command = &c;
        l.address = number ? QString() : c.word(1);
        l.port = QString(number ? c.word(1) : c.word(2)).remove(QLatin1Char('+'));
        if (c.word(number ? 2 : 3) != QLatin1String("off"))
            out << l;
    }
    return out;
}

bool allInterfaces(const QString &address)
{
    return address.isEmpty() || address == QLatin1String("0.0.0.0") || address == QLatin1String("::");
}

QString qstring(const std::string &text)
{
    return QString::fromStdString(text);
}

} // namespace

QList<ConfigCheck::Finding> refusals(const Running &running, const File &next, BotVersion version)
{
    const BotRules::Rehash &rules = BotRules::rules(version).rehash;
    QList<ConfigCheck::Finding> findings;
    const auto before = lastSets(*running.file);
    const auto after = lastSets(next);

    // A setting the bot only raises (its table of logs): each `set NAME` of
    // the file, in order, against the value it has by then.
    for (const auto &[name, message] : rules.refusesLower) {
        const QString setting = qstring(name);
        const BotRules::Setting *known = BotRules::rules(version).findSetting(name);
        // The held value starts from the rule's initial value, or 0 when the setting is unknown,
        // and is raised to the running file's last value if that is larger.
        int held = known ? qstring(known->initial).toInt() : 0;
        if (const Command *c = before.value(setting))
            held = std::max(held, c->word(2).toInt());
        // Each numeric set in the new file must not go below the value held so far, and each
        // accepted set replaces it. With 10 held, `set max-logs 12` followed by `set max-logs 11`
        // flags the second line. Only the first refusal for each setting is reported.
        for (const Command &c : next.commands) {
            if (c.comment || c.word(0) != QLatin1String("set") || c.word(1) != setting || c.words.size() != 3)
                continue;
            bool number = false;
            const int n = c.word(2).toInt(&number);
            if (!number)
                continue; // the start-up check judges it
            if (n < held) {
                findings << error(c.line, QStringLiteral("can't set \"%1\": ").arg(setting) + qstring(message)
                                              + QStringLiteral(" (the bot has %1 now)").arg(held));
                break; // the bot stops there
            }
            held = n;
        }
    }

    // A bot started with -m has made its user file by now (a rehash saves
    // it first); one named anew must be there.
    const Command *userFile = after.value(QStringLiteral("userfile"));
    const Command *userFileBefore = before.value(QStringLiteral("userfile"));
    // Reported only when the rules have a message, the new file names a user file that is missing,
    // and that name differs from the running file's or the running file named none. The rule's
    // placeholder is replaced by the name the bot was started on.
    if (!rules.refusesUserFile.empty() && userFile && !running.newUserFileThere
        && (!userFileBefore || userFileBefore->word(2) != userFile->word(2)))
        findings << error(userFile->line,
                          qstring(rules.refusesUserFile)
                                  .replace(qstring(rules.userFileConfig), running.configName)
                              + QStringLiteral(": a running bot does not make a new one when it reads "
                                               "its file"));

    // A bot that keeps its listening ports open over a rehash may refuse
    // to bind one of them anew to another address.
    const QList<Listen> open = listens(*running.file);
    for (const Listen &l : listens(next)) {
        // Each new listen is compared with the first open listen on the same port at another
        // address, and the search stops there even when no message applies. A specific address
        // where all interfaces were open, or the reverse, is refused; two different specific
        // addresses are not. An empty message means this version accepts the change.
        for (const Listen &o : open) {
            if (o.port != l.port || o.address == l.address)
                continue;
            const bool v6 = l.address.contains(QLatin1Char(':'));
            const std::string *message = nullptr;
            if (!allInterfaces(l.address) && allInterfaces(o.address))
                message = v6 ? &rules.refusesListenAddress6 : &rules.refusesListenAddress;
            else if (allInterfaces(l.address) && !allInterfaces(o.address))
                message = &rules.refusesListenAll;
            if (message && !message->empty())
                findings << error(l.command->line, qstring(*message));
            break;
        }
    }
    // Findings come from three separate passes, so they are sorted to read in file order.
    std::sort(findings.begin(), findings.end(),
              [](const auto &a, const auto &b) { return a.line < b.line; });
    return findings;
}

QList<NotApplied> notApplied(const File &running, const File &next, BotVersion version)
{
    using Later = BotRules::Rehash::Later;
    const BotRules::Rehash &rules = BotRules::rules(version).rehash;
    const auto advice = [](Later later) {
        return later == Later::Connection
                   ? QStringLiteral("the bot uses it from its next connection to the server (.jump on its "
                                    "party line)")
                   : QStringLiteral("the bot takes it only when it starts (stop it and start it again)");
    };

    QList<NotApplied> out;
    const auto before = lastSets(running);
    const auto after = lastSets(next);
    QSet<QString> names(before.keyBegin(), before.keyEnd());
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        names.insert(it.key());
    for (const QString &name : names) {
        const Command *b = before.value(name);
        const Command *a = after.value(name);
        // An absent setting compares as an empty value. A change is listed only for settings the
        // rules defer, at the new file's line, or at 0 when the setting was taken out.
        if ((b ? b->word(2) : QString()) == (a ? a->word(2) : QString()))
            continue;
        if (const auto later = rules.laterSettings.find(name.toStdString()); later != rules.laterSettings.end())
            out.append({a ? a->line : 0, name, advice(later->second)});
    }

    // Lines whose presence counts: servers added, modules loaded, ports open.
    const auto keyed = [](const File &file, const QString &command, int keyWords) {
        QHash<QString, const Command *> lines;
        for (const Command &c : file.commands)
            if (!c.comment && c.word(0) == command) {
                QStringList key;
                for (int i = 0; i < keyWords && i < c.words.size(); ++i)
                    key << c.word(i);
                lines[key.join(QLatin1Char(' '))] = &c;
            }
        return lines;
    };
    const auto servers = [&](const File &f) {
        QHash<QString, const Command *> lines;
        for (const Command &c : f.commands)
            if (!c.comment && c.word(0) == QLatin1String("server") && c.word(1) == QLatin1String("add"))
                lines[c.text.simplified()] = &c;
        return lines;
    };
    const auto serversBefore = servers(running), serversAfter = servers(next);
    bool serversChanged = serversBefore.size() != serversAfter.size();
    // Equal sizes, with every new key also found before, mean the same set of servers, because
    // hash keys are unique.
    for (auto it = serversAfter.cbegin(); it != serversAfter.cend() && !serversChanged; ++it)
        serversChanged = !serversBefore.contains(it.key());
    if (serversChanged && rules.laterServerAdded)
        out.append({serversAfter.isEmpty() ? 0 : serversAfter.cbegin().value()->line,
                    QStringLiteral("server add"), advice(*rules.laterServerAdded)});
    const auto modulesBefore = keyed(running, QStringLiteral("loadmodule"), 2);
    const auto modulesAfter = keyed(next, QStringLiteral("loadmodule"), 2);
    for (auto it = modulesBefore.cbegin(); it != modulesBefore.cend() && rules.laterModuleRemoved; ++it)
        if (!modulesAfter.contains(it.key()))
            out.append({0, it.key(), QStringLiteral("the module stays loaded until the bot is restarted "
                                                    "(stop it and start it again)")});
    for (const Listen &l : rules.laterListenRemoved ? listens(running) : QList<Listen>()) {
        const bool kept = std::any_of(next.commands.cbegin(), next.commands.cend(), [&l](const Command &c) {
            // A port counts as kept when any uncommented listen line of the new file holds its
            // digits anywhere in its text.
            return !c.comment && c.word(0) == QLatin1String("listen") && c.text.contains(l.port);
        });
        if (!kept)
            out.append({0, QStringLiteral("listen %1").arg(l.port),
                        QStringLiteral("the port stays open until the bot is restarted (or close it with "
                                       ".tcl listen %1 off on its party line)")
                            .arg(l.port)});
    }
    std::sort(out.begin(), out.end(), [](const NotApplied &a, const NotApplied &b) {
        return a.line != b.line ? a.line < b.line : a.what < b.what;
    });
    return out;
}

} // namespace RehashCheck
