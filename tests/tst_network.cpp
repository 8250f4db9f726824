// Starting from a network: the Server page offers the servers (and the
// SASL login) of a network the user chooses, changes nothing until the
// offer is taken, offers nothing when the program sets the network, and
// asks before it replaces a list the user filled.
#include <QApplication>
#include <QComboBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "Unit1.h"
#include "startup.h"
#include "testkit.h"

using namespace testkit;

namespace {

enum Networks110 { EFnet110 = 0, DALnet110 = 3, Libera110 = 4, Twitch110 = 8 };
enum Networks18 { EFnet18 = 0, IRCnet18 = 1, DALnet18 = 3 };

QPushButton *offer() { return button("NetworkOffer"); }

// The rows of the servers list.
QList<QStringList> servers()
{
    QTableWidget *g = grid("StringGrid4");
    QList<QStringList> rows;
    for (int row = 1; row < g->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < 3; ++column)
            cells.append(g->item(row, column) ? g->item(row, column)->text() : QString());
        rows.append(cells);
    }
    return rows;
}

} // namespace

class NetworkTest : public QObject
{
    Q_OBJECT
private slots:
    void init() { startApp(); }
    void cleanup() { stopApp(); }

    // Libera for Eggdrop 1.10: chosen, it changes the net type alone; the
    // offer taken, its TLS server and the SASL login with the bot's nick.
    void liberaForEggdrop110()
    {
        chooseBotVersion(1);
        type("Edit63", "MyBot");
        QVERIFY(!offer()->isVisible());
        const QByteArray before = generate();
        chooseItem("ComboBox1", Libera110);
        QVERIFY(offer()->isVisible());
        QVERIFY(offer()->text().contains("Libera"));
        QVERIFY(offer()->toolTip().contains("https://libera.chat/guides/connect"));
        // Beside the network type, on its page, with room for both.
        QWidget *sheet = find("TabSheet9");
        auto *combo = control<QComboBox>("ComboBox1");
        const QRect button(offer()->mapTo(sheet, QPoint()), offer()->size());
        const QRect choice(combo->mapTo(sheet, QPoint()), combo->size());
        QVERIFY(sheet->rect().contains(button));
        QVERIFY(!button.intersects(choice));
        QVERIFY(offer()->width() >= offer()->sizeHint().width());
        QVERIFY(combo->width() >= combo->minimumSizeHint().width());
        QCOMPARE(generate(), withLine(before, "set net-type \"EFnet\"", "set net-type \"Libera\""));

        press("NetworkOffer");
        QVERIFY(!offer()->isVisible());
        const QByteArray file = generate();
        QVERIFY(file.contains("\r\nserver add irc.libera.chat +6697\r\n"));
        QVERIFY(file.contains("\r\nset sasl 1\r\n"));
        QVERIFY(file.contains("\r\nset sasl-mechanism 0\r\n"));
        QVERIFY(file.contains("\r\nset sasl-username \"MyBot\"\r\n"));
    }

    // Eggdrop 1.8 names DALnet by its number; its servers go into the list
    // with 1.8's "host:+port" for TLS. No SASL: 1.8 has none.
    void dalnetForEggdrop18()
    {
        chooseItem("ComboBox1", DALnet18);
        QVERIFY(offer()->isVisible());
        QVERIFY(!offer()->text().contains("SASL"));
        press("NetworkOffer");
        QCOMPARE(servers(), QList<QStringList>({{"irc.dal.net", "+6697", ""}}));
        QVERIFY(section(generate(), "set servers {", "").startsWith("set servers {\r\n    irc.dal.net:+6697\r\n}"));
    }

    // A network with no servers known offers nothing; choosing one after a
    // known one takes the offer away.
    void noOfferForAnUnknownNetwork()
    {
        chooseItem("ComboBox1", IRCnet18);
        QVERIFY(!offer()->isVisible());
        chooseBotVersion(1);
        chooseItem("ComboBox1", Twitch110);
        QVERIFY(offer()->isVisible());
        chooseItem("ComboBox1", EFnet110);
        QVERIFY(!offer()->isVisible());
    }

    // The program setting the network offers nothing: a switch of version,
    // an open.
    void theProgramsChangeOffersNothing()
    {
        chooseItem("ComboBox1", DALnet18);
        QVERIFY(offer()->isVisible());
        chooseBotVersion(1);
        QCOMPARE(control<QComboBox>("ComboBox1")->currentText(), "DALnet");
        QVERIFY(!offer()->isVisible());

        chooseItem("ComboBox1", Libera110);
        QTemporaryDir dir;
        const QString path = dir.filePath("libera.conf");
        saveWithMainWindow(path);
        stopApp();
        startApp();
        showPageOf(find("ComboBox1"));
        openWithMainWindow(path);
        QCOMPARE(control<QComboBox>("ComboBox1")->currentText(), "Libera");
        QVERIFY(!offer()->isVisible());
        QVERIFY(servers().value(0).value(0).isEmpty());
    }

    // A list the user filled is replaced only when they say so; the SASL
    // login is turned on either way, an account the user typed kept.
    void aFilledListIsReplacedOnlyWhenAsked()
    {
        chooseBotVersion(1);
        addServer("irc.example.net", "6667");
        type("Edit162", "myaccount");
        chooseItem("ComboBox1", Libera110);
        QString text;
        answerMessageBox(QMessageBox::No, &text);
        press("NetworkOffer");
        QVERIFY2(text.contains("Replace the 1 servers in the list with Libera's?"), qPrintable(text));
        QCOMPARE(servers(), QList<QStringList>({{"irc.example.net", "6667", ""}}));
        QVERIFY(box("CheckBox190")->isChecked());
        QCOMPARE(edit("Edit162")->text(), "myaccount");

        chooseItem("ComboBox1", DALnet110);
        chooseItem("ComboBox1", Libera110);
        answerMessageBox(QMessageBox::Yes, &text);
        press("NetworkOffer");
        QCOMPARE(servers(), QList<QStringList>({{"irc.libera.chat", "+6697", ""}}));
    }
};

QTEST_MAIN(NetworkTest)
#include "tst_network.moc"
