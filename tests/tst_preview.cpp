// The preview window and saving: what is shown, what is kept, what is
// written, byte for byte.
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextCursor>

#include "Unit1.h"
#include "Unit2.h"
#include "saveroutine.h"
#include "startup.h"
#include "testkit.h"

using namespace testkit;

namespace {

// Encodes the memo's current document with SaveRoutine::fileBytes, so tests can compare the
// preview text with a saved file byte for byte.
QByteArray memoBytes()
{
    return SaveRoutine::fileBytes(Form2->Memo1->document());
}

// The text goes on the system clipboard and Ctrl+V goes to the focused widget, so it passes
// through the widget's own paste handling rather than a setter. The clipboard still holds the text
// afterwards.
void paste(QWidget *w, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    w->setFocus();
    QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
}

// Inserts at the very start of the memo, ahead of the generated first line, so callers can find
// their edit with startsWith.
void editMemo(const QString &text)
{
    Form2->Memo1->moveCursor(QTextCursor::Start);
    typeChars(Form2->Memo1, text);
}

// The dialog's answer is set up first and the click then opens the dialog. An empty path stands
// for cancelling, as mainSaveRegeneratesEvenWhenCancelled uses it. When offered is given, it
// receives the name the dialog showed.
void saveFromPreview(const QString &path, QString *offered = nullptr)
{
    answerSaveDialog(path, offered);
    QTest::mouseClick(Form2->Button7, Qt::LeftButton);
}

// The main window's Button7 regenerates the preview text even when the dialog is cancelled, as
// mainSaveRegeneratesEvenWhenCancelled asserts.
void saveFromMain(const QString &path, QString *offered = nullptr)
{
    answerSaveDialog(path, offered);
    QTest::mouseClick(Form1->Button7, Qt::LeftButton);
}

// One of the two windows that save: the main window or the preview.
struct Saver
{
    // False drives Form1's save button. True first clicks Button12 to open the preview and then
    // saves from Form2.
    bool fromPreview;
    // Clicking Button12 before every preview save keeps the memo's edits when the preview is
    // already open, since that click only raises it (previewButtonOnAnOpenPreviewOnlyRaisesIt).
    void save(const QString &path, QString *offered = nullptr) const
    {
        if (!fromPreview)
            return saveFromMain(path, offered);
        QTest::mouseClick(Form1->Button12, Qt::LeftButton);
        saveFromPreview(path, offered);
    }
    // Sets up a cancel carrying typed, and folder when one is given, then clicks the chosen
    // window's save button; offered gets the name the dialog showed.
    void typeAndCancel(const QString &typed, QString *offered, const QString &folder = {}) const
    {
        cancelSaveDialog(typed, offered, folder);
        if (fromPreview)
            QTest::mouseClick(Form1->Button12, Qt::LeftButton);
        QTest::mouseClick(fromPreview ? Form2->Button7 : Form1->Button7, Qt::LeftButton);
    }
};

} // namespace

// Registers Saver so it can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Saver)

class PreviewTest : public QObject
{
    Q_OBJECT
private:
    // One folder lives for the whole test object, so files written by one test are still there in
    // later ones. Tests that need a clean folder make their own.
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

private slots:
    // Runs before each test function. Each test gets a freshly started application, so window
    // state, memo text and remembered dialog names do not carry over.
    void init()
    {
        QVERIFY(dir.isValid());
        startApp();
    }
    void cleanup() { stopApp(); }

    // The memo is empty before the first preview, so its text must come from generating when
    // Button12 is clicked. The checks pin CRLF line ends and a trailing blank line.
    void previewShowsTheFileForTheCurrentSettings()
    {
        QVERIFY(!Form2->isVisible());
        QVERIFY(Form2->Memo1->document()->isEmpty());
        type("Edit2", "Botty");
        QTest::mouseClick(Form1->Button12, Qt::LeftButton);
        QVERIFY(Form2->isVisible());
        QCOMPARE(Form2->windowTitle(), "Preview Eggdrop Config File ! ! !");
        QVERIFY(memoBytes().contains("\r\nset username \"Botty\"\r\n"));
        QCOMPARE(memoBytes(), generate());
        QVERIFY(memoBytes().startsWith("#!/path/to/executable/eggdrop\r\n\r\n### BASIC SETTINGS ###\r\n"));
        QVERIFY(memoBytes().endsWith("\r\n\r\n"));
    }

