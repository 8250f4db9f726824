// The command line, on the program itself, with no display at all: the
// requests that need no window are answered, a mistake gets a clear
// message and status 2, and Qt's own window options are left to Qt.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What one run of the program left behind: its exit status and all it wrote to standard output and
// standard error. run fills every field, so the -1 default is never compared.
struct Outcome
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Starts the built program with these arguments and no display, waits up to 20 seconds, and
// returns what it left. A hang or a crash stops the whole test executable with qFatal instead of
// failing one row.
Outcome run(const QStringList &arguments)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With these three variables removed, no display can be reached. A row that gets as far as
    // opening a window ends with the "cannot open a window" message rather than showing one.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(QUILLMARSH_PROGRAM), arguments);
    if (!program.waitForFinished(20000) || program.exitStatus() != QProcess::NormalExit)
        qFatal("the program did not exit by itself");
    // Both streams are read only after the program has exited, so each holds everything the
    // program wrote.
    return {program.exitCode(), program.readAllStandardOutput(), program.readAllStandardError()};
}

} // namespace

// Each private slot named X_data fills a table of rows. The slot X then runs once for each row,
// fetching that row's columns with QFETCH.
class CommandLineTest : public QObject
{
    Q_OBJECT
private slots:
    void answers_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("out"); // contained in standard output
        QTest::addColumn<QByteArray>("err"); // contained in standard error

