// Open on a Host, on the kit's sshd: the hosts offered (~/.ssh/config and
// those used before), what is typed read as a file on a host, the host's
// folders browsed and a file taken, listings that fail or are stopped,
// and ssh's questions answered in the program's dialog.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include <pwd.h>
#include <unistd.h>

#include "askpass.h"
#include "hostdialog.h"
#include "sshkit.h"
#include "sshquestion.h"

namespace {

// Null until main hands it to sshkit::runTests; the tests reach the kit's sshd, its folders and
// its passphrase through it.
sshkit::Host *host = nullptr;

// Finds a control by its object name and its class. A missing or renamed control, or one of
// another class, ends the whole run with qFatal rather than failing later on a null pointer.
template <class T>
T *child(QWidget *dialog, const char *name)
{
    T *w = dialog->findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("no control %s of the expected kind", name);
    return w;
}

// Matches a button by its text with the mnemonic ampersands taken out, so "&Cancel" is found as
// "Cancel". The first match in findChildren's order wins, and if none matches the run ends.
QPushButton *buttonNamed(QWidget *dialog, const QString &text)
{
    for (QPushButton *button : dialog->findChildren<QPushButton *>())
        if (button->text().remove(QLatin1Char('&')) == text)
            return button;
    qFatal("no button %s", qPrintable(text));
}

// Replaces a field's text by typing.
void typeInto(QLineEdit *edit, const QString &text)
{
    // Selecting all and erasing by keys, then typing key by key, changes the field the way a user
    // does, so textEdited fires, which setText never emits.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// Types the host and the path into the dialog's fields.
void typeHostAndPath(QDialog *dialog, const QString &hostText, const QString &pathText)
{
    // The host field is an editable combo box, so the text goes into its line edit.
    typeInto(child<QComboBox>(dialog, "HostEdit")->lineEdit(), hostText);
    typeInto(child<QLineEdit>(dialog, "PathEdit"), pathText);
}

void click(QWidget *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// Double-clicks the entry shown as `text`, and lets what it starts run.
void doubleClick(QListWidget *list, const QString &text)
{
    // Exactly one entry must show this text, so ".." or a name is never mistaken for another.
    const QList<QListWidgetItem *> items = list->findItems(text, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    // Scrolling first puts the item inside the viewport, so the centre of its rectangle is a point
    // that really hits it.
    list->scrollToItem(items[0]);
    const QPoint at = list->visualItemRect(items[0]).center();
    // As the system sends it: a click, then the double-click and its release.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    // Runs the events the double-click queued, such as listing a folder or accepting a file,
    // before the caller looks at the list.
    QCoreApplication::processEvents();
}

// The entries as the list shows them: "d:" before a folder's name (its
// icon the folder's), "f:" before a file's.
QStringList shownEntries(QListWidget *list)
{
    // The platform's folder icon drawn at 16 pixels is the reference. An entry whose icon renders
    // the same image gets "d:" and any other gets "f:", so "scripts" shows as "d:scripts" and
    // "b.txt" as "f:b.txt".
    const QImage folder = QFileIconProvider().icon(QAbstractFileIconProvider::Folder).pixmap(16).toImage();
    QStringList shown;
    for (int row = 0; row < list->count(); ++row) {
        const QListWidgetItem *item = list->item(row);
        shown << (item->icon().pixmap(16).toImage() == folder ? "d:" : "f:") + item->text();
    }
    return shown;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Makes the parent folders first, so a path like ~/.ssh/conf.d/a.conf can be written after
    // init has removed ~/.ssh.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // Truncate replaces whatever an earlier row left in the same file.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QSettings dialogSettings()
{
    // Both the organization and the application are "quillmarsh". initTestCase checks that this
    // file lies inside the scratch HOME, and init clears it before each test.
    return QSettings(QStringLiteral("quillmarsh"), QStringLiteral("quillmarsh"));
}

// Answers each of ssh's questions as its dialog opens, in turn.
class Answers
{
public:
    // Polls every 50 milliseconds. The timer only fires while an event loop runs, as during a
    // listing or inside a question's own modal loop. Each poll looks at the active modal widget
    // and acts only on an SshQuestion not yet marked "seen", so a question still open at the next
    // tick is not answered twice. The number passed counts from one: the first question gets 1,
    // the second 2.
    explicit Answers(std::function<void(QDialog *question, int number)> answer)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, answer] {
            auto *question = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!question || question->objectName() != "SshQuestion" || question->property("seen").toBool())
                return;
            question->setProperty("seen", true);
            prompts << child<QLabel>(question, "PromptLabel")->text();
            titles << question->windowTitle();
            answer(question, int(prompts.size()));
            if (question->isVisible()) // the answer failed: no hanging
                question->reject();
        });
        m_timer.start(50);
    }
    // The prompt texts and window titles of the questions answered, in the order they came; their
    // size is the number of questions.
    QStringList prompts, titles;

private:
    // Owned by this object, so the polling ends when an Answers goes out of scope, as at the end
    // of each pass in unknownHostKey.
    QTimer m_timer;
};

} // namespace

