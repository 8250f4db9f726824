// The facts of a bot's folder as the script gathers them in one run
// (place/folderfactsgathering.*): for names and lines with any bytes in
// them, the facts are those of the files laid out here. What the check
// makes of facts is tests/tst_checkfolder.cpp.
#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "folderfactsgathering.h"
#include "localplace.h"

Q_DECLARE_METATYPE(FileFacts)
Q_DECLARE_METATYPE(ConfigFileFacts)

namespace {

enum class Made { File, Folder, Pipe, Nothing };

FileFacts expectedFile(const QByteArray &firstLine, const QList<QByteArray> &labels)
{
    return {FileFacts::Type::File, true, firstLine, labels};
}

FileFacts expectedType(FileFacts::Type type)
{
    return {type, type != FileFacts::Type::Missing, std::nullopt, std::nullopt};
}

// By its bytes: a name that is not UTF-8 has no QString.
bool writeFile(const QByteArray &path, const QByteArray &bytes, mode_t mode = 0644)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && written && ::chmod(path.constData(), mode) == 0;
}

} // namespace

class FolderFactsTest : public QObject
{
    Q_OBJECT

private slots:
    void factsOfTrickyNames_data()
    {
        QTest::addColumn<QString>("path"); // from the folder
        QTest::addColumn<int>("made");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<FileFacts>("expected");
        const auto file = [](const char *tag, const QString &path, const QByteArray &contents,
                             const QByteArray &firstLine, const QList<QByteArray> &labels = {}) {
            QTest::newRow(tag) << path << int(Made::File) << contents << expectedFile(firstLine, labels);
        };
        const QByteArray user = "#4v: eggdrop v1.10.0 -- Bot -- written\n--KEY\n";
        file("spaces", QStringLiteral("my bot.user"), user, "#4v: eggdrop v1.10.0 -- Bot -- written\n");
        file("quotes and a command", QStringLiteral("it's \"$(touch gotcha)`id`\".user"), user,
             "#4v: eggdrop v1.10.0 -- Bot -- written\n");
        file("a line end inside", QStringLiteral("new\nline.user"), "#3v\r\nold", "#3v\r\n");
        file("a line end at the end", QStringLiteral("end\n"), "x", "x");
        file("backslashes and escapes", QStringLiteral("back\\slash\\n\\c\\0101%b.user"), "a\nb", "a\n");
        file("a dash first", QStringLiteral("-n"), "-e\n", "-e\n");
        file("a glob", QStringLiteral("*"), "", "");
        file("not UTF-8 inside", QStringLiteral("caf\u00e9.user"), QByteArray("\xff\xfe#4v\0x\n", 8),
             QByteArray("\xff\xfe#4v\0x\n", 8));
        file("a first line longer than fgets reads", QStringLiteral("long"), QByteArray(300, 'x'),
             QByteArray(180, 'x'));
        file("PEM blocks, CR LF and blanks", QStringLiteral("both.pem"),
             "junk\r\n-----BEGIN CERTIFICATE-----\r\nAA==\r\n-----END CERTIFICATE-----\r\n"
             "-----BEGIN OPENSSH PRIVATE KEY-----  \n -----BEGIN NOT AT THE START-----\n"
             "-----BEGIN RSA PRIVATE KEY-----",
             "junk\r\n", {"CERTIFICATE", "OPENSSH PRIVATE KEY", "RSA PRIVATE KEY"});
        file("in a folder with a space", QStringLiteral("sub dir/inner \"file\""), "x\n", "x\n");
        QTest::newRow("a folder") << QStringLiteral("sub dir") << int(Made::Folder) << QByteArray()
                                  << expectedType(FileFacts::Type::Folder);
        QTest::newRow("a pipe") << QStringLiteral("fifo") << int(Made::Pipe) << QByteArray()
                                << expectedType(FileFacts::Type::Other);
        QTest::newRow("nothing there") << QStringLiteral("no such\nthing") << int(Made::Nothing) << QByteArray()
                                       << expectedType(FileFacts::Type::Missing);
        QTest::newRow("the empty path") << QString() << int(Made::Nothing) << QByteArray()
                                        << expectedType(FileFacts::Type::Missing);
    }