        // The version line is built by literal concatenation with QUILLMARSH_VERSION and includes
        // the newline, so --version must end its line right there.
        const QByteArray usage = "Usage: ";
        const QByteArray version = "Quillmarsh " QUILLMARSH_VERSION "\n";
        const QByteArray noWindow = "cannot open a window";
        QTest::newRow("--help") << QStringList{"--help"} << 0 << usage << QByteArray();
        QTest::newRow("-h") << QStringList{"-h"} << 0 << usage << QByteArray();
        QTest::newRow("--version") << QStringList{"--version"} << 0 << version << QByteArray();
        QTest::newRow("-v") << QStringList{"-v"} << 0 << version << QByteArray();
        // The message names the option without its dashes and points to --help. Every status-2 row
        // in checksAgainstTheBotAsked also requires that pointer.
        QTest::newRow("unknown option")
            << QStringList{"--frobnicate"} << 2 << QByteArray()
            << QByteArray("Unknown option 'frobnicate'.\nTry 'quillmarsh --help'");
        // --help-all is rejected as unknown, which fits theHelpNamesEveryOption requiring that the
        // help never mentions it.
        QTest::newRow("--help-all is not ours")
            << QStringList{"--help-all"} << 2 << QByteArray() << QByteArray("Unknown option 'help-all'");
        // Two file names are a usage error, and the message gives the count it saw: here 2.
        QTest::newRow("two files") << QStringList{"a.conf", "b.conf"} << 2 << QByteArray()
                                   << QByteArray("one file at a time: 2 were named");
        // --start-again is refused with --check; it is only accepted together with --apply.
        QTest::newRow("--start-again without --apply") << QStringList{"--check", "--start-again", "a.conf"} << 2
                                                       << QByteArray() << QByteArray("--start-again goes with --apply");
        // apply acts where the file is: its bot's folder too, before any login
        QTest::newRow("--apply, the bot's folder elsewhere than the file")
            << QStringList{"--apply", "--bot-dir", QDir::tempPath(), "ssh://bothost/bot/LamestBot.conf"} << 2
            << QByteArray() << QByteArray("is not where /bot/LamestBot.conf on bothost is");
        // Qt's options pass, whatever comes with them
        QTest::newRow("-style Fusion --version")
            << QStringList{"-style", "Fusion", "--version"} << 0 << version << QByteArray();
        // Qt's options pass in either spelling, with one or two dashes and with the value attached
        // by = or given separately. The program's own request is still answered.
        QTest::newRow("--style=Fusion -reverse --help")
            << QStringList{"--style=Fusion", "-reverse", "--help"} << 0 << usage << QByteArray();
        // With nothing but a Qt option, the program goes on to open a window. Without a display it
        // ends with status 1, not the usage status 2.
        QTest::newRow("-reverse alone wants a window")
            << QStringList{"-reverse"} << 1 << QByteArray() << noWindow;
        // A Qt option that takes a value but has none is treated as unknown, giving status 2.
        QTest::newRow("a Qt option with its value missing")
            << QStringList{"-style"} << 2 << QByteArray() << QByteArray("Unknown option");
        // After --, every argument is a file name, so "-reverse" and "x" count as two files.
        QTest::newRow("after --, a file name") << QStringList{"--", "-reverse", "x"} << 2
                                               << QByteArray() << QByteArray("one file at a time");
        // a platform that needs no display is one the program can start on
        QTest::newRow("-platform with a missing plugin")
            << QStringList{"-platform", "nosuchplatform"} << 1 << QByteArray()
            << QByteArray("nosuchplatform");
    }

    // Each expected text only has to be contained in its stream, and an empty expectation matches
    // anything. After that, the other stream must be empty: status 0 writes nothing to standard
    // error, and any other status writes nothing to standard output. For example, --frobnicate
    // must give status 2, the message on standard error, and empty standard output.
    void answers()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        const Outcome o = run(arguments);
        QCOMPARE(o.status, status);
        QVERIFY2(o.out.contains(out), o.out.constData());
        QVERIFY2(o.err.contains(err), o.err.constData());
        if (status == 0)
            QCOMPARE(o.err, QByteArray());
        else
            QCOMPARE(o.out, QByteArray());
    }

    // --check: which bot it checks against (named, the bot's own answer,
    // the file's forms), and the bot's folder (named, or the file's when it
    // holds a bot), where a sourced script and a loaded module must be.
    void checksAgainstTheBotAsked_data()
    {
        QTest::addColumn<QString>("folder");      // none, modules, bot18, bot110, other
        QTest::addColumn<QByteArray>("more");     // lines after a file the bot starts with
        QTest::addColumn<QStringList>("options"); // %DIR% is the folder, %FILE% the file
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArrayList>("out");  // each contained in standard output

        // %FILE% and %DIR% are replaced with real paths in checksAgainstTheBotAsked before the
        // run.
        const QStringList plain = {"--check", "%FILE%"};
        const QByteArray v18 = "Eggdrop 1.8 (the file uses no form only 1.10 has)";
        const QByteArray v110 = "Eggdrop 1.10 (the file uses forms only it has)";
        // With no bot to ask and no 1.10-only form in the file, the check picks 1.8 and reports
        // that the bot should start.
        QTest::newRow("a file for either bot: 1.8")
            << "none" << QByteArray() << plain << 0 << QByteArrayList{v18, "should start"};
        QTest::newRow("server add: 1.10")
            << "none" << QByteArray("server add 127.0.0.1 6667") << plain << 0 << QByteArrayList{v110};
        QTest::newRow("a network's name for net-type: 1.10")
            << "none" << QByteArray("set net-type \"Libera\"") << plain << 0 << QByteArrayList{v110};
        QTest::newRow("a network's name, checked against 1.8")
            << "none" << QByteArray("set net-type \"Libera\"") << QStringList{"--check", "--bot-version", "1.8", "%FILE%"}
            << 1 << QByteArrayList{"Eggdrop 1.8 (--bot-version)", ":6: error: can't set \"net-type\": the bot wants a number"};
        QTest::newRow("the pbkdf2 module alone encrypts for 1.10")
            << "none" << QByteArray("loadmodule pbkdf2") << plain << 0 << QByteArrayList{v110};
        QTest::newRow("the old my-ip: a warning from either bot")
            << "none" << QByteArray("set my-ip \"127.0.0.1\"") << plain << 0
            << QByteArrayList{v18, ":6: warning: the bot warns: WARNING: You are using the DEPRECATED variable 'my-ip'"};
        // --bot-version also accepts its value after =.
        QTest::newRow("a net-type 1.10 stops on")
            << "none" << QByteArray("set net-type \"Lamenet\"") << QStringList{"--check", "--bot-version=1.10", "%FILE%"}
            << 1 << QByteArrayList{":6: error: the bot stops here: net-type cannot be \"Lamenet\""};
        QTest::newRow("twitch before its net-type")
            << "none" << QByteArray("loadmodule twitch") << QStringList{"--check", "--bot-version", "1.10", "%FILE%"}
            << 1 << QByteArrayList{":6: error: the module \"twitch\" needs net-type"};
        // the bot's folder
        QTest::newRow("the bot in the file's folder answers 1.10")
            << "bot110" << QByteArray() << plain << 0 << QByteArrayList{"Eggdrop 1.10 (the bot in %DIR% says so)"};
        // Here the bot's own -v answer selects 1.8. That makes the 1.10 form "server add" an
        // unknown command, so the check fails with status 1.
        QTest::newRow("the bot in the file's folder answers 1.8, the file is for 1.10")
            << "bot18" << QByteArray("server add 127.0.0.1 6667") << plain << 1
            << QByteArrayList{"Eggdrop 1.8 (the bot in %DIR% says so)", ":6: error: invalid command name \"server\""};
        // A version named on the command line wins over the bot's own answer.
        QTest::newRow("--bot-version over the bot's answer")
            << "bot18" << QByteArray("server add 127.0.0.1 6667") << QStringList{"--check", "--bot-version", "1.10", "%FILE%"}
            << 0 << QByteArrayList{"Eggdrop 1.10 (--bot-version)"};
        // The "other" bot answers v2.0.0, which is no version the check knows. The version is then
        // taken from the file's forms, and the output names the folder.
        QTest::newRow("a bot that answers no known version: the forms")
            << "other" << QByteArray() << plain << 0 << QByteArrayList{v18, "in the bot's folder %DIR%"};
        // The "modules" folder has the bot's files but no program to ask. It still counts as the
        // bot's folder, so a sourced script it lacks is an error.
        QTest::newRow("a script the bot's folder lacks")
            << "modules" << QByteArray("source scripts/lame.tcl") << plain << 1
            << QByteArrayList{":6: error: couldn't read file \"scripts/lame.tcl\": no such file or directory"};
        QTest::newRow("a script the bot's folder has")
            << "modules" << QByteArray("source scripts/there.tcl") << plain << 0 << QByteArrayList{"should start"};
        // A missing module is only a warning, and the status stays 0. Only blowfish and server
        // exist under modules/.
        QTest::newRow("a module the bot's folder lacks")
            << "modules" << QByteArray("loadmodule channels") << plain << 0
            << QByteArrayList{":6: warning: the bot cannot load the module \"channels\": %DIR%/modules/channels.so is not there"};
        QTest::newRow("a module the bot's folder lacks, as its mod-path says")
            << "modules" << QByteArray("set mod-path \"lib/\"\nloadmodule seen") << plain << 0
            << QByteArrayList{":7: warning: the bot cannot load the module \"seen\": %DIR%/lib/seen.so"};
        // Without a bot's files, the file's folder is not taken as the bot's folder. The missing
        // script is then not looked for, and the file should start.
        QTest::newRow("a folder without a bot is no bot's folder")
            << "none" << QByteArray("source scripts/lame.tcl") << plain << 0 << QByteArrayList{"should start"};
        // bot/modules is always created, so %DIR%/bot exists. It has no scripts, though, so the
        // sourced script is missing there.
        QTest::newRow("--bot-dir names the bot's folder")
            << "none" << QByteArray("source scripts/lame.tcl") << QStringList{"--check", "--bot-dir", "%DIR%/bot", "%FILE%"}
            << 1 << QByteArrayList{"in the bot's folder %DIR%/bot", ":6: error: couldn't read file"};
        // mistakes
        QTest::newRow("a version the check does not know")
            << "none" << QByteArray() << QStringList{"--check", "--bot-version", "1.6", "%FILE%"} << 2
            << QByteArrayList{};
        // A usage mistake like this gives status 2, so the empty expected list leaves only the
        // check that standard output is empty.
        QTest::newRow("--bot-dir that is no folder")
            << "none" << QByteArray() << QStringList{"--check", "--bot-dir", "%DIR%/nosuch", "%FILE%"} << 2
            << QByteArrayList{};
        QTest::newRow("--bot-version without --check")
            << "none" << QByteArray() << QStringList{"--bot-version", "1.10", "%FILE%"} << 2 << QByteArrayList{};
    }

    // Each row gets its own temporary folder, holding the file and whatever bot's folder the row
    // asks for.
    void checksAgainstTheBotAsked()
    {
        QFETCH(QString, folder);
        QFETCH(QByteArray, more);
        QFETCH(QStringList, options);
        QFETCH(int, status);
        QFETCH(QByteArrayList, out);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDir at(dir.path());
        // Creates the parent folders first, writes exactly the given bytes, and makes the file
        // executable by its owner when program is true.
        const auto write = [&at](const QString &name, const QByteArray &bytes, bool program = false) {
            QVERIFY(at.mkpath(QFileInfo(at.filePath(name)).path()));
            QFile file(at.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
            if (program)
                file.setPermissions(file.permissions() | QFile::ExeOwner);
        };
        // A bot's folder: its modules (empty files stand for them), a
        // script, its user file, and a program that answers -v as the bot does.
        if (folder != "none") {
            // Only blowfish and server exist, matching the file's two loadmodule lines. Any other
            // module, such as channels or seen, is missing.
            for (const char *module : {"blowfish", "server"})
                write(QStringLiteral("modules/%1.so").arg(QLatin1String(module)), {});
            write("scripts/there.tcl", "putlog hi\n");
            write("LamestBot.user", "#4v: eggdrop -- 1.8\n");
        }
        // bot110 answers v1.10.0, bot18 answers v1.8.4, and "other" answers v2.0.0. For "none" and
        // "modules" the answer is never written, because no program is created for them.
        const QByteArray answer = folder == "bot110" ? "Eggdrop v1.10.0 (C) 1997 Robey Pointer"
                                  : folder == "bot18" ? "Eggdrop v1.8.4 (C) 1997 Robey Pointer"
                                                      : "Eggdrop v2.0.0 (C) 1997 Robey Pointer";
        // The bot's program is a shell script that prints its answer, whatever arguments it gets.
        if (folder.startsWith("bot") || folder == "other")
            write("eggdrop", "#!/bin/sh\necho '" + answer + "'\n", true);
        // bot/modules exists in every row, which is the folder the --bot-dir row names.
        QVERIFY(at.mkpath("bot/modules"));
        // The user file on the owner's line, so that the lines keep their numbers.
        write("LamestBot.conf", "set nick \"Bot\"\nset owner \"me\"; set userfile \"LamestBot.user\"\n"
                                "loadmodule blowfish\n"
                                "loadmodule server\nset servers {127.0.0.1:6667}\n" + more + "\n");
        // The file is always LamestBot.conf in the temporary folder, next to any bot's files
        // written above.
        const QString file = at.filePath("LamestBot.conf");
        // options is this row's own copy, so replacing its placeholders leaves the data table
        // unchanged.
        for (QString &option : options)
            option.replace("%DIR%", dir.path()).replace("%FILE%", file);
        const Outcome o = run(options);
        QVERIFY2(o.status == status, o.out.constData());
        // expected is taken by value so that %DIR% can be replaced in it. The path is in local
        // 8-bit encoding to match the program's output.
        for (QByteArray expected : out)
            QVERIFY2(o.out.contains(expected.replace("%DIR%", dir.path().toLocal8Bit())),
                     (expected + "\n--- in:\n" + o.out).constData());
        // A usage mistake writes nothing to standard output and sends the user to --help on
        // standard error.
        if (status == 2)
            QVERIFY2(o.out.isEmpty() && o.err.contains("quillmarsh --help"), o.err.constData());
    }

    // Every option and placeholder in this list must appear in the help text, Qt's -style
    // included, and --help-all must not.
    void theHelpNamesEveryOption()
    {
        const QByteArray help = run({"--help"}).out;
        for (const char *option : {"-h, --help", "-v, --version", "FILE", "-style", "--check", "--apply",
                                   "--start-again", "--bot-version <VERSION>", "--bot-dir <DIR>"})
            QVERIFY2(help.contains(option), option);
        QVERIFY(!help.contains("--help-all"));
    }
};

// The test executable gets its own application object, but every check runs the program as a
// separate process through run.
QTEST_MAIN(CommandLineTest)
#include "tst_commandline.moc"