class HostDialogTest : public QObject
{
    Q_OBJECT

private slots:
    // Fails the whole run unless HOME lies in the temporary folder and the settings file lies in
    // that HOME, so the settings and ~/.ssh written here are never the user's own. Every test is
    // skipped when sshd did not start.
    void initTestCase()
    {
        // Nothing of the user's own is read or changed.
        QVERIFY2(QDir::homePath().startsWith(QDir::tempPath() + '/'), qPrintable(QDir::homePath()));
        QVERIFY2(dialogSettings().fileName().startsWith(QDir::homePath() + '/'),
                 qPrintable(dialogSettings().fileName()));
        if (!host->started())
            QSKIP(qPrintable(QStringLiteral("sshd cannot run here: ") + host->whyNot()));
        // The askpass bridge is given the built program, named by QUILLMARSH_PROGRAM when the test
        // is built.
        Place::AskpassBridge::instance().setProgram(QStringLiteral(QUILLMARSH_PROGRAM));
        SshQuestion::install(nullptr);
    }
    void init()
    {
        // Each test starts with no remembered hosts and no ~/.ssh, so one row's config or history
        // cannot show up in the next.
        dialogSettings().clear();
        QDir(QDir::homePath() + "/.ssh").removeRecursively();
    }

    // The names of ~/.ssh/config's Host lines that name one host, and of
    // the files its Include lines name, one level deep.
    void configHosts_data()
    {
        // QByteArray() is null while QByteArray("") is not, so only the "no file" row leaves
        // ~/.ssh/config unwritten.
        QTest::addColumn<QByteArray>("config"); // null: no file
        QTest::addColumn<QStringList>("offered");
        // Only the names on Host lines are offered; the HostName and User lines under them add
        // nothing.
        QTest::newRow("aliases") << QByteArray("Host bot1\n  HostName 10.0.0.1\n  User eggdrop\n\nHost bot2\n")
                                 << QStringList{"bot1", "bot2"};
        QTest::newRow("several names, =, any case")
            << QByteArray("host a b\tc\nHOST=d\n  Host   \"e\"\r\n") << QStringList{"a", "b", "c", "d", "e"};
        // Any name with a wildcard or a "!" is dropped, and "real", named on two lines, is offered
        // once.
        QTest::newRow("patterns and negations left out")
            << QByteArray("Host * !gate\nHost web?\nHost *.example.org real\nHost real\n") << QStringList{"real"};
        // A commented Host line and a Match block give nothing, and on "Host kept # not a host"
        // the text after "#" is not taken as names.
        QTest::newRow("comments and Match")
            << QByteArray("# Host hidden\nMatch host m\nHost kept # not a host\n") << QStringList{"kept"};
        QTest::newRow("no file") << QByteArray() << QStringList();
        // The explicit length keeps the leading NUL, where strlen would stop. A Host line with no
        // name and one after a control byte offer nothing; only the tab-separated "tabbed"
        // remains.
        QTest::newRow("odd bytes") << QByteArray("\x00\xff\xfe Host\n\x01Host x\nHost\n\tHost\ttabbed\n", 36)
                                   << QStringList{"tabbed"};
        QTest::newRow("Include, one level")
            << QByteArray("Include extra.conf conf.d/*.conf ~/.ssh/none.conf\nHost main\n")
            << QStringList{"fromextra", "globbed", "main"};
    }
    void configHosts()
    {
        QFETCH(QByteArray, config);
        QFETCH(QStringList, offered);
        if (!config.isNull())
            writeFile(QDir::homePath() + "/.ssh/config", config);
        // These files are written in every row, so only the config's own Include lines decide
        // whether their hosts appear.
        writeFile(QDir::homePath() + "/.ssh/extra.conf", "Host fromextra\nInclude deeper.conf\n");
        writeFile(QDir::homePath() + "/.ssh/deeper.conf", "Host deep\n");
        writeFile(QDir::homePath() + "/.ssh/conf.d/a.conf", "Host globbed\n");
        HostDialog dialog;
        QComboBox *hosts = child<QComboBox>(&dialog, "HostEdit");
        QStringList items;
        for (int i = 0; i < hosts->count(); ++i)
            items << hosts->itemText(i);
        QCOMPARE(items, offered);
        // With no host remembered nothing is filled in, even when the config offers some.
        QCOMPARE(hosts->currentText(), QString());
    }

