#pragma once

#include "botversion.h"

class OpenedFile;
class QPlainTextEdit;
class QWidget;

// Apply to Bot, for both windows: the memo's bytes, as a save would write
// them, go over the opened file, and the bot that runs that file reads
// them; only when it will run on (see place/apply.h). What happened is
// shown in one message box: the bot took the file, or why nothing was
// sent, or that it stopped and its old file is back.
namespace ApplyRoutine {

void applyMemo(QWidget *window, const QPlainTextEdit *memo, OpenedFile *opened, BotVersion version);

} // namespace ApplyRoutine
