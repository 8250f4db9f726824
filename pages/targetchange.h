#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>

#include "botversion.h"

class ControlDefaults;
class QWidget;

// What the pages do with their controls when the bot the file is written
// for changes: the controls only one version has are enabled while it is
// the target, and what the new version does not take is said, one line
// each, in the message the Basic Settings page shows.
namespace TargetChange {

// "Eggdrop 1.10": the version as the message names it.
QString botName(BotVersion version);

// Enables the controls while `only` is the target, disables them otherwise.
// A disabled control keeps its value, which is not written then.
void enableFor(BotVersion target, BotVersion only, std::initializer_list<QWidget *> controls);

// A control's value as the message shows it: an edit's text in quotes, a
// box's on or off, a list's item.
QString shown(const QWidget *control);

// One value the new target does not write. `setting` names what the bot
// lacks ("quick-logs", "wire module"); empty when the bot has it but the
// file for it is written without (a form the other version has instead).
struct Value
{
    const QWidget *control;
    const char *caption;
    const char *setting = "";
};

// A line for each value that differs from its control's default (a value
// the user chose or a file set): "Quick Logs: on is not written for
// Eggdrop 1.10, which has no quick-logs". Values at their default are not
// the user's, and go unsaid.
void notWritten(const ControlDefaults *defaults, BotVersion to, std::initializer_list<Value> values,
                QStringList &lost);

} // namespace TargetChange