    // Each row's path is asked, with its first line and PEM labels, in a
    // folder that holds every row's file: its facts are the row's.
    void factsOfTrickyNames()
    {
        QFETCH(QString, path);
        QFETCH(int, made);
        QFETCH(QByteArray, contents);
        QFETCH(FileFacts, expected);
        QTemporaryDir dir;
        const QByteArray at = QFile::encodeName(dir.filePath(path));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sub dir")));
        if (made == int(Made::File))
            QVERIFY(writeFile(at, contents));
        if (made == int(Made::Pipe))
            QCOMPARE(::mkfifo(at.constData(), 0644), 0);
        FolderQuestions questions;
        questions.ask(path, FolderQuestions::FirstLine | FolderQuestions::PemLabels);
        // The same path from its absolute name.
        const QString absolute = dir.filePath(path);
        if (!path.isEmpty())
            questions.ask(absolute, FolderQuestions::FirstLine | FolderQuestions::PemLabels);
        Place::LocalPlace here;
        FolderFacts facts;
        const Place::Outcome gathered = Place::gatherFolderFacts(here, dir.path(), questions, QString(), &facts);
        QVERIFY2(gathered, qPrintable(gathered.error));
        QCOMPARE(facts.folder, dir.path());
        QCOMPARE(facts.files.value(path), expected);
        if (!path.isEmpty())
            QCOMPARE(facts.files.value(absolute), expected);
        QVERIFY(!facts.configFile);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("gotcha"))));
    }

    // The file in the folder that holds the text checked, found by its
    // text (CR LF or LF, UTF-8 or Latin-1) whatever its name, with who
    // may read it.
    void theFileHoldingTheText_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("mode");
        QTest::addColumn<ConfigFileFacts>("expected");
        const QString text = QStringLiteral("set nick \"Caf\u00e9\"\nset servers {a:6667:secret}\n");
        const QByteArray utf8 = text.toUtf8();
        const QByteArray crlf = QByteArray(utf8).replace("\n", "\r\n");
        QTest::newRow("a name not UTF-8, the group reads")
            << QByteArray("caf\xe9 \"it's\".conf") << utf8 << 0640
            << ConfigFileFacts{QFile::decodeName("caf\xe9 \"it's\".conf"), true, false};
        QTest::newRow("CR LF and a line end in the name, everyone reads")
            << QByteArray("bot\n.conf") << crlf << 0644 << ConfigFileFacts{QStringLiteral("bot\n.conf"), true, true};
        QTest::newRow("Latin-1, the user's alone")
            << QByteArray(".hidden.conf") << text.toLatin1() << 0600
            << ConfigFileFacts{QStringLiteral(".hidden.conf"), false, false};
        QTest::newRow("another text") << QByteArray("other.conf") << QByteArray(utf8).replace("secret", "s3cret")
                                      << 0644 << ConfigFileFacts{};
    }

    void theFileHoldingTheText()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, mode);
        QFETCH(ConfigFileFacts, expected);
        QTemporaryDir dir;
        const QByteArray folder = QFile::encodeName(dir.path()) + '/';
        QVERIFY(writeFile(folder + name, bytes, mode_t(mode)));
        // QTemporaryDir cannot name a file whose name is not UTF-8.
        const auto removed = qScopeGuard([&] { ::unlink((folder + name).constData()); });
        // Files that cannot hold it: too small, too large, a folder.
        QVERIFY(writeFile(folder + "small", "x"));
        QVERIFY(writeFile(folder + "large", QByteArray(4096, 'x')));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("a folder.conf")));
        FolderQuestions questions;
        questions.configFile = true;
        Place::LocalPlace here;
        FolderFacts facts;
        const QString text = QStringLiteral("set nick \"Caf\u00e9\"\nset servers {a:6667:secret}\n");
        QVERIFY(Place::gatherFolderFacts(here, dir.path(), questions, text, &facts));
        QCOMPARE(facts.configFile, std::optional<ConfigFileFacts>(expected));
        QVERIFY(facts.files.isEmpty());
    }

    void aFolderNotThereIsSaid()
    {
        Place::LocalPlace here;
        FolderFacts facts;
        const Place::Outcome gathered =
            Place::gatherFolderFacts(here, QStringLiteral("/nonexistent/bot"), {}, QString(), &facts);
        QVERIFY(!gathered);
        QCOMPARE(gathered.error, QStringLiteral("/nonexistent/bot is not a folder."));
    }
};

QTEST_GUILESS_MAIN(FolderFactsTest)
#include "tst_folderfacts.moc"
