// The command line, on the program itself, with no display at all: the
// requests that need no window are answered, a mistake gets a clear
// message and status 2, and Qt's own window options are left to Qt.
#include <QProcess>
#include <QTest>

namespace {

struct Outcome
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

Outcome run(const QStringList &arguments)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(QUILLMARSH_PROGRAM), arguments);
    if (!program.waitForFinished(20000) || program.exitStatus() != QProcess::NormalExit)
        qFatal("the program did not exit by itself");
    return {program.exitCode(), program.readAllStandardOutput(), program.readAllStandardError()};
}

} // namespace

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

        const QByteArray usage = "Usage: ";
        const QByteArray version = "Quillmarsh " QUILLMARSH_VERSION "\n";
        const QByteArray noWindow = "cannot open a window";
        QTest::newRow("--help") << QStringList{"--help"} << 0 << usage << QByteArray();
        QTest::newRow("-h") << QStringList{"-h"} << 0 << usage << QByteArray();
        QTest::newRow("--version") << QStringList{"--version"} << 0 << version << QByteArray();
        QTest::newRow("-v") << QStringList{"-v"} << 0 << version << QByteArray();
        QTest::newRow("unknown option")
            << QStringList{"--frobnicate"} << 2 << QByteArray()
            << QByteArray("Unknown option 'frobnicate'.\nTry 'quillmarsh --help'");
        QTest::newRow("--help-all is not ours")
            << QStringList{"--help-all"} << 2 << QByteArray() << QByteArray("Unknown option 'help-all'");
        QTest::newRow("two files") << QStringList{"a.conf", "b.conf"} << 2 << QByteArray()
                                   << QByteArray("one file at a time: 2 were named");
        // Qt's options pass, whatever comes with them
        QTest::newRow("-style Fusion --version")
            << QStringList{"-style", "Fusion", "--version"} << 0 << version << QByteArray();
        QTest::newRow("--style=Fusion -reverse --help")
            << QStringList{"--style=Fusion", "-reverse", "--help"} << 0 << usage << QByteArray();
        QTest::newRow("-reverse alone wants a window")
            << QStringList{"-reverse"} << 1 << QByteArray() << noWindow;
        QTest::newRow("a Qt option with its value missing")
            << QStringList{"-style"} << 2 << QByteArray() << QByteArray("Unknown option");
        QTest::newRow("after --, a file name") << QStringList{"--", "-reverse", "x"} << 2
                                               << QByteArray() << QByteArray("one file at a time");
        // a platform that needs no display is one the program can start on
        QTest::newRow("-platform with a missing plugin")
            << QStringList{"-platform", "nosuchplatform"} << 1 << QByteArray()
            << QByteArray("nosuchplatform");
    }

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

    void theHelpNamesEveryOption()
    {
        const QByteArray help = run({"--help"}).out;
        for (const char *option : {"-h, --help", "-v, --version", "FILE", "-style"})
            QVERIFY2(help.contains(option), option);
        QVERIFY(!help.contains("--help-all"));
    }
};

QTEST_MAIN(CommandLineTest)
#include "tst_commandline.moc"
