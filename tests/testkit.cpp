/*
 * Drives the application's windows the way a user would. startApp builds the windows and every
 * page. The helpers then find controls in the main window by object name, bring the control's page
 * to the front and send it key presses or clicks. A modal window blocks the call that opens it, so
 * the answer helpers arm a 5 ms timer before that call; the timer fires inside the window's own
 * event loop, optionally saves a picture of it and answers it. The byte helpers cut, build and
 * edit CRLF-ended lines and read files from the test data folder.
 */
#include "testkit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QPixmap>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

#include <memory>

#include "Unit1.h"
#include "Unit2.h"
#include "helppanel.h"
#include "multirowtabs.h"
#include "saveroutine.h"
#include "startup.h"

namespace testkit {

// Pairs with stopApp. Every lookup helper below searches Form1, so this must run first, and qFatal
// ends the whole run if the window is never exposed.
void startApp()
{
    createWindows(QStringLiteral(QUILLMARSH_TEST_HELP));
    Form1->show();
    if (!QTest::qWaitForWindowExposed(Form1))
        qFatal("the main window was not shown");
    // The program builds a page when it is first needed; the tests find
    // controls on every page by name, so all are built here.
    Form1->buildAllPages();
}

void stopApp()
{
    destroyWindows();
}

// Any count other than one, whether zero or a duplicate name, aborts the whole run with qFatal
// instead of failing a single test.
QWidget *find(const QString &name)
{
    // The preview window is a child of the main window: leave its controls out.
    auto found = Form1->findChildren<QWidget *>(name);
    found.removeIf([](const QWidget *w) { return w->window() != Form1; });
    if (found.size() != 1)
        qFatal("expected one control named %s in the main window, found %d", qPrintable(name),
               int(found.size()));
    return found.first();
}

// A label with a null text yields "" rather than a null string. Callers can then tell a label
// without text from no label at all, which returns a null QString.
QString labelOf(const QString &controlName)
{
    const QWidget *c = find(controlName);
    const auto labels = Form1->findChildren<QLabel *>();
    for (const QLabel *l : labels)
        if (l->buddy() == c)
            return l->text().isNull() ? QStringLiteral("") : l->text(); // an empty label is still one
    return {};
}

// Buttons give their text, group boxes their title, line edits the text of their buddy label, and
// any other widget its window title.
QString captionOf(const QString &name)
{
    QWidget *w = find(name);
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text();
    if (auto *g = qobject_cast<QGroupBox *>(w))
        return g->title();
    if (qobject_cast<QLineEdit *>(w))
        return labelOf(name);
    return w->windowTitle();
}

// Walks outward from the control. Each ancestor whose parent is a QStackedWidget inside a tab
// widget becomes that widget's current page, so nested tabs all end up showing the control.
// processEvents lets the switch take effect before the caller types or clicks.
void showPageOf(QWidget *control)
{
    // Walk up from the control, making each enclosing page current.
    for (QWidget *w = control; w && w != Form1; w = w->parentWidget()) {
        QWidget *parent = w->parentWidget();
        if (auto *stack = qobject_cast<QStackedWidget *>(parent)) {
            if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
                tabs->setCurrentWidget(w);
            else if (auto *multi = qobject_cast<MultiRowTabWidget *>(stack->parentWidget()))
                multi->setCurrentWidget(w);
        }
    }
    QCoreApplication::processEvents();
}

QString helpText(const QString &panelName)
{
    auto *panel = control<HelpPanel>(panelName);
    auto *box = panel->findChild<QPlainTextEdit *>();
    // Only the first QPlainTextEdit inside the panel is checked. A missing or hidden box aborts
    // the run.
    if (!box || !box->isVisible())
        qFatal("help panel %s shows no text box", qPrintable(panelName));
    return box->toPlainText();
}

void type(const QString &editName, const QString &text)
{
    QLineEdit *e = edit(editName);
    // Focus, select-all and Delete empty the edit first, so the typed text replaces the old value.
    // The check afterwards aborts when the edit ends up holding anything other than the text
    // typed.
    showPageOf(e);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    typeChars(e, text);
    if (e->text() != text)
        qFatal("typing into %s gave \"%s\"", qPrintable(editName), qPrintable(e->text()));
}

void typeChars(QWidget *w, const QString &text)
{
    // A newline becomes a Return key click. Any other character goes as a press and a release that
    // carry only its text, each delivered synchronously by sendEvent.
    for (QChar c : text) {
        if (c == QLatin1Char('\n')) {
            QTest::keyClick(w, Qt::Key_Return);
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

void press(const QString &name)
{
    auto *b = control<QAbstractButton>(name);
    // The page is shown first so that the button can take the focus; Space on a focused button
    // then activates it like a click.
    showPageOf(b);
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Space);
}

void setChecked(const QString &name, bool checked)
{
    // Presses only when the state differs, so calling it again with the same value does nothing. A
    // press that leaves the state wrong aborts the run.
    if (control<QAbstractButton>(name)->isChecked() != checked)
        press(name);
    if (control<QAbstractButton>(name)->isChecked() != checked)
        qFatal("could not set %s", qPrintable(name));
}

void clickCell(const QString &gridName, int row, int column)
{
    QTableWidget *g = grid(gridName);
    // Scrolling first keeps the cell's visualRect inside the viewport, where the click lands at
    // the cell's centre.
    showPageOf(g);
    g->scrollToItem(g->item(row, column) ? g->item(row, column) : nullptr);
    const QRect r = g->visualRect(g->model()->index(row, column));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
}

void chooseItem(const QString &comboName, int index)
{
    auto *c = control<QComboBox>(comboName);
    showPageOf(c);
    c->setFocus();
    // Home selects the first item and each Down moves one further, so index 2 takes Home and two
    // Downs. The check aborts when the combo ends on another index.
    QTest::keyClick(c, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(c, Qt::Key_Down);
    if (c->currentIndex() != index)
        qFatal("could not choose item %d of %s", index, qPrintable(comboName));
}

void chooseBotVersion(int index)
{
    // closer is local, so it polls only while this call runs. Any modal message box that becomes
    // active while the item is chosen is accepted.
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->accept();
    });
    closer.start();
    chooseItem(QStringLiteral("ComboBox2"), index);
}

void addLogFile(const QString &channel, const QString &settings, const QString &file)
{
    type(QStringLiteral("Edit12"), channel);
    type(QStringLiteral("Edit15"), settings);
    type(QStringLiteral("Edit16"), file);
    press(QStringLiteral("Button1"));
}

void addServer(const QString &name, const QString &port, const QString &password)
{
    type(QStringLiteral("Edit79"), name);
    type(QStringLiteral("Edit78"), port);
    type(QStringLiteral("Edit77"), password);
    press(QStringLiteral("Button8"));
}

void addScript(const QString &path)
{
    type(QStringLiteral("Edit46"), path);
    press(QStringLiteral("Button4"));
}

void addHelpFile(const QString &name)
{
    type(QStringLiteral("Edit47"), name);
    press(QStringLiteral("Button5"));
}

// Has Form2 rebuild its memo, then turns it into bytes through SaveRoutine::memoBytes together
// with Form1->opened().
QByteArray generate()
{
    Form2->CreateMemo();
    return SaveRoutine::memoBytes(Form2->Memo1, Form1->opened());
}

void chooseOwnLayout(bool on)
{
    // Button12 opens the preview window that holds the box. The click lands 8 pixels from its left
    // edge at mid-height, and it is only sent when the state differs.
    press(QStringLiteral("Button12"));
    QCheckBox *box = Form2->OwnLayoutBox;
    if (!box->isEnabled())
        qFatal("the own layout box is disabled");
    if (box->isChecked() != on)
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    if (box->isChecked() != on)
        qFatal("could not set the own layout box");
}

QByteArray section(const QByteArray &file, const QByteArray &first, const QByteArray &next)
{
    // Matches whole lines only, so "B" does not match a line "BB". With file "A\r\nB\r\nC\r\n",
    // first "B" and next "C": from = 1 + 2 = 3, to = 4, and mid(3, 3) gives "B\r\n". An empty next
    // returns everything from first to the end; a missing first or next gives an empty result.
    const QByteArray start = "\r\n" + first + "\r\n";
    qsizetype from = file.startsWith(first + "\r\n") ? 0 : file.indexOf(start);
    if (from < 0)
        return {};
    if (from > 0)
        from += 2;
    if (next.isEmpty())
        return file.mid(from);
    const qsizetype to = file.indexOf("\r\n" + next + "\r\n", from);
    return to < 0 ? QByteArray() : file.mid(from, to + 2 - from);
}

QByteArray lines(std::initializer_list<const char *> list)
{
    QByteArray out;
    // Each entry gets a CRLF, so {"a", "b"} becomes "a\r\nb\r\n", the line form that section and
    // withLine expect.
    for (const char *l : list)
        out += QByteArray(l) + "\r\n";
    return out;
}

QByteArray withLine(const QByteArray &text, const QByteArray &from, const QByteArray &to)
{
    // The line must occur exactly once, and absence or a duplicate aborts the run. With text
    // "a\r\nb\r\n", from "b" and to "c": framed is "\r\na\r\nb\r\n", the match is at 3, the
    // replacement gives "\r\na\r\nc\r\n", and mid(2) drops the added CRLF, leaving "a\r\nc\r\n".
    QByteArray framed = "\r\n" + text; // so that the first line is found too
    const QByteArray line = "\r\n" + from + "\r\n";
    const qsizetype at = framed.indexOf(line);
    if (at < 0 || framed.indexOf(line, at + 1) >= 0)
        qFatal("expected the line \"%s\" once", from.constData());
    return framed.replace(at, line.size(), "\r\n" + to + "\r\n").mid(2);
}

QString tempFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    // A failed open or a short write aborts the run, so callers always get a path to a complete
    // file.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QByteArray golden(const QString &name)
{
    const QByteArray data = readFile(QStringLiteral(QUILLMARSH_TEST_DATA "/") + name);
    // An empty file counts as missing too, since readFile returns empty for both.
    if (data.isEmpty())
        qFatal("missing test file %s", qPrintable(name));
    return data;
}

namespace {

// With QUILLMARSH_TEST_SHOTS naming a folder, a picture of each modal
// window a test answers goes there, named after the test and the window:
// what the user would have seen.
void picture(QWidget *w)
{
    // Both statics live for the whole run, so the variable is read once. The counter numbers every
    // picture across all tests, so names never collide, even for the same test and window.
    static const QString folder = qEnvironmentVariable("QUILLMARSH_TEST_SHOTS");
    if (folder.isEmpty())
        return;
    static int count = 0;
    QDir().mkpath(folder);
    const QString test = QString::fromUtf8(QTest::currentTestFunction() ? QTest::currentTestFunction() : "test");
    w->grab().save(QStringLiteral("%1/%2-%3-%4.png")
                       .arg(folder, test, w->objectName().isEmpty() ? QStringLiteral("window") : w->objectName())
                       .arg(++count));
}

// Runs `answer` on the next modal widget of kind T (named `name`, when
// given), once it is open.
template <class T>
void whenModal(std::function<void(T *)> answer, const QString &name = {})
{
    // The timer is on the heap, so it outlives the caller and deletes itself once it stops. tries
    // is shared, so the count survives copies of the lambda. 2000 tries at 5 ms give about 10
    // seconds before the run aborts.
    auto *timer = new QTimer;
    timer->setInterval(5);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, answer, name] {
        auto *w = qobject_cast<T *>(QApplication::activeModalWidget());
        if (w && (name.isEmpty() || w->objectName() == name)) {
            timer->stop();
            timer->deleteLater();
            picture(w);
            answer(w);
        } else if (++*tries > 2000) {
            timer->stop();
            timer->deleteLater();
            qFatal("the expected modal window did not open");
        }
    });
    timer->start();
}

} // namespace