    void editsAreSavedFromThePreview()
    {
        QTest::mouseClick(Form1->Button12, Qt::LeftButton);
        editMemo("# mine\n");
        saveFromPreview(path("edited.conf"));
        const QByteArray saved = readFile(path("edited.conf"));
        QVERIFY(saved.startsWith("# mine\r\n#!/path/to/executable/eggdrop\r\n"));
        QCOMPARE(saved, memoBytes());
    }

    // Closing the preview throws away memo edits. The reopened memo holds freshly generated text
    // with the new username.
    void reopeningThePreviewRegenerates()
    {
        QTest::mouseClick(Form1->Button12, Qt::LeftButton);
        editMemo("# mine\n");
        Form2->close();
        QVERIFY(!Form2->isVisible());
        type("Edit2", "Later");
        QTest::mouseClick(Form1->Button12, Qt::LeftButton);
        QVERIFY(!memoBytes().contains("# mine"));
        QVERIFY(memoBytes().contains("set username \"Later\""));
    }

    // In contrast to the test above, Button12 on an open preview keeps the edited text and the
    // username it had before Edit2 changed.
    void previewButtonOnAnOpenPreviewOnlyRaisesIt()
    {
        QTest::mouseClick(Form1->Button12, Qt::LeftButton);
        editMemo("# mine\n");
        type("Edit2", "Later");
        QTest::mouseClick(Form1->Button12, Qt::LeftButton);
        QVERIFY(Form2->isVisible());
        QVERIFY(memoBytes().startsWith("# mine\r\n"));
        QVERIFY(memoBytes().contains("set username \"Lamest\""));
    }

    // Saving from the main window, even when cancelled, overwrites memo edits with generated text
    // and leaves the preview open.
    void mainSaveRegeneratesEvenWhenCancelled()
    {
        QTest::mouseClick(Form1->Button12, Qt::LeftButton);
        editMemo("# mine\n");
        saveFromMain(QString()); // cancel
        QCOMPARE(memoBytes(), generate());
        QVERIFY(!memoBytes().contains("# mine"));
        QVERIFY(Form2->isVisible());
    }

