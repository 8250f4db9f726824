#include "document.h"

#include <QRegularExpression>
#include <QStringView>

#include <algorithm>

namespace {

using Command = ConfigReader::Command;

// One rendering of the document: the commands of the part of the pages' text
// that changed since the open, each kept, changed in its line, or put
// in as a new line, and the file's commands the pages no longer write taken
// out, as edits of the file's text.
class Rendering
{
public:
    Rendering(const LineChanges &file, const CommandMatch &match, BotVersion opened, BotVersion now,
              CommandMatch::Part part);

    void writeEachCommand();
    void takeOutGone();
    QList<TextEdit> edits() && { return std::move(m_edits); }

private:
    void findGone();
    void findNeighbours();
    // Command `j` in the file's line of the command it is paired with
    // (`g`), changed there when it changed. False when the file has no
    // such line and the command is not the same as at the open.
    bool keptInItsLine(qsizetype j, int g);
    // Whether command `j`, which the file has not, is what the pages wrote
    // for the other bot right after the open: a change of version is no
    // change of it, and the file is not given it.
    bool onlyTheOtherBotsForm(qsizetype j) const;
    void addNew(qsizetype j, int g);
    bool replaceable(int g) const;

    const LineChanges &m_file;
    const CommandMatch &m_match;
    const BotVersion m_opened;
    const BotVersion m_now;
    const CommandMatch::Part m_part;
    const QList<int> m_pairedWith; // of each command of the part (-1: none)
    // The commands the pages no longer write that the file has, in order,
    // and whether a new command took the place of each.
    QList<int> m_gone;
    QList<bool> m_goneReplaced;
    // For each place in the part, the next paired command and the file's
    // command nearest after it.
    QList<int> m_nextPaired;
    QList<int> m_nextOrigin;
    int m_anchor = -1;    // the file's command of the last command kept
    int m_lastPaired = 0; // the last command at the open passed
    QList<TextEdit> m_edits;
};

Rendering::Rendering(const LineChanges &file, const CommandMatch &match, BotVersion opened, BotVersion now,
                     CommandMatch::Part part)
    : m_file(file)
    , m_match(match)
    , m_opened(opened)
    , m_now(now)
    , m_part(std::move(part))
    , m_pairedWith(match.pairedByKey(m_part))
{
    findGone();
    findNeighbours();
    m_anchor = m_match.originAtOrBefore(m_part.first - 1);
    m_lastPaired = m_part.first - 1;
}

void Rendering::findGone()
{
    QList<bool> stays(m_match.count() > 0 ? m_part.last - m_part.first + 1 : 0, false);
    for (int g : m_pairedWith)
        if (g >= 0)
            stays[g - m_part.first] = true;
    for (int g = m_part.first; g <= m_part.last; ++g)
        if (!stays[g - m_part.first] && m_match.origin(g) >= 0)
            m_gone.append(g);
    m_goneReplaced.fill(false, m_gone.size());
}

void Rendering::findNeighbours()
{
    const qsizetype count = m_part.commands.size();
    m_nextOrigin.fill(-1, count + 1);
    m_nextPaired.fill(m_part.last + 1, count + 1);
    m_nextOrigin[count] = m_match.originAtOrAfter(m_part.last + 1);
    for (qsizetype j = count - 1; j >= 0; --j) {
        const int g = m_pairedWith[j];
        m_nextPaired[j] = g >= 0 ? g : m_nextPaired[j + 1];
        m_nextOrigin[j] = g >= 0 && m_match.origin(g) >= 0 ? m_match.origin(g) : m_nextOrigin[j + 1];
    }
}

void Rendering::writeEachCommand()
{
    for (qsizetype j = 0; j < m_part.commands.size(); ++j) {
        const int g = m_pairedWith[j];
        if (g >= 0 && keptInItsLine(j, g))
            continue;
        if (onlyTheOtherBotsForm(j))
            continue;
        addNew(j, g);
    }
}

bool Rendering::keptInItsLine(qsizetype j, int g)
{
    const Command &c = m_part.commands[j];
    const int o = m_match.origin(g);
    // Unchanged, or (for a line the file does not have) the same for the
    // bot in the other version's form, or a comment that differs only as
    // the other version's form at the open did (which neither bot reads).
    const bool same = c.text == m_match.command(g).text
                      || (o < 0 && !c.comment && equivalent(c.text, m_match.command(g).text))
                      || (m_now != m_opened && c.comment && m_match.command(g).comment
                          && m_match.otherBotWrites(c.text));
    if (!same && o < 0)
        return false;
    if (!same) {
        if (c.comment)
            m_file.commentOutReplaced(m_match.key(g), &m_edits);
        m_file.change(o, c, m_match.extended(g), &m_edits);
    }
    if (o >= 0)
        m_anchor = o;
    m_lastPaired = g;
    return true;
}

bool Rendering::onlyTheOtherBotsForm(qsizetype j) const
{
    const Command &c = m_part.commands[j];
    if (m_now == m_opened || !m_match.otherBotWrites(c.text))
        return false;
    const QString key = keyOf(c);
    return key.startsWith(QLatin1Char('#'))
           || (key.startsWith(QLatin1String("set ")) && key != QLatin1String("set servers"))
           || key.startsWith(QLatin1String("module "));
}

// A setting the other bot lacks is not replaced by another one (it is
// commented out with its note); the servers list is, by the other bot's
// server lines.
bool Rendering::replaceable(int g) const
{
    const QString &key = m_match.key(g);
    return m_now == m_opened || !key.startsWith(QLatin1String("set ")) || key == QLatin1String("set servers");
}

// A new line in the program's form: after a later line of the file that
// sets the same (or the change would not count; for a change of version,
// which changes no value, that line stays what the file says); else where a
// command the pages no longer write stood, between the same neighbours;
// else after the file's command nearest before it, before the one nearest
// after it, or at the end.
void Rendering::addNew(qsizetype j, int g)
{
    const Command &c = m_part.commands[j];
    const QString line = written(c) + (joinsNext(written(c)) ? QStringLiteral("\n") : QString());
    const auto r = std::upper_bound(m_gone.cbegin(), m_gone.cend(), m_lastPaired);
    const int upTo = m_nextPaired[j + 1];
    const int later = m_file.lastSetting(keyOf(c));
    if (later >= 0 && m_now != m_opened) {
        // The file's own line says it to either bot.
    } else if (later >= 0 && later > m_anchor) {
        m_file.insertAfter(later, line, &m_edits);
    } else if (r != m_gone.cend() && *r < upTo && replaceable(*r)) {
        m_goneReplaced[r - m_gone.cbegin()] = true;
        m_file.insertBefore(m_match.origin(*r), line, &m_edits);
    } else if (m_anchor >= 0) {
        m_file.insertAfter(m_anchor, line, &m_edits);
    } else if (m_nextOrigin[j + 1] >= 0) {
        m_file.insertBefore(m_nextOrigin[j + 1], line, &m_edits);
    } else {
        m_file.append(line, &m_edits);
    }
    if (g >= 0)
        m_lastPaired = g;
}

void Rendering::takeOutGone()
{
    for (qsizetype i = 0; i < m_gone.size(); ++i) {
        const int o = m_match.origin(m_gone[i]);
        if (m_now != m_opened && !m_goneReplaced[i]) {
            // A setting the other bot does not have stays, commented out.
            if (m_file.command(o).comment)
                continue;
            m_file.remove(o, QStringLiteral("# not read by Eggdrop %1: ").arg(versionNumber(m_now)), &m_edits);
        } else {
            m_file.remove(o, QString(), &m_edits);
            m_file.commentOutReplaced(m_match.key(m_gone[i]), &m_edits);
        }
    }
}

} // namespace

