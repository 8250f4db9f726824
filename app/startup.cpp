#include "startup.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QIconEngine>

#include "Unit1.h"
#include "Unit2.h"
#include "helpviewer.h"
#include "sshquestion.h"
#include "linewriter.h"
#include "pagelist.h"

TForm1 *Form1 = nullptr;
TForm2 *Form2 = nullptr;

QString applicationTitle()
{
    return QStringLiteral("Quillmarsh");
}

namespace {

// The program's icon, compiled in as PNGs at the sizes window managers ask
// for most (an SVG would need Qt's SVG plugin). QIcon::addFile decodes its
// files at once, which costs start-up a millisecond; this engine reads them
// the first time a window system asks for a picture, which the offscreen
// platform never does.
class WindowIconEngine : public QIconEngine
{
public:
    QIconEngine *clone() const override { return new WindowIconEngine; }
    QString key() const override { return QStringLiteral("quillmarsh-window-icon"); }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (int size : kSizes)
            sizes.append(QSize(size, size));
        return sizes;
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

private:
    static constexpr int kSizes[] = {16, 32, 48, 128};

    const QIcon &icon()
    {
        if (m_icon.isNull()) {
            for (int size : kSizes)
                m_icon.addFile(QStringLiteral(":/icons/quillmarsh-%1.png").arg(size),
                               QSize(size, size));
        }
        return m_icon;
    }

    QIcon m_icon;
};

} // namespace

void createWindows(const QString &helpFile)
{
    QApplication::setApplicationName(applicationTitle());
    QGuiApplication::setDesktopFileName(QStringLiteral("quillmarsh"));
    QGuiApplication::setWindowIcon(QIcon(new WindowIconEngine));
    const QDir programFolder(QCoreApplication::applicationDirPath());
    HelpViewer::setHelpFile(QDir::cleanPath(programFolder.absoluteFilePath(helpFile)));
    // The two windows know each other only through what is handed over
    // here: the preview gets the generator over the pages and the opened
    // file, the main window gets the preview.
    Form1 = new TForm1(applicationTitle());
    Form2 = new TForm2([pages = Form1->settingsPages()](LineWriter &w) { writeFile(pages, w); },
                       Form1->opened(), Form1->botTarget(), Form1);
    Form1->setPreview(Form2);
    // What ssh asks (a passphrase, a new host's key) is asked in a dialog.
    SshQuestion::install(Form1);
}

void showMainWindow(const QString &file)
{
    Form1->show();
    if (!file.isEmpty())
        QMetaObject::invokeMethod(Form1, [file] { Form1->openFile(file); }, Qt::QueuedConnection);
}

void destroyWindows()
{
    delete Form1; // takes the preview window with it
    Form1 = nullptr;
    Form2 = nullptr;
}
