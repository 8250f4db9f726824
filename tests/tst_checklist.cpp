// The preview's list of what the bot will make of the file: its entries,
// their order and marks, choosing one, following edits, and saving as
// before whatever it says.
#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>

#include "Unit1.h"
#include "Unit2.h"
#include "botkit.h"
#include "configcheck.h"
#include "saveroutine.h"
#include "startup.h"
#include "testkit.h"

using namespace testkit;

namespace {

void openPreview()
{
    QTest::mouseClick(Form1->Button12, Qt::LeftButton);
    QVERIFY(Form2->isVisible());
}

QStringList entries()
{
    QStringList out;
    for (int i = 0; i < Form2->ListBox1->count(); ++i)
        out << Form2->ListBox1->item(i)->text();
    return out;
}

// Waits for the list to show what the memo holds now.
void waitForCheck()
{
    const QString expected =
        ConfigCheck::check(Form2->Memo1->toPlainText()).isEmpty()
            ? ConfigCheck::allClear()
            : QStringLiteral("Line %1:").arg(ConfigCheck::check(Form2->Memo1->toPlainText()).first().line);
    QTRY_VERIFY_WITH_TIMEOUT(Form2->ListBox1->count() > 0
                                 && Form2->ListBox1->item(0)->text().startsWith(expected),
                             5000);
}

void typeIntoMemoAtLine(int line, const QString &text)
{
    QTextCursor cursor(Form2->Memo1->document()->findBlockByNumber(line - 1));
    Form2->Memo1->setTextCursor(cursor);
    Form2->Memo1->setFocus();
    // Key by key; QTest::keyClicks knows no key for some of these characters.
    for (QChar c : text) {
        if (c == QLatin1Char('\n'))
            QTest::keyClick(Form2->Memo1, Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, Form2->Memo1, Qt::Key_unknown, QString(c), {});
    }
}

bool sameIcon(const QIcon &a, QStyle::StandardPixmap b)
{
    return a.pixmap(16).toImage() == Form2->style()->standardIcon(b).pixmap(16).toImage();
}

} // namespace

class CheckListTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { startApp(); }
    void cleanup() { stopApp(); }

    void theDefaultsListTheBotsReasonsMarkedAsErrors()
    {
        openPreview();
        waitForCheck();
        const QStringList shown = entries();
        QCOMPARE(shown.size(), 2);
        QVERIFY(shown[0].startsWith("Line 130: ") && shown[0].contains("encryption"));
        QVERIFY(shown[1].startsWith("Line 196: ") && shown[1].contains("no server"));
        for (int i = 0; i < 2; ++i) {
            QListWidgetItem *item = Form2->ListBox1->item(i);
            QVERIFY(sameIcon(item->icon(), QStyle::SP_MessageBoxCritical));
            QVERIFY(item->data(Qt::AccessibleTextRole).toString().startsWith("Error: Line "));
        }
    }

    void aWorkingSetupSaysTheBotShouldStart()
    {
        botkit::typicalSetup();
        openPreview();
        waitForCheck();
        QCOMPARE(entries(), QStringList{ConfigCheck::allClear()});
    }

    // Errors first, then warnings, each in the order of the lines.
    void errorsComeBeforeWarnings()
    {
        botkit::typicalSetup();
        // Two listens on one port: a warning, early in the file.
        press("RadioButton2");
        type("Edit29", "3333");
        type("Edit30", "3333");
        openPreview();
        typeIntoMemoAtLine(400, QStringLiteral("set nosuch [nosuch]\n"));
        waitForCheck();
        const QStringList shown = entries();
        QCOMPARE(shown.size(), 2);
        QVERIFY2(shown[0].startsWith("Line 400: ") && shown[0].contains("invalid command name"),
                 qPrintable(shown.join('\n')));
        QVERIFY(sameIcon(Form2->ListBox1->item(0)->icon(), QStyle::SP_MessageBoxCritical));
        QVERIFY2(shown[1].contains("3333"), qPrintable(shown[1]));
        QVERIFY(sameIcon(Form2->ListBox1->item(1)->icon(), QStyle::SP_MessageBoxWarning));
        QVERIFY(Form2->ListBox1->item(1)->data(Qt::AccessibleTextRole).toString().startsWith("Warning: "));
    }

    void choosingAnEntryPutsTheCursorOnItsLine()
    {
        openPreview();
        waitForCheck();
        Form2->Memo1->moveCursor(QTextCursor::End);
        for (int row : {1, 0}) {
            QListWidgetItem *item = Form2->ListBox1->item(row);
            const int line = item->text().section(' ', 1, 1).chopped(1).toInt();
            QTest::mouseClick(Form2->ListBox1->viewport(), Qt::LeftButton, {},
                              Form2->ListBox1->visualItemRect(item).center());
            QCOMPARE(Form2->Memo1->textCursor().blockNumber() + 1, line);
            // and the line is in view
            const QRect lineRect = Form2->Memo1->cursorRect();
            QVERIFY(Form2->Memo1->viewport()->rect().contains(lineRect.center()));
        }
    }

    // The list follows typing, once typing pauses, hand edits included.
    void theListFollowsEdits()
    {
        botkit::typicalSetup();
        openPreview();
        waitForCheck();
        const QString original = Form2->Memo1->toPlainText();
        typeIntoMemoAtLine(5, QStringLiteral("set admin \"a\"b\"\n"));
        waitForCheck();
        QVERIFY(entries().first().startsWith("Line 5: extra characters after close-quote"));
        for (int keys = 0; keys < 50 && Form2->Memo1->toPlainText() != original; ++keys)
            QTest::keyClick(Form2->Memo1, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Form2->Memo1->toPlainText(), original);
        waitForCheck();
        QCOMPARE(entries(), QStringList{ConfigCheck::allClear()});
    }

    // The text is checked against the bot chosen on Basic Settings, and
    // again when another is chosen while the preview is open.
    void theListFollowsTheBotVersion()
    {
        botkit::typicalSetup();
        openPreview();
        waitForCheck();
        const int last = Form2->Memo1->blockCount();
        const QString onLast = QStringLiteral("Line %1: ").arg(last);
        typeIntoMemoAtLine(last, QStringLiteral("set net-type \"Libera\"\n"));
        waitForCheck();
        QVERIFY2(entries().first().startsWith(onLast), qPrintable(entries().join('\n')));
        // Whatever a switch has to say is answered, as a user would.
        QTimer answer;
        answer.setInterval(5);
        connect(&answer, &QTimer::timeout, [] {
            if (QWidget *box = QApplication::activeModalWidget())
                box->close();
        });
        answer.start();
        chooseItem("ComboBox2", 1);
        // 1.10 takes the name; what it says of the rest are warnings.
        QStringList said;
        for (const ConfigCheck::Finding &f :
             ConfigCheck::check(Form2->Memo1->toPlainText(), BotVersion::Eggdrop110)) {
            QCOMPARE(f.severity, ConfigCheck::Finding::Severity::Warning);
            said << QStringLiteral("Line %1: %2").arg(f.line).arg(f.message);
        }
        QTRY_COMPARE_WITH_TIMEOUT(entries(), said.isEmpty() ? QStringList{ConfigCheck::allClear()} : said,
                                  5000);
        chooseItem("ComboBox2", 0);
        QTRY_VERIFY_WITH_TIMEOUT(entries().first().startsWith(onLast), 5000);
    }

    // A channel setting in a form the bot refuses is an error at its line,
    // in the bot's own words, in the preview as on the command line (where
    // tests/bot/tst_botrun compares it with each bot).
    void channelSettingsTheBotRefusesAreErrors_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("said"); // the start of the entry after "Line N: "
        QTest::newRow("a word in a flood value")
            << "channel add #eggtest { flood-deop 4:D }" << "values must be integers >= 0: 4:D";
        QTest::newRow("a flood value that is no pair")
            << "channel add #eggtest { flood-deop 53:75:86 }" << "flood value must be in X:Y format: 53:75:86";
        QTest::newRow("an option the bot lacks")
            << "channel add #eggtest { +nosuch }" << "illegal channel option: +nosuch";
        QTest::newRow("a channel not added") << "channel set #other +bitch" << "no such channel record";
    }

    void channelSettingsTheBotRefusesAreErrors()
    {
        QFETCH(QString, line);
        QFETCH(QString, said);
        botkit::typicalSetup();
        openPreview();
        waitForCheck();
        const int last = Form2->Memo1->blockCount();
        typeIntoMemoAtLine(last, line + QLatin1Char('\n'));
        waitForCheck();
        const QString expected = QStringLiteral("Line %1: %2").arg(last).arg(said);
        QVERIFY2(entries().first().startsWith(expected), qPrintable(entries().join('\n')));
    }

    // Typing is not slowed: no check runs between two keys.
    void typingRunsNoCheckUntilItPauses()
    {
        openPreview();
        waitForCheck();
        Form2->ListBox1->clear();
        typeIntoMemoAtLine(3, QStringLiteral("set a 1\n"));
        QCOMPARE(Form2->ListBox1->count(), 0);
        waitForCheck();
    }

    // Whatever the list says, both saves write what they always wrote.
    void savingIsUnaffected()
    {
        openPreview();
        typeIntoMemoAtLine(5, QStringLiteral("set admin \"a\"b\"\n"));
        waitForCheck();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("broken.conf"));
        answerSaveDialog(path);
        QTest::mouseClick(Form2->Button7, Qt::LeftButton);
        QCOMPARE(readFile(path), SaveRoutine::fileBytes(Form2->Memo1->document()));
        QVERIFY(readFile(path).contains("set admin \"a\"b\"\r\n"));

        const QString mainPath = dir.filePath(QStringLiteral("main.conf"));
        testkit::saveWithMainWindow(mainPath);
        QCOMPARE(readFile(mainPath), golden("default.conf"));
    }

    void theListSitsUnderTheMemoInsideTheWindow()
    {
        openPreview();
        QCOMPARE(Form2->ListBox1->objectName(), "ListBox1");
        const QRect list = Form2->ListBox1->geometry();
        QVERIFY(list.top() >= Form2->Memo1->geometry().bottom());
        QVERIFY(list.bottom() < Form2->Button7->geometry().top());
        QVERIFY(Form2->rect().contains(list));
    }
};

QTEST_MAIN(CheckListTest)
#include "tst_checklist.moc"
