#include "folderfactsgathering.h"

#include <QFile>

#include <algorithm>
#include <cctype>

#include "configcheck.h"

namespace Place {

namespace {

// In the folder. Standard input: "LEAST MOST" (the sizes of a file that
// may hold the text checked) or "-", then a line a path: what is needed
// (k: its kind, l: its first line, p: its PEM labels), a blank, and the
// path in printf %b's escapes. Standard output, words that blanks and line
// ends part, bytes as od writes them in hex, each run of them ended by
// ".": for each path in the same order "q", its TYPE and READABLE (m
// missing, f file, d folder, o other; r or -), its first 180 bytes and its
// PEM lines; for each file that may hold the text, "c", its MODE (as ls
// shows it), its name and its contents; then "end". Few processes: a
// path is decoded only where it holds an escape, and one find lists the
// files whose size fits.
const char Script[] = R"sh(set -f
IFS= read -r sizes
while IFS= read -r asked; do
    needs=${asked%% *}; path=${asked#* }
    case $path in *\\*) path=$(printf '%bx' "$path"); path=${path%x} ;; esac
    if [ -f "$path" ]; then type=f; elif [ -d "$path" ]; then type=d
    elif [ -e "$path" ]; then type=o; else type=m; fi
    readable=-; [ -r "$path" ] && readable=r
    echo "q $type$readable"
    if [ "$type$readable" = fr ]; then
        case $needs in *l*) od -An -v -tx1 -N 180 < "$path" ;; esac
        echo .
        case $needs in *p*) sed -n '/^-----BEGIN /p' < "$path" | od -An -v -tx1 ;; esac
        echo .
    else
        echo . .
    fi
done
if [ "$sizes" != - ]; then
    least=${sizes% *}; most=${sizes#* }
    above=; [ "$least" -gt 0 ] && above="-size +$((least - 1))c"
    find -L . ! -name . -prune -type f $above -size -$((most + 1))c -exec sh -c '
        set -f
        for name; do
            name=${name#./}
            [ -r "$name" ] || continue
            set -- $(ls -dLln -- "$name")
            printf "c %.10s\n" "${1:-----------}"
            printf %s "$name" | od -An -v -tx1; echo .
            od -An -v -tx1 < "$name"; echo .
        done' sh {} +
fi
echo end
)sh";

// A path for printf %b: its backslashes and line ends escaped.
QByteArray escaped(const QString &path)
{
    QByteArray out;
    for (const char c : path.toUtf8())
        out += c == '\\' ? QByteArray("\\\\") : c == '\n' ? QByteArray("\\n") : c == '\0' ? QByteArray("\\0000")
                                                                                       : QByteArray(1, c);
    return out;
}

QByteArray needsWord(int needs)
{
    return QByteArray("k") + (needs & FolderQuestions::FirstLine ? "l" : "")
           + (needs & FolderQuestions::PemLabels ? "p" : "");
}

// The script's output, word by word.
class Words
{
public:
    explicit Words(const QByteArray &output) : m_words(output.simplified().split(' ')) {}

    bool atEnd() const { return m_at >= m_words.size(); }
    QByteArray next() { return atEnd() ? QByteArray() : m_words[m_at++]; }
    // Bytes up to the next ".", which is taken too; false when there is none.
    bool bytes(QByteArray *out)
    {
        QByteArray hex;
        for (QByteArray word = next(); word != "."; word = next()) {
            if (word.size() != 2)
                return false;
            hex += word;
        }
        *out = QByteArray::fromHex(hex);
        return true;
    }

private:
    QList<QByteArray> m_words;
    qsizetype m_at = 0;
};

// The line as fgets() gives it: up to its line end, included.
QByteArray firstLineOf(const QByteArray &start)
{
    const qsizetype end = start.indexOf('\n');
    return end < 0 ? start : start.left(end + 1);
}

// The labels of the lines that begin PEM blocks, as the bot's TLS library
// reads them: trailing blanks ignored.
QList<QByteArray> pemLabelsOf(const QByteArray &lines)
{
    QList<QByteArray> labels;
    for (QByteArray line : lines.split('\n')) {
        while (!line.isEmpty() && std::isspace(static_cast<unsigned char>(line.back())))
            line.chop(1);
        if (line.startsWith("-----BEGIN ") && line.endsWith("-----"))
            labels.append(line.mid(11, line.size() - 16));
    }
    return labels;
}

FileFacts fileFacts(const QByteArray &typeAndReadable, const QByteArray &start, const QByteArray &pemLines,
                    int needs)
{
    FileFacts file;
    const char type = typeAndReadable.at(0);
    file.type = type == 'f'   ? FileFacts::Type::File
                : type == 'd' ? FileFacts::Type::Folder
                : type == 'o' ? FileFacts::Type::Other
                              : FileFacts::Type::Missing;
    file.readable = typeAndReadable.size() > 1 && typeAndReadable.at(1) == 'r';
    if (file.type != FileFacts::Type::File || !file.readable)
        return file;
    if (needs & FolderQuestions::FirstLine)
        file.firstLine = firstLineOf(start);
    if (needs & FolderQuestions::PemLabels)
        file.pemLabels = pemLabelsOf(pemLines);
    return file;
}

struct Candidate
{
    ConfigFileFacts facts;
    QByteArray contents;
};

// The first file, as a folder's listing sorts names (letters of either
// case alike), whose bytes read as the text.
ConfigFileFacts fileHolding(QList<Candidate> candidates, const QString &text)
{
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
        return a.facts.name.compare(b.facts.name, Qt::CaseInsensitive) < 0;
    });
    const QByteArray utf8 = text.toUtf8();
    for (const Candidate &c : candidates)
        if (ConfigCheck::textOfBytes(c.contents).toUtf8() == utf8)
            return c.facts;
    return {};
}

} // namespace

