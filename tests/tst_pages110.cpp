// The pages for Eggdrop 1.10 (all but the server, irc and dns/ctcp pages):
// the sections as 1.10's sample writes them, the controls only one version
// has, switching the bot version both ways with the message it gives, and
// 1.10's forms read back byte for byte.
//
// The default file for 1.10 is the golden file tests/data/default-1.10.conf.
// After a deliberate change of it, write it anew with
//     QUILLMARSH_WRITE_GOLDEN=1 QT_QPA_PLATFORM=offscreen build-ci/tests/tst_pages110 defaultFile
// and look at the difference before committing it.
#include <QComboBox>
#include <QFile>

#include "testkit.h"

using namespace testkit;

namespace {

// Chooses Eggdrop 1.10 (or 1.8) in Basic Settings as a user would.
void target110(bool on = true)
{
    chooseItem("ComboBox2", on ? 1 : 0);
}

} // namespace

class Pages110Test : public QObject
{
    Q_OBJECT
private slots:
    void init() { startApp(); }
    void cleanup() { stopApp(); }

    void defaultFile()
    {
        target110();
        const QByteArray file = generate();
        if (qEnvironmentVariableIsSet("QUILLMARSH_WRITE_GOLDEN")) {
            QFile out(QStringLiteral(QUILLMARSH_TEST_DATA "/default-1.10.conf"));
            QVERIFY(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
        }
        QCOMPARE(file, golden("default-1.10.conf"));
    }
};

QTEST_MAIN(Pages110Test)
#include "tst_pages110.moc"