    // Hosts used before come first, most recent first, ten at the most;
    // the last host and its folder are filled in.
    void remembered()
    {
        // The config adds h4, which is also remembered, and fromconfig, which is not.
        writeFile(QDir::homePath() + "/.ssh/config", "Host h4 fromconfig\n");
        // Remembers h1 to h12 in that order, each with its own folder /bots/N/.
        for (int i = 1; i <= 12; ++i)
            HostDialog::remember(*Location::parse(QStringLiteral("ssh://h%1/bots/%1/eggdrop.conf").arg(i)));
        HostDialog::remember(*Location::parse("ssh://me@h5:2222/~/bot/eggdrop.conf"));
        HostDialog::remember(*Location::parse("ssh://h12/srv/bot/eggdrop.conf"));
        HostDialog dialog;
        dialog.show();
        QComboBox *hosts = child<QComboBox>(&dialog, "HostEdit");
        QStringList items;
        for (int i = 0; i < hosts->count(); ++i)
            items << hosts->itemText(i);
        // h12, remembered again last, moves to the front and appears once; me@h5:2222 is a
        // different entry from h5. Ten remembered entries remain, so h1 to h3 drop out. Of the
        // config's names only fromconfig is new, and it comes after them.
        QCOMPARE(items, QStringList({"h12", "me@h5:2222", "h11", "h10", "h9", "h8", "h7", "h6", "h5", "h4",
                                     "fromconfig"}));
        QCOMPARE(hosts->currentText(), QStringLiteral("h12"));
        QLineEdit *path = child<QLineEdit>(&dialog, "PathEdit");
        // The last location's folder, with a trailing slash and without the file name, so text
        // typed after End makes a full path.
        QCOMPARE(path->text(), QStringLiteral("/srv/bot/"));
        path->setFocus();
        QTest::keyClick(path, Qt::Key_End);
        QTest::keyClicks(path, "eggdrop.conf");
        click(child<QPushButton>(&dialog, "OpenButton"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The path typed after the filled-in folder opens the file on h12.
        QCOMPARE(dialog.location(), Location::parse("ssh://h12/srv/bot/eggdrop.conf"));
    }

    // What is typed, read as a file on a host; what is not one is said
    // in the dialog, which stays with everything typed.
    void typed_data()
    {
        QTest::addColumn<QString>("hostText");
        QTest::addColumn<QString>("pathText");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("path"); // empty: refused, `host` says why
        QTest::newRow("alias") << "bothost" << "/srv/bot/eggdrop.conf" << "bothost" << 0 << "/srv/bot/eggdrop.conf";
        // The spaces around the host are trimmed, and "me@...:2222" splits into the user and host
        // on one side and port 2222 on the other.
        QTest::newRow("user, port, home") << " me@bot.example.org:2222 " << "~/bot/eggdrop.conf"
                                          << "me@bot.example.org" << 2222 << "~/bot/eggdrop.conf";
        // A path without a leading "/" or "~" is taken from the login's home and given "~/".
        QTest::newRow("relative: from the home") << "bothost" << "bot/eggdrop.conf" << "bothost" << 0
                                                 << "~/bot/eggdrop.conf";
        QTest::newRow("IPv6") << "::1" << "/etc/bot.conf" << "::1" << 0 << "/etc/bot.conf";
        // The brackets around an IPv6 address go away; the user stays with the host, and 22
        // becomes the port.
        QTest::newRow("IPv6, user and port") << "me@[fe80::1]:22" << "/etc/bot.conf" << "me@fe80::1" << 22
                                             << "/etc/bot.conf";
        // Percent signs and spaces stay as typed; nothing is decoded as in a URL, so "%41" stays
        // "%41".
        QTest::newRow("percent and space") << "bothost" << "/srv/my bot/100%41.conf" << "bothost" << 0
                                           << "/srv/my bot/100%41.conf";
        // An embedded space or a leading "-" would reach ssh as more words or as an option, so
        // both are refused.
        QTest::newRow("two words") << "bot host" << "/x.conf" << "is not a host" << 0 << "";
        QTest::newRow("an option") << "-oProxyCommand=x" << "/x.conf" << "is not a host" << 0 << "";
        // The port must lie in 1..65535, so 0 here and 65536 below are both refused.
        QTest::newRow("port 0") << "bothost:0" << "/x.conf" << "the port must be a number from 1 to 65535" << 0
                                << "";
        QTest::newRow("port too large") << "bothost:65536" << "/x.conf" << "the port must be a number" << 0 << "";
        // A path ending in "/", or a bare "~", names a folder, which Open refuses.
        QTest::newRow("a folder") << "bothost" << "~/bot/" << "is a folder: choose a file in it" << 0 << "";
        QTest::newRow("the home") << "bothost" << "~" << "is a folder" << 0 << "";
    }
    void typed()
    {
        QFETCH(QString, hostText);
        QFETCH(QString, pathText);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, path);
        HostDialog dialog;
        dialog.show();
        QPushButton *open = child<QPushButton>(&dialog, "OpenButton");
        // Open stays disabled until both the host and the path hold text.
        QVERIFY(!open->isEnabled());
        typeInto(child<QComboBox>(&dialog, "HostEdit")->lineEdit(), hostText);
        QVERIFY(!open->isEnabled());
        typeInto(child<QLineEdit>(&dialog, "PathEdit"), pathText);
        QVERIFY(open->isEnabled());
        click(open);
        // In a refused row the dialog stays open, its status holds the words of the `host` column,
        // and both fields keep exactly what was typed, spaces included.
        if (path.isEmpty()) {
            QVERIFY(dialog.isVisible());
            QVERIFY2(child<QLabel>(&dialog, "StatusLabel")->text().contains(host),
                     qPrintable(child<QLabel>(&dialog, "StatusLabel")->text()));
            QCOMPARE(child<QComboBox>(&dialog, "HostEdit")->currentText(), hostText);
            QCOMPARE(child<QLineEdit>(&dialog, "PathEdit")->text(), pathText);
            return;
        }
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Port 0 stands for no port given.
        QCOMPARE(dialog.location(), std::optional<Location>(Location{host, port, path}));
    }

    // The host's folder listed, folders first; into a folder and back up;
    // a file double-clicked is the file chosen.
    void browse()
    {
        // The kit's folder is on this machine, and since sshd runs here the same path names it on
        // bothost.
        const QString folder = host->folder("browse");
        for (const char *name : {"logs", "scripts"})
            QDir(folder).mkpath(name);
        for (const char *name : {"eggdrop.conf", "b.txt", "scripts/x.tcl"})
            writeFile(folder + '/' + name, "x");
        // choose() runs a modal loop and returns only when the dialog closes. This zero-length
        // timer fires once that loop runs, when the dialog is the active modal widget.
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog && dialog->objectName() == "HostDialog");
            browseIn(dialog, folder);
            // If a check in browseIn stopped it before a file was chosen, the dialog is rejected
            // so that choose() returns and the test can end.
            if (dialog->isVisible())
                dialog->reject();
        });
        const std::optional<Location> chosen = HostDialog::choose(nullptr);
        // The file double-clicked at the end of browseIn, on bothost.
        QCOMPARE(chosen, Location::parse("ssh://bothost" + folder + "/eggdrop.conf"));
    }

    // Up from the login's home: the folder the home is in.
    void upFromHome()
    {
        // HOME is a scratch folder here, so the login's real home comes from the password
        // database; "~/" on bothost starts from it.
        const passwd *user = ::getpwuid(::getuid());
        const QString loginHome = user ? QString::fromLocal8Bit(user->pw_dir) : QString();
        // With no home, or with "/" as the home, there is no parent to go up to.
        if (!QFileInfo(loginHome).isDir() || loginHome == "/")
            QSKIP("the login has no home folder to go up from");
        HostDialog dialog;
        dialog.show();
        typeHostAndPath(&dialog, "bothost", "~/");
        // An empty status after List or Up means the listing worked.
        click(child<QPushButton>(&dialog, "ListButton"));
        QCOMPARE(child<QLabel>(&dialog, "StatusLabel")->text(), QString());
        click(child<QPushButton>(&dialog, "UpButton"));
        QCOMPARE(child<QLabel>(&dialog, "StatusLabel")->text(), QString());
        // The path becomes the home's parent without a trailing slash, e.g. "/home" for
        // "/home/me", and the home shows among that folder's entries.
        QCOMPARE(child<QLineEdit>(&dialog, "PathEdit")->text(), QFileInfo(loginHome).path());
        const QStringList entries = shownEntries(child<QListWidget>(&dialog, "FolderList"));
        QVERIFY(entries.contains("d:" + QFileInfo(loginHome).fileName()));
    }

    // A listing that fails says why in the dialog, which stays as it was.
    void listingFails_data()
    {
        QTest::addColumn<QString>("hostText");
        QTest::addColumn<QString>("pathText");
        QTest::addColumn<QString>("says");
        QTest::newRow("not there") << "bothost" << "none/eggdrop.conf" << "none on bothost is not there.";
        QTest::newRow("host key changed") << "changed" << "/" << "Host key verification failed";
        QTest::newRow("no answer") << "silent" << "/etc/eggdrop.conf" << "silent did not answer in time";
        QTest::newRow("not a host") << "bot host" << "/" << "\"bot host\" is not a host";
    }
    void listingFails()
    {
        QFETCH(QString, hostText);
        QFETCH(QString, pathText);
        QFETCH(QString, says);
        // The "none/" row is made absolute inside the kit's folder, so the missing folder is one
        // the test controls; the message still reads "... none on bothost is not there."
        if (pathText.startsWith("none/"))
            pathText = host->path(pathText);
        // The short connect timeout applies only while this listing starts ssh. The old value is
        // put back right after, so later tests use the plain command.
        const QByteArray ssh = qgetenv("QUILLMARSH_SSH");
        qputenv("QUILLMARSH_SSH", ssh + " -o ConnectTimeout=2");
        HostDialog dialog;
        dialog.show();
        typeHostAndPath(&dialog, hostText, pathText);
        // Return in the path field lists, as the List button does. The listing has ended by the
        // time keyClick returns, and the checks below rely on that.
        QTest::keyClick(child<QLineEdit>(&dialog, "PathEdit"), Qt::Key_Return);
        qputenv("QUILLMARSH_SSH", ssh);
        QVERIFY(dialog.isVisible());
        const QString status = child<QLabel>(&dialog, "StatusLabel")->text();
        QVERIFY2(status.contains(says), qPrintable(status));
        // After a failure both buttons can be used again, the path is as typed and the list stays
        // empty.
        QVERIFY(child<QPushButton>(&dialog, "ListButton")->isEnabled());
        QVERIFY(child<QPushButton>(&dialog, "OpenButton")->isEnabled());
        QCOMPARE(child<QLineEdit>(&dialog, "PathEdit")->text(), pathText);
        QCOMPARE(child<QListWidget>(&dialog, "FolderList")->count(), 0);
    }

    // A host that does not answer: Stop shows, and ends the listing.
    void stopped()
    {
        HostDialog dialog;
        dialog.show();
        typeHostAndPath(&dialog, "silent", "/srv");
        QPushButton *stop = child<QPushButton>(&dialog, "CancelListButton");
        // Stop stays hidden until a listing runs.
        QVERIFY(stop->isHidden());
        // click() on List returns only after the listing ends, so Stop is pressed from this timer,
        // which fires inside the loop the listing runs. While Stop shows, List must be disabled.
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (stop->isVisible()) {
                QVERIFY(!child<QPushButton>(&dialog, "ListButton")->isEnabled());
                click(stop);
            }
        });
        poll.start(50);
        click(child<QPushButton>(&dialog, "ListButton"));
        QVERIFY(dialog.isVisible());
        QVERIFY(stop->isHidden());
        // After Stop the status reads exactly "Cancelled.", Stop is hidden again and List is
        // enabled.
        QCOMPARE(child<QLabel>(&dialog, "StatusLabel")->text(), QStringLiteral("Cancelled."));
        QVERIFY(child<QPushButton>(&dialog, "ListButton")->isEnabled());
    }

    // A host key never seen: cancelled, nothing is listed; trusted, the
    // listing goes on and the key is kept.
    void unknownHostKey()
    {
        const QString folder = host->folder("stranger");
        writeFile(folder + "/eggdrop.conf", "x");
        HostDialog dialog;
        dialog.show();
        typeHostAndPath(&dialog, "stranger", folder);
        // The same dialog lists twice: in the first pass the question about the new key is
        // cancelled, in the second the key is trusted. Each pass has its own Answers, so its
        // counts start again from zero.
        for (const char *choice : {"Cancel", "Trust This Host"}) {
            Answers answers([&](QDialog *question, int) {
                // A host key question offers buttons and no text field.
                QVERIFY(!question->findChild<QLineEdit *>("AnswerEdit"));
                click(buttonNamed(question, choice));
            });
            click(child<QPushButton>(&dialog, "ListButton"));
            QCOMPARE(answers.prompts.size(), 1);
            // The prompt holds ssh's question and the key's SHA256 fingerprint.
            QVERIFY2(answers.prompts[0].contains("continue connecting") && answers.prompts[0].contains("SHA256:"),
                     qPrintable(answers.prompts[0]));
            // The title is the application's name, an em dash and the host as typed.
            QCOMPARE(answers.titles[0], QCoreApplication::applicationName() + " \u2014 stranger");
        }
        // After the trusted pass the status is empty and the listing shows ".." and the one file.
        QCOMPARE(child<QLabel>(&dialog, "StatusLabel")->text(), QString());
        const QStringList entries = shownEntries(child<QListWidget>(&dialog, "FolderList"));
        QCOMPARE(entries, QStringList({"d:..", "f:eggdrop.conf"}));
        // The trusted key was written to the kit's known_hosts file for stranger.
        QFile known(host->path("known_hosts_stranger"));
        QVERIFY(known.open(QIODevice::ReadOnly));
        QVERIFY(known.readAll().contains("ssh-ed25519"));
    }

    // A key's passphrase typed unseen: a wrong one, ssh asks again, the
    // right one.
    void passphrase()
    {
        const QString folder = host->folder("locked");
        writeFile(folder + "/eggdrop.conf", "x");
        HostDialog dialog;
        dialog.show();
        typeHostAndPath(&dialog, "locked", folder + "/eggdrop.conf");
        // The first question gets "wrong" and the second the kit's passphrase, each typed into a
        // field that echoes nothing.
        Answers answers([](QDialog *question, int number) {
            QLineEdit *answer = child<QLineEdit>(question, "AnswerEdit");
            QCOMPARE(answer->echoMode(), QLineEdit::Password);
            answer->setFocus();
            QTest::keyClicks(answer, number == 1 ? QStringLiteral("wrong") : host->passphrase());
            click(buttonNamed(question, "OK"));
        });
        click(child<QPushButton>(&dialog, "ListButton"));
        // Exactly two questions: ssh asks once more after the wrong passphrase.
        QCOMPARE(answers.prompts.size(), 2);
        QVERIFY2(answers.prompts[0].contains("passphrase"), qPrintable(answers.prompts[0]));
        QCOMPARE(child<QLabel>(&dialog, "StatusLabel")->text(), QString());
        QListWidget *list = child<QListWidget>(&dialog, "FolderList");
        QCOMPARE(shownEntries(list), QStringList({"d:..", "f:eggdrop.conf"}));
        // The file named in the path is the entry selected in the listing.
        QCOMPARE(list->currentItem()->text(), QStringLiteral("eggdrop.conf"));
    }

