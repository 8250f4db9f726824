// The windows with a file on a host, on the kit's sshd: opened as
// `quillmarsh LOCATION` opens it, saved back with Ctrl+S byte for byte or
// changed in its own line only, the save button's question, a file that
// changed under the window (here and on the host), and failures that keep
// the window as it was and offer a local copy.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <sys/stat.h>

#include "Unit1.h"
#include "Unit2.h"
#include "askpass.h"
#include "hostplace.h"
#include "openedfile.h"
#include "sshkit.h"
#include "startup.h"
#include "testkit.h"

using namespace testkit;

namespace {

sshkit::Host *host = nullptr;

int modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

void writeWithMode(const QString &path, const QByteArray &bytes, int mode)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
}

QString onHost(const QString &path)
{
    return QStringLiteral("ssh://bothost") + path;
}

// Opens `location` as the command line does, closing the message that
// follows; returns its text.
QString openAt(const QString &location)
{
    QString title, text;
    answerMessageBox(&title, &text);
    Form1->openFile(location);
    return text;
}

void pressCtrlS(QWidget *window)
{
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
}

// The lines of `after` that `before` does not have.
QList<QByteArray> newLines(const QByteArray &before, const QByteArray &after)
{
    const QList<QByteArray> was = before.split('\n');
    QList<QByteArray> added;
    for (const QByteArray &line : after.split('\n'))
        if (!was.contains(line))
            added << line;
    return added;
}

} // namespace

class HostWindowTest : public QObject
{
    Q_OBJECT

    QByteArray sample;

    // The bytes from the server at which a fresh connection that reads
    // `path` starts and ends its download: a connection that only looks at
    // the file, and one that reads it, each counted by the relay.
    static std::pair<qint64, qint64> downloadSpan(const QString &path)
    {
        const QString log = host->path(QStringLiteral("relay-read.log"));
        qputenv("QUILLMARSH_RELAY_LOG", QFile::encodeName(log));
        {
            Place::FileStat stat;
            Place::HostPlace(QStringLiteral("relayed")).stat(path, false, &stat);
        }
        {
            QByteArray bytes;
            Place::HostPlace(QStringLiteral("relayed")).read(path, -1, &bytes);
        }
        qunsetenv("QUILLMARSH_RELAY_LOG");
        // The relay logs as it ends, just after the connection.
        for (int i = 0; i < 250 && readFile(log).count('\n') < 2; ++i)
            QThread::msleep(20);
        const QList<QByteArray> lines = readFile(log).trimmed().split('\n');
        if (lines.size() != 2)
            return {0, 0};
        return {lines[0].split(' ')[1].toLongLong(), lines[1].split(' ')[1].toLongLong()};
    }

private slots:
    void initTestCase()
    {
        if (!host->started())
            QSKIP(qPrintable(QStringLiteral("sshd cannot run here: ") + host->whyNot()));
        Place::AskpassBridge::instance().setProgram(QStringLiteral(QUILLMARSH_PROGRAM));
        sample = sshkit::eggdrop110Sample();
        if (sample.isEmpty())
            sample = readFile(QStringLiteral(QUILLMARSH_TEST_DATA "/handwritten.conf"));
        startApp();
    }
    void cleanupTestCase() { stopApp(); }

