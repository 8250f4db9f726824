/*
 * Helpers for pages turning their controls between bot versions. They enable controls meant for
 * one version only, show a control's value as a user reads it, and add a line to lost for each
 * changed value the new version will not write.
 */
#include "targetchange.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include "sectionreader.h"

namespace TargetChange {

QString botName(BotVersion version)
{
    return QStringLiteral("Eggdrop ") + versionNumber(version);
}

void enableFor(BotVersion target, BotVersion only, std::initializer_list<QWidget *> controls)
{
    // Each control is enabled exactly when the target is its version, and disabled otherwise.
    for (QWidget *w : controls)
        w->setEnabled(target == only);
}

QString shown(const QWidget *control)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(control))
        return QLatin1Char('"') + edit->text() + QLatin1Char('"');
    if (const auto *box = qobject_cast<const QAbstractButton *>(control))
        return box->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
    if (const auto *combo = qobject_cast<const QComboBox *>(control))
        return combo->currentText();
    return {};
}

namespace {
// With no defaults, and for widgets other than line edits, buttons and combo boxes, a value counts
// as default, so nothing is reported.
bool isDefault(const ControlDefaults *defaults, const QWidget *control)
{
    if (!defaults)
        return true;
    if (const auto *edit = qobject_cast<const QLineEdit *>(control))
        return edit->text() == defaults->text(edit);
    if (const auto *box = qobject_cast<const QAbstractButton *>(control))
        return box->isChecked() == defaults->checked(box);
    if (const auto *combo = qobject_cast<const QComboBox *>(control))
        return combo->currentIndex() == defaults->index(combo);
    return true;
}
} // namespace

void notWritten(const ControlDefaults *defaults, BotVersion to, std::initializer_list<Value> values,
                QStringList &lost)
{
    for (const Value &v : values) {
        // A value still at its default is not reported, since losing it changes nothing.
        if (isDefault(defaults, v.control))
            continue;
        QString line = QStringLiteral("%1: %2 is not written for %3")
                           .arg(QLatin1String(v.caption), shown(v.control), botName(to));
        // An empty setting name adds no clause naming the missing setting.
        if (*v.setting)
            line += QStringLiteral(", which has no ") + QLatin1String(v.setting);
        lost.append(line);
    }
}

} // namespace TargetChange
