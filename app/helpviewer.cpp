/*
 * Shows the program's help, an HTML file whose path is kept for the whole process by setHelpFile,
 * in one top-level window per owner widget. showHelp reuses the owner's viewer or makes one, then
 * calls load, goTo and raises the window, so the order is always load before scrolling. A file
 * that fails to open leaves an error text and is tried again on the next showHelp; once loaded,
 * the text is kept.
 */
#include "helpviewer.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {
QString &helpFilePath()
{
    // One path shared by every viewer; empty until setHelpFile is called.
    static QString path;
    return path;
}
} // namespace

void HelpViewer::setHelpFile(const QString &path)
{
    helpFilePath() = path;
}

QString HelpViewer::helpFile()
{
    return helpFilePath();
}

HelpViewer::HelpViewer(QWidget *owner)
    : QWidget(owner, Qt::Window), m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QCoreApplication::applicationName() + QStringLiteral(" Help"));
    // Closing this window does not count toward ending the application when the last window
    // closes.
    setAttribute(Qt::WA_QuitOnClose, false);
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    m_browser->setOpenLinks(true);
    m_browser->setOpenExternalLinks(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(560, 480);
}

HelpViewer *HelpViewer::showHelp(QWidget *owner, const QString &keyword)
{
    // Only direct children are searched, so each owner has its own single viewer.
    auto *viewer = owner->findChild<HelpViewer *>(QString(), Qt::FindDirectChildrenOnly);
    if (!viewer)
        viewer = new HelpViewer(owner);
    viewer->load();
    viewer->goTo(keyword);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return viewer;
}

void HelpViewer::load()
{
    // Read afresh each time the window is asked for, so that a help file
    // that was missing and has since appeared is found.
    QFile file(helpFile());
    if (!file.open(QIODevice::ReadOnly)) {
        m_loaded = false;
        m_browser->setPlainText(
            QStringLiteral("The help file could not be opened:\n\n%1\n\n%2")
                .arg(helpFile(), file.errorString()));
        return;
    }
    // Text already shown is not read again, so changes to the file after the first load are not
    // seen.
    if (m_loaded)
        return;
    m_browser->setHtml(QString::fromUtf8(file.readAll()));
    m_loaded = true;
}

void HelpViewer::goTo(const QString &keyword)
{
    // With no help loaded, the error text stays at the top.
    if (!m_loaded)
        return;
    m_browser->scrollToAnchor(keyword);
}
