/*
 * The timer starts at construction, and tell() counts from it: under 500 ms it only records the
 * value, with no window and no event processing. After that, it creates the window-modal dialog
 * and pumps events on each call, so a click on Cancel is seen. close() drops the dialog, and a
 * later tell() shows it anew.
 */
#include "shownprogress.h"

#include <QCoreApplication>
#include <QProgressDialog>

ShownProgress::ShownProgress(QWidget *parent, const QString &label, const QString &objectName, int maximum,
                             bool cancellable)
    : m_parent(parent), m_label(label), m_objectName(objectName), m_maximum(maximum), m_cancellable(cancellable)
{
    m_clock.start();
}

ShownProgress::~ShownProgress() = default;

bool ShownProgress::tell(int value)
{
    // A value of 0 keeps the last one, so keepWaiting's bare tell() leaves the bar where it was.
    if (value > 0)
        m_value = value;
    if (!m_dialog && m_clock.elapsed() >= 500)
        show();
    if (!m_dialog)
        return true;
    // With maximum 0 the range is 0..0 and the value stays 0, which is the busy bar.
    m_dialog->setValue(m_maximum ? m_value : 0);
    QCoreApplication::processEvents();
    return !m_dialog->wasCanceled();
}

void ShownProgress::setLabel(const QString &label)
{
    m_label = label;
    if (m_dialog)
        m_dialog->setLabelText(label);
}

void ShownProgress::close()
{
    m_dialog.reset();
}

void ShownProgress::show()
{
    m_dialog = std::make_unique<QProgressDialog>(m_label, m_cancellable ? QStringLiteral("Cancel") : QString(), 0,
                                                 m_maximum, m_parent);
    if (!m_cancellable)
        m_dialog->setCancelButton(nullptr);
    m_dialog->setObjectName(m_objectName);
    m_dialog->setWindowTitle(QCoreApplication::applicationName());
    m_dialog->setWindowModality(Qt::WindowModal);
    // Reaching the maximum neither resets nor hides the dialog; only close() does. No extra delay
    // applies, since the half second was already waited.
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
    m_dialog->setMinimumDuration(0);
    m_dialog->show();
}