Document::Document(LineChanges file, CommandMatch match, BotVersion target)
    : m_file(std::move(file))
    , m_match(std::move(match))
    , m_target(target)
{
}

std::shared_ptr<const Document> Document::make(const QByteArray &bytes, const ConfigReader::File &file,
                                               const QString &ownText, BotVersion target,
                                               const QSet<int> &replaced, const QString &otherOwnText)
{
    std::optional<FileLines> lines = FileLines::read(bytes, file.text, file.byteOrderMark, file.latin1);
    if (!lines)
        return nullptr;
    const QStringList keys = keysOf(file.commands);
    std::optional<LineChanges> located = LineChanges::locate(std::move(*lines), file.commands, keys, replaced);
    if (!located)
        return nullptr;
    std::optional<CommandMatch> match = CommandMatch::make(ownText, otherOwnText, file.commands, keys, replaced);
    if (!match)
        return nullptr;
    return std::shared_ptr<const Document>(new Document(std::move(*located), std::move(*match), target));
}

std::optional<Document::Rendered> Document::render(const QString &ownTextNow, BotVersion targetNow) const
{
    if (ownTextNow == m_match.text() && targetNow == m_target)
        return Rendered{m_file.lines().text(), m_file.lines().bytes()};
    std::optional<CommandMatch::Part> part = m_match.changedPart(ownTextNow);
    if (!part)
        return std::nullopt;
    Rendering rendering(m_file, m_match, m_target, targetNow, std::move(*part));
    rendering.writeEachCommand();
    rendering.takeOutGone();
    return m_file.lines().edited(std::move(rendering).edits());
}

