#include "settingspage.h"

#include <QEvent>

#include "bottarget.h"

QWidget *SettingsPage::addSheet(const QString &name, const QString &caption)
{
    // Made inside the main window, so that its controls get the window's font
    // from the start: a sheet made on its own would lay out every caption and
    // edit in the application font first, then again in the window's when it
    // joins a tab widget. The tab widget it is added to takes it over.
    auto *sheet = new QWidget(qobject_cast<QWidget *>(parent()));
    sheet->setObjectName(name);
    sheet->setWindowTitle(caption);
    // A sheet is shown when its tab is chosen, by mouse, key or code, and
    // when the window or the Modules page shows it as the current one.
    sheet->installEventFilter(this);
    m_sheets.append(sheet);
    return sheet;
}

void SettingsPage::ensureBuilt()
{
    if (m_built)
        return;
    m_built = true;
    for (QWidget *sheet : std::as_const(m_sheets))
        sheet->removeEventFilter(this);
    build();
    formShow();
    // The defaults are captured as the page stands for the first version;
    // then it turns to the target, which no user can have lost values in.
    emit built();
    if (target() != BotVersion::Eggdrop18) {
        QStringList lost;
        retarget(BotVersion::Eggdrop18, target(), lost);
    }
}

BotVersion SettingsPage::target() const
{
    return m_target ? m_target->value() : BotVersion::Eggdrop18;
}

void SettingsPage::retarget(BotVersion, BotVersion, QStringList &)
{
}

void SettingsPage::write(LineWriter &w)
{
    ensureBuilt();
    emitSection(w);
}

void SettingsPage::read(SectionReader &r)
{
    ensureBuilt();
    readSection(r);
}

bool SettingsPage::eventFilter(QObject *watched, QEvent *event)
{
    // Built as the sheet is shown, before the window paints it. The sheet
    // is on screen by then: its layout shows the controls it is given at
    // the next turn of the event loop, before any paint.
    if (event->type() == QEvent::Show)
        ensureBuilt();
    return QObject::eventFilter(watched, event);
}