namespace {

// The save dialog's file name edit, after reporting what it offers, with
// the focus in it as a user's click would leave it. Without the focus, a
// typed name would not replace the file the dialog selected in its list
// (once its folder is read), and the dialog would return that file.
QLineEdit *fileNameEdit(QFileDialog *dialog, QString *seen)
{
    // seen receives the name the dialog offered before anything is typed. The focus loop below
    // retries for up to 5 seconds.
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (seen)
        *seen = name ? name->text() : QString();
    // On a busy machine the window that opened the dialog can still be
    // the active one for a moment after the dialog reports itself active.
    const bool focused = QTest::qWaitFor(
        [dialog, name] {
            dialog->activateWindow();
            name->setFocus(Qt::MouseFocusReason);
            return name->hasFocus();
        },
        5000);
    if (!focused)
        qFatal("the save dialog's file name did not take the focus");
    return name;
}

} // namespace

void answerOpenDialog(const QString &path, QString *seen)
{
    // An open dialog is answered exactly as a save dialog, through its file name edit.
    answerSaveDialog(path, seen);
}

void answerSaveDialog(const QString &path, QString *seen)
{
    whenModal<QFileDialog>([path, seen](QFileDialog *dialog) {
        QLineEdit *name = fileNameEdit(dialog, seen);
        // An empty path rejects the dialog, as Cancel would.
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        // Return in the focused name edit accepts the dialog with that path.
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
    });
}

