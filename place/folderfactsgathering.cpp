#include "folderfactsgathering.h"

#include <QFile>

#include <algorithm>
#include <cctype>

#include "configcheck.h"

namespace Place {

namespace {

// $1: the folder. Standard input: "LEAST MOST" (the sizes of a file that
// may hold the text checked) or "-", then a line a path: what is needed
// (k: its kind, l: its first line, p: its PEM labels), a blank, and the
// path in printf %b's escapes. Standard output: a line a path in the same
// order, "q" TYPE READABLE FIRSTLINE. PEMLINES. (m missing, f file,
// d folder, o other; r or -); a line for each file that may hold the text,
// "c" NAME. MODE CONTENTS.; then "end". ("nofolder": $1 is not a folder.)
const char Script[] = R"sh(hex() { od -An -v -tx1 | tr -d ' \n'; }
dir=$1
case $dir in "~") dir=$HOME ;; "~/"*) dir=$HOME/${dir#"~/"} ;; esac
cd "$dir" 2>/dev/null || { echo nofolder; exit 0; }
IFS= read -r sizes
while IFS= read -r asked; do
    needs=${asked%% *}
    path=$(printf '%bx' "${asked#* }"); path=${path%x}
    if [ -f "$path" ]; then type=f; elif [ -d "$path" ]; then type=d
    elif [ -e "$path" ]; then type=o; else type=m; fi
    readable=-; [ -r "$path" ] && readable=r
    first=; pem=
    if [ "$type$readable" = fr ]; then
        case $needs in *l*) first=$(dd bs=180 count=1 2>/dev/null < "$path" | hex) ;; esac
        case $needs in *p*) pem=$(sed -n '/^-----BEGIN /p' < "$path" | hex) ;; esac
    fi
    printf 'q %s%s %s. %s.\n' "$type" "$readable" "$first" "$pem"
done
if [ "$sizes" != - ]; then
    least=${sizes% *}; most=${sizes#* }
    for name in .* *; do
        [ -f "$name" ] && [ -r "$name" ] || continue
        size=$(($(wc -c < "$name"))) || continue
        [ "$size" -ge "$least" ] && [ "$size" -le "$most" ] || continue
        mode=$(ls -dLl -- "$name" | { IFS= read -r line; printf '%.10s' "$line"; })
        [ ${#mode} = 10 ] || mode=----------
        printf 'c %s. %s %s.\n' "$(printf '%s' "$name" | hex)" "$mode" "$(hex < "$name")"
    done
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

// "abcd." as bytes.
QByteArray unhex(const QByteArray &field)
{
    return QByteArray::fromHex(field.endsWith('.') ? field.chopped(1) : field);
}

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

FileFacts fileFacts(const QList<QByteArray> &words, int needs)
{
    FileFacts file;
    const char type = words[1].at(0);
    file.type = type == 'f'   ? FileFacts::Type::File
                : type == 'd' ? FileFacts::Type::Folder
                : type == 'o' ? FileFacts::Type::Other
                              : FileFacts::Type::Missing;
    file.readable = words[1].size() > 1 && words[1].at(1) == 'r';
    if (file.type != FileFacts::Type::File || !file.readable)
        return file;
    if (needs & FolderQuestions::FirstLine)
        file.firstLine = firstLineOf(unhex(words[2]));
    if (needs & FolderQuestions::PemLabels)
        file.pemLabels = pemLabelsOf(unhex(words[3]));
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

QByteArray folderFactsScript()
{
    return QByteArray(Script);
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
    QList<QByteArray> lines = output.split('\n');
    if (lines.size() < 2 || lines.takeLast() != "" || lines.takeLast() != "end")
        return false;
    auto asked = questions.paths.begin();
    QList<Candidate> candidates;
    for (const QByteArray &line : std::as_const(lines)) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() != 4 || words[1].isEmpty())
            return false;
        if (words[0] == "q" && asked != questions.paths.end()) {
            facts->files.insert(asked.key(), fileFacts(words, asked.value()));
            ++asked;
        } else if (words[0] == "c" && words[2].size() >= 10) {
            candidates.append({{QFile::decodeName(unhex(words[1])), words[2].at(4) == 'r', words[2].at(7) == 'r'},
                               unhex(words[3])});
        } else {
            return false;
        }
    }
    if (asked != questions.paths.end())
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