QByteArray inFolderScript(const QByteArray &steps)
{
    return QByteArrayLiteral("dir=$1\n"
                             "case $dir in \"~\") dir=$HOME ;; \"~/\"*) dir=$HOME/${dir#\"~/\"} ;; esac\n"
                             "cd \"$dir\" 2>/dev/null || { echo nofolder; exit 0; }\n")
           + steps;
}

QByteArray folderFactsScript()
{
    return inFolderScript(Script);
}

QByteArray folderFactsInput(const FolderQuestions &questions, const QString &text)
{
    // CR LF and Latin-1 make a file at most twice the text's size.
    const qsizetype size = text.toUtf8().size();
    QByteArray input = questions.configFile
                           ? QByteArray::number(size / 2) + ' ' + QByteArray::number(2 * size + 16) + '\n'
                           : QByteArray("-\n");
    for (auto it = questions.paths.begin(); it != questions.paths.end(); ++it)
        input += needsWord(it.value()) + ' ' + escaped(it.key()) + '\n';
    return input;
}

bool readFolderFacts(const QByteArray &output, const FolderQuestions &questions, const QString &text,
                     FolderFacts *facts)
{
    Words words(output);
    auto asked = questions.paths.begin();
    QList<Candidate> candidates;
    for (QByteArray word = words.next(); word != "end"; word = words.next()) {
        const QByteArray about = words.next();
        QByteArray first, second;
        if (about.isEmpty() || !words.bytes(&first) || !words.bytes(&second))
            return false;
        if (word == "q" && asked != questions.paths.end()) {
            facts->files.insert(asked.key(), fileFacts(about, first, second, asked.value()));
            ++asked;
        } else if (word == "c" && about.size() == 10) {
            candidates.append({{QFile::decodeName(first), about.at(4) == 'r', about.at(7) == 'r'}, second});
        } else {
            return false;
        }
    }
    if (asked != questions.paths.end() || !words.atEnd())
        return false;
    if (questions.configFile)
        facts->configFile = fileHolding(candidates, text);
    return true;
}

Outcome gatherFolderFacts(Place &place, const QString &folder, const FolderQuestions &questions,
                          const QString &text, FolderFacts *facts, const KeepWaiting &wait)
{
    *facts = {};
    facts->folder = folder;
    QByteArray output;
    int status = 0;
    const Outcome ran = place.run(folderFactsScript(), {folder}, folderFactsInput(questions, text), &output,
                                  &status, wait);
    if (!ran)
        return ran;
    if (output == "nofolder\n")
        return Outcome::failure(QStringLiteral("%1 is not a folder.").arg(folder));
    if (status != 0 || !readFolderFacts(output, questions, text, facts))
        return Outcome::failure(QStringLiteral("Cannot look into the bot's folder %1: its facts came back "
                                               "incomplete.")
                                    .arg(folder));
    return {};
}

} // namespace Place