private:
    void browseIn(QDialog *dialog, const QString &folder)
    {
        // The path names a file, so List shows that file's folder with the file selected.
        typeHostAndPath(dialog, "bothost", folder + "/eggdrop.conf");
        QLineEdit *path = child<QLineEdit>(dialog, "PathEdit");
        click(child<QPushButton>(dialog, "ListButton"));
        QLabel *status = child<QLabel>(dialog, "StatusLabel");
        QCOMPARE(status->text(), QString());
        QListWidget *list = child<QListWidget>(dialog, "FolderList");
        // ".." comes first, then the folders, then the files, each group sorted by name.
        QCOMPARE(shownEntries(list), QStringList({"d:..", "d:logs", "d:scripts", "f:b.txt", "f:eggdrop.conf"}));
        QCOMPARE(list->currentItem()->text(), QStringLiteral("eggdrop.conf"));

        // Into scripts: the path becomes that folder, without a trailing slash.
        doubleClick(list, "scripts");
        QCOMPARE(shownEntries(list), QStringList({"d:..", "f:x.tcl"}));
        QCOMPARE(path->text(), folder + "/scripts");
        // ".." goes back up, and the five entries show again.
        doubleClick(list, "..");
        QCOMPARE(path->text(), folder);
        QCOMPARE(shownEntries(list).size(), 5);
        // Up lists the parent of the kit's folder, where "browse" is one of the folders.
        click(child<QPushButton>(dialog, "UpButton"));
        QCOMPARE(path->text(), QFileInfo(folder).path());
        QVERIFY(shownEntries(list).contains("d:browse"));
        doubleClick(list, "browse");
        QCOMPARE(status->text(), QString());
        // A file double-clicked is taken, and the dialog closes.
        doubleClick(list, "eggdrop.conf");
        QVERIFY(!dialog->isVisible());
    }
};

// The settings and ~/.ssh/config are in a scratch HOME. Exits with 77,
// which CTest takes as skipped, where sshd cannot run.
int main(int argc, char *argv[])
{
    // QApplication, since the dialogs need a GUI application object.
    return sshkit::runTests<QApplication, HostDialogTest>(argc, argv, host);
}

#include "tst_hostdialog.moc"
