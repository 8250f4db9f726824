// A file for Eggdrop 1.8 opened, switched to 1.10 and saved in place still
// starts the real 1.10.0 bot wherever the file as opened started 1.8.4.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

#include "botkit.h"
#include "testkit.h"

using namespace testkit;
using namespace botkit;

class KeepFileTest : public QObject
{
    Q_OBJECT
private slots:
    void init() { startApp(); }
    void cleanup() { stopApp(); }

    void switchedTo110StillStarts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("Debian's sample") << "/usr/share/doc/eggdrop-data/examples/eggdrop.conf";
        QTest::newRow("Debian's basic sample") << "/usr/share/doc/eggdrop-data/examples/eggdrop-basic.conf";
        QTest::newRow("default.conf") << QStringLiteral(QUILLMARSH_TEST_DATA "/default.conf");
    }
    void switchedTo110StillStarts()
    {
        QFETCH(QString, path);
        if (!QFileInfo::exists(path))
            QSKIP("the sample file is not installed (package eggdrop-data)");
        Bot bot18, bot110;
        QString why;
        if (!findBot(BotVersion::Eggdrop18, &bot18, &why) || !findBot(BotVersion::Eggdrop110, &bot110, &why))
            QSKIP(qPrintable("a bot cannot be run here: " + why));

        // The file as a user has it once edited to run: the samples' lines
        // that stop the bot until they are edited taken out, a server, the
        // encryption module and the bot folder's paths set through the
        // window, saved in place.
        QByteArray bytes = readFile(path);
        QByteArrayList lines = bytes.split('\n');
        lines.removeIf([](const QByteArray &l) { return l.startsWith("die "); });
        lines.insert(1, "set owner \"MrLame\"");
        bytes = lines.join('\n');
        QTemporaryDir scratch;
        openWithMainWindow(tempFile(scratch, "bot.conf", bytes));
        QCOMPARE(control<QComboBox>("ComboBox2")->currentIndex(), 0);
        typicalSetup();
        // The bot's own folders, as in a bot folder (Debian's sample names
        // the 1.8 bot's installed ones).
        type("Edit18", "help/");
        type("Edit19", "text/");
        type("Edit25", "modules/");
        // Saved with the main window into a bot folder of its own, and run.
        const auto saveAndRun = [](const Bot &bot, const QTemporaryDir &folder, BotRun *run) {
            QVERIFY(makeBotFolder(bot, folder.path(), true));
            const QString file = QDir(folder.path()).filePath("LamestBot.conf");
            saveWithMainWindow(file);
            QVERIFY(giveToBot(file));
            *run = runBot(bot, folder.path(), "LamestBot.conf", MainLoop);
            QVERIFY2(run->problem.isEmpty(), qPrintable(run->problem));
        };
        QTemporaryDir folder18;
        BotRun run18;
        saveAndRun(bot18, folder18, &run18);
        if (QTest::currentTestFailed())
            return;
        if (run18.stopped || !run18.output.contains(MainLoop))
            QSKIP(qPrintable("Eggdrop 1.8.4 does not start with it: " + QString::fromUtf8(run18.output.right(400))));

        stopApp();
        startApp();
        openWithMainWindow(QDir(folder18.path()).filePath("LamestBot.conf"));
        chooseBotVersion(1);
        QTemporaryDir folder110;
        BotRun run110;
        saveAndRun(bot110, folder110, &run110);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(!run110.stopped && run110.output.contains(MainLoop),
                 qPrintable("Eggdrop 1.10.0 does not start with it:\n" + QString::fromUtf8(run110.output.right(2000))));
    }
};

QTEST_MAIN(KeepFileTest)
#include "tst_keepfile.moc"