QByteArray Document::encode(const QString &text, const Rendered &rendered) const
{
    return m_file.lines().encode(text, rendered);
}

bool holdsPassword(const QString &text)
{
    static const QRegularExpression port(QStringLiteral("^\\+?[0-9]+$"));
    auto serverEntry = [](QStringView entry) {
        // host, [v6 address], then :port and :password, a password without
        // a port standing where the port would be.
        if (entry.startsWith(u'[')) {
            const qsizetype close = entry.indexOf(u']');
            entry = close < 0 ? QStringView() : entry.sliced(close + 1);
        } else {
            const qsizetype colon = entry.indexOf(u':');
            entry = colon < 0 ? QStringView() : entry.sliced(colon);
        }
        if (!entry.startsWith(u':'))
            return false;
        const QList<QStringView> parts = entry.sliced(1).split(u':');
        if (parts.size() >= 2)
            return !parts.sliced(1).isEmpty() && !parts[1].isEmpty();
        return !parts[0].isEmpty() && !port.match(parts[0]).hasMatch();
    };
    bool inServers = false;
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (inServers) {
            for (QStringView entry : line.split(u' ', Qt::SkipEmptyParts)) {
                if (entry.startsWith(u'}') || entry.startsWith(u'"')) {
                    inServers = false;
                    break;
                }
                if (entry.endsWith(u'}') || entry.endsWith(u'"')) {
                    inServers = false;
                    entry.chop(1);
                }
                if (serverEntry(entry))
                    return true;
            }
            continue;
        }
        while (line.startsWith(u'#'))
            line = line.sliced(1).trimmed();
        const QList<QStringView> words = line.split(u' ', Qt::SkipEmptyParts);
        if (words.size() >= 3 && words[0] == u"set" && words[1].contains(u"password")) {
            const QString value = unquoted(line.sliced(words[1].data() - line.data() + words[1].size()).trimmed().toString());
            if (!value.isEmpty())
                return true;
        } else if (words.size() >= 5 && words[0] == u"server" && words[1] == u"add") {
            return true;
        } else if (words.size() >= 3 && words[0] == u"set" && words[1] == u"servers") {
            QStringView rest = line.sliced(line.indexOf(u"servers") + 7).trimmed();
            const bool open = rest.startsWith(u'{') || rest.startsWith(u'"');
            if (open)
                rest = rest.sliced(1);
            inServers = open;
            for (QStringView entry : rest.split(u' ', Qt::SkipEmptyParts)) {
                if (entry.endsWith(u'}') || entry.endsWith(u'"')) {
                    inServers = false;
                    entry.chop(1);
                }
                if (serverEntry(entry))
                    return true;
            }
        }
    }
    return false;
}
