#pragma once

#include <QElapsedTimer>
#include <QString>

#include <memory>

#include "place.h"

class QProgressDialog;
class QWidget;

// How far a long step is (an open, a save or a listing on a host, an
// apply): nothing for the first half second, then a window-modal progress
// dialog with a Cancel button. Until it shows, no event is let through, so
// nothing else can start meanwhile.
class ShownProgress
{
public:
    // `maximum` 0 shows a busy bar; `cancellable` false shows no button.
    ShownProgress(QWidget *parent, const QString &label, const QString &objectName, int maximum = 1000,
                  bool cancellable = true);
    ~ShownProgress();
    ShownProgress(const ShownProgress &) = delete;
    ShownProgress &operator=(const ShownProgress &) = delete;

    // Shows `value` when it is time; false once the user cancelled.
    bool tell(int value = 0);
    // For a step on a place, which calls it while it waits.
    Place::KeepWaiting keepWaiting()
    {
        return [this] { return tell(); };
    }
    void setLabel(const QString &label);
    void close();

private:
    void show();

    QWidget *m_parent;
    QString m_label, m_objectName;
    int m_maximum;
    bool m_cancellable;
    int m_value = 0;
    QElapsedTimer m_clock;
    std::unique_ptr<QProgressDialog> m_dialog;
};