    // The exact comparison fails if any of the old 100000 bytes remain past the new content, so
    // the old file must be truncated. A main-window save does not show the preview.
    void mainSaveWritesTheGeneratedFileOverAnOldOne()
    {
        QFile old(path("bot.conf"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x'));
        old.close();
        saveFromMain(path("bot.conf"));
        QCOMPARE(readFile(path("bot.conf")), generate());
        QVERIFY(!Form2->isVisible());
    }

    // Deleting everything leaves an empty document. The file must still be created, and no line
    // ending may be added to an empty memo.
    void anEmptiedMemoSavesZeroBytes()
    {
        QTest::mouseClick(Form1->Button12, Qt::LeftButton);
        Form2->Memo1->selectAll();
        QTest::keyClick(Form2->Memo1, Qt::Key_Delete);
        saveFromPreview(path("empty.conf"));
        QVERIFY(QFile::exists(path("empty.conf")));
        QCOMPARE(readFile(path("empty.conf")).size(), 0);
    }

    // Worked case: "one\n\ntwo" and "one\n\ntwo\n" both give the same 12 bytes
    // "one\r\n\r\ntwo\r\n". An unended last line gets a CRLF, but a final break is not doubled.
    void theLastLineIsEndedWhetherOrNotTheMemoEndsWithABreak()
    {
        QTest::mouseClick(Form1->Button12, Qt::LeftButton);
        Form2->Memo1->setPlainText("one\n\ntwo");
        QCOMPARE(memoBytes(), QByteArray("one\r\n\r\ntwo\r\n"));
        Form2->Memo1->setPlainText("one\n\ntwo\n");
        QCOMPARE(memoBytes(), QByteArray("one\r\n\r\ntwo\r\n"));
        Form2->Memo1->setPlainText("one\n\n");
        QCOMPARE(memoBytes(), QByteArray("one\r\n\r\n"));
    }

    // The first save from a dialog offers an empty name. The next offers the bare file name last
    // saved from that same dialog. The two windows hold distinct dialog objects that share one
    // objectName.
    void eachDialogRemembersItsOwnLastName()
    {
        QString offered;
        saveFromMain(path("main.conf"), &offered);
        QCOMPARE(offered, QString());
        saveFromMain(path("main.conf"), &offered);
        QCOMPARE(offered, "main.conf");

        QTest::mouseClick(Form1->Button12, Qt::LeftButton);
        saveFromPreview(path("preview.conf"), &offered);
        QCOMPARE(offered, QString());
        saveFromPreview(path("preview.conf"), &offered);
        QCOMPARE(offered, "preview.conf");
        saveFromMain(path("main.conf"), &offered);
        QCOMPARE(offered, "main.conf");
        QVERIFY(Form1->SaveDialog1 && Form2->SaveDialog1 && Form1->SaveDialog1 != Form2->SaveDialog1);
        QCOMPARE(Form1->SaveDialog1->objectName(), "SaveDialog1");
        QCOMPARE(Form2->SaveDialog1->objectName(), "SaveDialog1");
    }

    // Each row runs one window's dialog and uses the opposite window as other.
    void aCancelledNameIsForgotten_data()
    {
        QTest::addColumn<Saver>("saver");
        QTest::addColumn<Saver>("other");
        QTest::newRow("main window") << Saver{false} << Saver{true};
        QTest::newRow("preview") << Saver{true} << Saver{false};
    }

    void aCancelledNameIsForgotten()
    {
        QFETCH(Saver, saver);
        QFETCH(Saver, other);
        // The local dir and path shadow the member ones, so every data row starts in an empty
        // folder.
        QTemporaryDir dir;
        const auto path = [&dir](const char *name) { return dir.filePath(QString::fromLatin1(name)); };
        QString offered;
        // Cancelling twice shows that a name typed and then cancelled is never offered back.
        saver.typeAndCancel("never.conf", &offered);
        QCOMPARE(offered, QString());
        saver.typeAndCancel("never.conf", &offered);
        QCOMPARE(offered, QString()); // empty as on first use
        saver.save(path("chosen.conf"), &offered);
        QCOMPARE(offered, QString());
        QVERIFY(QFile::exists(path("chosen.conf")));
        QVERIFY(!QFile::exists(path("never.conf")));

        // After a real save, later cancels keep offering chosen.conf, even after browsing to
        // another folder.
        saver.typeAndCancel("never.conf", &offered);
        QCOMPARE(offered, "chosen.conf");
        QVERIFY(QDir(dir.path()).mkdir("elsewhere"));
        saver.typeAndCancel("never.conf", &offered, path("elsewhere"));
        QCOMPARE(offered, "chosen.conf");
        // the other window's dialog neither offers nor forgets this one's names
        other.typeAndCancel("other.conf", &offered);
        QCOMPARE(offered, QString());
        // A bare name lands in dir because the dialog offers chosen.conf, whose folder is dir; the
        // exists check asserts this.
        saver.save("second.conf", &offered); // in the folder of the name offered
        QCOMPARE(offered, "chosen.conf");
        QVERIFY(QFile::exists(path("second.conf")));
        other.save(path("third.conf"), &offered);
        QCOMPARE(offered, QString());
        saver.save(path("second.conf"), &offered);
        QCOMPARE(offered, "second.conf");
        QVERIFY(!QFile::exists(path("never.conf")));
        QVERIFY(!QFile::exists(path("other.conf")));
    }

    // Saving as "eggdrop" must give a file named exactly that: the dialog has no default suffix
    // and at most one name filter.
    void noExtensionIsAddedAndAllFilesAreListed()
    {
        saveFromMain(path("eggdrop"));
        QVERIFY(QFile::exists(path("eggdrop")));
        QCOMPARE(Form1->SaveDialog1->defaultSuffix(), QString());
        QVERIFY(Form1->SaveDialog1->nameFilters().size() <= 1);
        // the platform's own dialog where its theme has one
        QVERIFY(!Form1->SaveDialog1->testOption(QFileDialog::DontUseNativeDialog));
    }

    void everyCharacterSurvivesTheRoundTrip()
    {
        // typed into an edit: a no-break space, a line separator, letters
        // beyond Latin-1; pasted: a tab
        const QString typed = QStringLiteral("a\u00a0b\u2028c \u00e9\u65e5");
        QLineEdit *user = edit("Edit2");
        showPageOf(user);
        user->clear();
        typeChars(user, typed);
        // The tab is pasted because a Tab key in a QLineEdit moves focus instead of inserting a
        // character.
        paste(user, QStringLiteral("\t!"));
        QCOMPARE(user->text(), typed + "\t!");

        QTest::mouseClick(Form1->Button12, Qt::LeftButton);
        // The expected line is the UTF-8 of the whole edit text inside quotes, ended by CRLF.
        const QByteArray line = "set username \"" + (typed + "\t!").toUtf8() + "\"\r\n";
        QVERIFY(memoBytes().contains(line));
        // and typed into the memo itself
        Form2->Memo1->moveCursor(QTextCursor::End);
        typeChars(Form2->Memo1, QStringLiteral("x\u00a0y\u2028z"));
        Form2->Memo1->setFocus();
        // In the memo, the Tab key inserts a tab character, which the expected ending includes.
        QTest::keyClick(Form2->Memo1, Qt::Key_Tab);
        saveFromPreview(path("chars.conf"));
        const QByteArray saved = readFile(path("chars.conf"));
        QVERIFY(saved.contains(line));
        QVERIFY(saved.endsWith("\r\n\r\n" + QStringLiteral("x\u00a0y\u2028z\t").toUtf8() + "\r\n"));
    }

    void aSingleLineEditHoldsNoLineBreak_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("expected");
        // Each break becomes one blank. CR LF counts as a single break, so "one\r\ntwo\r\n" gives
        // "one two " with one trailing blank, and two LFs give two blanks.
        QTest::newRow("LF") << "one\ntwo" << "one two";
        QTest::newRow("CR LF is one break") << "one\r\ntwo\r\n" << "one two ";
        QTest::newRow("CR") << "one\rtwo" << "one two";
        QTest::newRow("paragraph separator") << "one\u2029two" << "one two";
        QTest::newRow("two breaks, two blanks") << "one\n\ntwo" << "one  two";
        QTest::newRow("tabs and blanks untouched") << " \tone  " << " \tone  ";
    }

    void aSingleLineEditHoldsNoLineBreak()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, expected);
        QLineEdit *e = edit("Edit3");
        showPageOf(e);
        // With everything selected, the paste replaces the whole text, and the result feeds the
        // "set admin" line.
        e->selectAll();
        paste(e, pasted);
        QCOMPARE(e->text(), expected);
        QVERIFY(generate().contains("\r\nset admin \"" + expected.toUtf8() + "\"\r\n"));
        e->setText(pasted); // a program setting it is held to the same rule
        QCOMPARE(e->text(), expected);
    }

    // Pins the window frame: 552 by 440, always on top, no maximize button, not modal, and a memo
    // that is editable and spans the width to within one pixel.
    void thePreviewWindowFrame()
    {
        QTest::mouseClick(Form1->Button12, Qt::LeftButton);
        QCOMPARE(Form2->size(), QSize(552, 440));
        QVERIFY(Form2->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!(Form2->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!Form2->isModal());
        QCOMPARE(Form2->Button7->text(), "Save Config File ! ! !");
        QVERIFY(Form2->Memo1->width() >= Form2->width() - 1);
        QVERIFY(!Form2->Memo1->isReadOnly());
    }
};

QTEST_MAIN(PreviewTest)
#include "tst_preview.moc"