    // Opened on the host and saved back with Ctrl+S: unchanged, the same
    // bytes; a setting changed, its line and nothing else, the original
    // kept beside it, the mode as it was. From either window.
    void saveBack_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("fromPreview");
        QTest::addColumn<QString>("form"); // how the command line names it
        const QString url = QStringLiteral("ssh://bothost%1"), scp = QStringLiteral("bothost:%1");
        QTest::newRow("1.10's sample, main window") << QString() << false << url;
        QTest::newRow("the default file, preview") << QStringLiteral("default.conf") << true << url;
        QTest::newRow("a file written by hand, main window, host:path")
            << QStringLiteral("handwritten.conf") << false << scp;
        QTest::newRow("a file for 1.10, preview, host:path") << QStringLiteral("default-1.10.conf") << true << scp;
    }
    void saveBack()
    {
        QFETCH(QString, file);
        QFETCH(bool, fromPreview);
        QFETCH(QString, form);
        const QByteArray bytes = file.isEmpty() ? sample : readFile(QStringLiteral(QUILLMARSH_TEST_DATA "/") + file);
        const QString path = host->folder(QStringLiteral("back/") + QTest::currentDataTag()) + "/bot.conf";
        writeWithMode(path, bytes, 0640);

        const QString report = openAt(form.arg(path));
        QVERIFY2(report.startsWith(QStringLiteral("Opened bot.conf on bothost.")), qPrintable(report));
        QCOMPARE(Form1->windowTitle(), QStringLiteral("bot.conf on bothost - %1").arg(qApp->applicationName()));
        QWidget *window = Form1;
        if (fromPreview) {
            QTest::mouseClick(Form1->Button12, Qt::LeftButton);
            window = Form2;
        }
        pressCtrlS(window);
        QCOMPARE(readFile(path), bytes);
        QCOMPARE(modeOf(path), 0640);

        Form2->hide();
        type(QStringLiteral("Edit63"), QStringLiteral("Marshbot"));
        if (fromPreview)
            QTest::mouseClick(Form1->Button12, Qt::LeftButton);
        pressCtrlS(window);
        const QByteArray saved = readFile(path);
        QCOMPARE(newLines(bytes, saved).size(), 1);
        QVERIFY2(newLines(bytes, saved).constFirst().contains("Marshbot"), saved.constData());
        QCOMPARE(newLines(saved, bytes).size(), 1);
        QCOMPARE(readFile(path + ".bak"), bytes);
        QCOMPARE(modeOf(path), 0640);
        Form2->hide();
    }

    // Open on a Host, from its button or Ctrl+Shift+O: the host and the
    // path typed in its dialog, the file opened; the next dialog offers them.
    void openOnAHost_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("the button") << false;
        QTest::newRow("Ctrl+Shift+O") << true;
    }
    void openOnAHost()
    {
        QFETCH(bool, byKey);
        const QString path = host->folder(QStringLiteral("dialog/") + QTest::currentDataTag()) + "/bot.conf";
        writeWithMode(path, sample, 0644);
        if (byKey) {
            Form1->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(Form1));
        }
        QString title, report;
        QTimer::singleShot(0, [path, &title, &report] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog && dialog->objectName() == QStringLiteral("HostDialog"));
            auto *hostEdit = dialog->findChild<QComboBox *>(QStringLiteral("HostEdit"));
            hostEdit->setFocus();
            hostEdit->clearEditText();
            QTest::keyClicks(hostEdit, QStringLiteral("bothost"));
            auto *pathEdit = dialog->findChild<QLineEdit *>(QStringLiteral("PathEdit"));
            pathEdit->clear();
            QTest::keyClicks(pathEdit, path);
            answerMessageBox(&title, &report);
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("OpenButton")), Qt::LeftButton);
        });
        if (byKey) {
            QTest::keyClick(Form1, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
        } else {
            QTest::mouseClick(button(QStringLiteral("HostButton")), Qt::LeftButton);
        }
        QVERIFY2(report.startsWith(QStringLiteral("Opened bot.conf on bothost.")), qPrintable(report));
        QCOMPARE(Form1->opened()->location().toString(), onHost(path));
        QString offered;
        QTimer::singleShot(0, [&offered] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            offered = dialog->findChild<QComboBox *>(QStringLiteral("HostEdit"))->currentText() + QLatin1Char(' ')
                      + dialog->findChild<QLineEdit *>(QStringLiteral("PathEdit"))->text();
            dialog->reject();
        });
        QTest::mouseClick(button(QStringLiteral("HostButton")), Qt::LeftButton);
        QVERIFY2(offered.startsWith(QStringLiteral("bothost ") + QFileInfo(path).path()), qPrintable(offered));
    }

    // The save button on a file from the host asks where to save it.
    void saveButtonAsks_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("back on the host") << QStringLiteral("Save on the Host");
        QTest::newRow("a local file") << QStringLiteral("Choose a Local File...");
        QTest::newRow("cancelled") << QStringLiteral("Cancel");
    }
    void saveButtonAsks()
    {
        QFETCH(QString, answer);
        const QString path = host->folder(QStringLiteral("asks/") + QTest::currentDataTag()) + "/bot.conf";
        writeWithMode(path, sample, 0644);
        openAt(onHost(path));
        type(QStringLiteral("Edit63"), QStringLiteral("Asked"));
        QTemporaryDir here;
        const QString local = here.filePath(QStringLiteral("copy.conf"));
        QString asked;
        answerMessageBox(QStringLiteral("SaveWhereQuestion"), answer, &asked);
        if (answer.startsWith(QStringLiteral("Choose")))
            answerSaveDialog(local);
        Form1->Button7->setFocus();
        QTest::keyClick(Form1->Button7, Qt::Key_Space);
        QVERIFY2(asked.startsWith(QStringLiteral("bot.conf came from bothost.")), qPrintable(asked));
        QVERIFY2(asked.contains(path + QStringLiteral(" on bothost")), qPrintable(asked));
        QCOMPARE(readFile(path).contains("Asked"), answer.startsWith(QStringLiteral("Save on")));
        QCOMPARE(readFile(local).contains("Asked"), answer.startsWith(QStringLiteral("Choose")));
    }

    // A file changed since it was opened, here or on the host: the save
    // asks; cancelled, the file keeps the other change and the window its
    // own; overwritten, the window's text is saved.
    void changedUnderTheWindow_data()
    {
        QTest::addColumn<bool>("remote");
        QTest::addColumn<QString>("answer");
        QTest::newRow("here, cancelled") << false << QStringLiteral("Cancel");
        QTest::newRow("here, overwritten") << false << QStringLiteral("Overwrite");
        QTest::newRow("on the host, cancelled") << true << QStringLiteral("Cancel");
        QTest::newRow("on the host, overwritten") << true << QStringLiteral("Overwrite");
    }
    void changedUnderTheWindow()
    {
        QFETCH(bool, remote);
        QFETCH(QString, answer);
        const QString path = host->folder(QStringLiteral("changed/") + QTest::currentDataTag()) + "/bot.conf";
        writeWithMode(path, sample, 0644);
        openAt(remote ? onHost(path) : path);
        type(QStringLiteral("Edit63"), QStringLiteral("Mine"));
        const QByteArray theirs = sample + "set their-own \"change\"\n";
        writeWithMode(path, theirs, 0644);

        QString asked;
        answerMessageBox(QStringLiteral("ChangedQuestion"), answer, &asked);
        pressCtrlS(Form1);
        QVERIFY2(asked.contains(QStringLiteral("changed since it was opened")), qPrintable(asked));
        QVERIFY2(asked.contains(remote ? path + QStringLiteral(" on bothost") : path), qPrintable(asked));
        const QByteArray now = readFile(path);
        if (answer == QStringLiteral("Cancel")) {
            QCOMPARE(now, theirs);
            QCOMPARE(edit("Edit63")->text(), QStringLiteral("Mine"));
        } else {
            QVERIFY(now.contains("Mine"));
            QVERIFY(!now.contains("their-own"));
            // Saved, the window's text is what the file holds: no more questions.
            pressCtrlS(Form1);
            QCOMPARE(readFile(path), now);
        }
    }

    // What cannot be opened is said, naming the host and the path, and the
    // window is as it was.
    void openFailures_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("says");
        QTest::newRow("not there") << QStringLiteral("ssh://bothost/no/such/bot.conf")
                                   << QStringLiteral("/no/such/bot.conf on bothost is not there.");
        QTest::newRow("a folder") << QStringLiteral("ssh://bothost/tmp")
                                  << QStringLiteral("/tmp on bothost is a folder, not a file.");
        QTest::newRow("a host that never answers") << QStringLiteral("ssh://silent/tmp/bot.conf")
                                                   << QStringLiteral("silent did not answer in time");
    }
    void openFailures()
    {
        QFETCH(QString, location);
        QFETCH(QString, says);
        type(QStringLiteral("Edit63"), QStringLiteral("Kept"));
        const QString title = Form1->windowTitle();
        const QString text = openAt(location);
        QVERIFY2(text.contains(says), qPrintable(text));
        QCOMPARE(edit("Edit63")->text(), QStringLiteral("Kept"));
        QCOMPARE(Form1->windowTitle(), title);
    }

    // A connection that drops while the file comes, at points across its
    // download: the file opens whole, or nothing is opened and the window
    // is as it was. (Where a point falls depends a little on the
    // connection; at least one of them drops it.)
    void dropWhileReading_data()
    {
        QTest::addColumn<int>("point");
        for (int point = 0; point < 6; ++point)
            QTest::newRow(qPrintable(QStringLiteral("point %1 of 6").arg(point + 1))) << point;
    }
    void dropWhileReading()
    {
        QFETCH(int, point);
        const QString path = host->folder(QStringLiteral("dropread")) + "/bot.conf";
        writeWithMode(path, sample, 0644);
        static const std::pair<qint64, qint64> span = downloadSpan(path);
        static int dropped = 0;
        QVERIFY(span.second > span.first);
        type(QStringLiteral("Edit63"), QStringLiteral("Before"));
        const qint64 cut = span.first + (span.second - span.first) * point / 6;
        // A fresh connection, which the relay cuts.
        Place::closeConnections();
        qputenv("QUILLMARSH_DROP_AFTER_DOWN", QByteArray::number(cut));
        const QString text = openAt(QStringLiteral("ssh://relayed") + path);
        qunsetenv("QUILLMARSH_DROP_AFTER_DOWN");
        if (text.startsWith(QStringLiteral("Opened bot.conf on relayed."))) {
            QVERIFY(edit("Edit63")->text() != QStringLiteral("Before"));
            QCOMPARE(Form1->opened()->location().toString(), QStringLiteral("ssh://relayed") + path);
        } else {
            ++dropped;
            QVERIFY2(text.startsWith(QStringLiteral("Cannot open bot.conf on relayed.")), qPrintable(text));
            QCOMPARE(edit("Edit63")->text(), QStringLiteral("Before"));
        }
        if (point == 5)
            QVERIFY(dropped > 0);
    }

    // A save the host refuses keeps the file, and the window offers a
    // local copy, which holds the window's text: the original cannot be
    // kept beside it, or the file itself cannot be written.
    void saveFailureOffersLocalCopy_data()
    {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<QString>("says");
        QTest::newRow("no copy in its folder") << 0555 << QStringLiteral("Cannot keep a copy as %1.bak on bothost");
        QTest::newRow("the file read-only") << 0755 << QStringLiteral("Cannot write %1 on bothost: permission denied");
    }
    void saveFailureOffersLocalCopy()
    {
        QFETCH(int, folderMode);
        QFETCH(QString, says);
        if (!host->permissionsBind())
            QSKIP("the host's steps run with every capability here: no file is out of their reach");
        const QString folder = host->folder(QStringLiteral("readonly/") + QTest::currentDataTag());
        const QString path = folder + "/bot.conf";
        writeWithMode(path, sample, 0444);
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)), 0);
        openAt(onHost(path));
        type(QStringLiteral("Edit63"), QStringLiteral("Refused"));
        QTemporaryDir here;
        const QString local = here.filePath(QStringLiteral("copy.conf"));
        QString said;
        answerMessageBox(QStringLiteral("SaveProblem"), QStringLiteral("Save a Local Copy..."), &said);
        answerSaveDialog(local);
        pressCtrlS(Form1);
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        QVERIFY2(said.contains(says.arg(path)), qPrintable(said));
        QCOMPARE(readFile(path), sample);
        QVERIFY(readFile(local).contains("Refused"));
        QCOMPARE(edit("Edit63")->text(), QStringLiteral("Refused"));
    }
};

int main(int argc, char *argv[])
{
    return sshkit::runTests<QApplication, HostWindowTest>(argc, argv, host);
}

#include "tst_hostwindow.moc"