void cancelSaveDialog(const QString &typed, QString *seen, const QString &folder)
{
    whenModal<QFileDialog>([typed, seen, folder](QFileDialog *dialog) {
        QLineEdit *name = fileNameEdit(dialog, seen);
        if (!folder.isEmpty()) { // a folder's name and Return opens it
            name->setText(folder);
            QTest::keyClick(name, Qt::Key_Return);
        }
        // The typed text replaces whatever the edit holds just before Cancel is clicked.
        name->selectAll();
        QTest::keyClicks(name, typed);
        auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
}

void answerMessageBox(QString *title, QString *text, QString *details, QStringList *buttons)
{
    // title and text are required, while details and buttons may be null. Ampersands are stripped
    // from button labels, so "&Yes" reads "Yes".
    whenModal<QMessageBox>([title, text, details, buttons](QMessageBox *box) {
        *title = box->windowTitle();
        *text = box->text();
        if (details)
            *details = box->detailedText();
        if (buttons)
            for (const QAbstractButton *button : box->buttons())
                *buttons << button->text().remove(QLatin1Char('&'));
        box->accept();
    });
}

void answerMessageBox(QMessageBox::StandardButton button, QString *text)
{
    whenModal<QMessageBox>([button, text](QMessageBox *box) {
        *text = box->text();
        // Clicking the standard button makes the box return it, as a user's click would.
        box->button(button)->click();
    });
}

void answerMessageBox(const QString &objectName, const QString &buttonText, QString *text)
{
    // Only a box with the given objectName is answered. When no label matches, text is replaced by
    // a message naming the missing button and the box is rejected, so a comparison on text fails.
    whenModal<QMessageBox>([buttonText, text](QMessageBox *box) {
        *text = box->text() + QLatin1Char('\n') + box->informativeText();
        for (QAbstractButton *button : box->buttons()) {
            if (button->text().remove(QLatin1Char('&')) == buttonText) {
                button->click();
                return;
            }
        }
        *text = QStringLiteral("no button %1 on: %2").arg(buttonText, *text);
        box->reject();
    }, objectName);
}

void saveWithMainWindow(const QString &path)
{
    // The file must not exist beforehand, so the final isFile check proves that this save wrote
    // it. A QVERIFY failure returns from this helper only, not from the calling test function.
    QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
    answerSaveDialog(path);
    // The preview window has a Button7 of its own, so this one is taken
    // from the main window rather than looked up by name.
    Form1->Button7->setFocus();
    QTest::keyClick(Form1->Button7, Qt::Key_Space);
    QVERIFY2(QFileInfo(path).isFile(), qPrintable(QStringLiteral("%1 was not saved").arg(path)));
}

QString openWithMainWindow(const QString &path, QString *details)
{
    QString title, text;
    answerOpenDialog(path);
    // Both answers are armed before Button14 is pressed. The message box timer keeps polling until
    // a box follows the file dialog, and that box's text is returned.
    answerMessageBox(&title, &text, details);
    press(QStringLiteral("Button14"));
    return text;
}

} // namespace testkit
