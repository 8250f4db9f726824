#pragma once

#include <QByteArray>
#include <QString>

#include "folderfacts.h"
#include "place.h"

// The facts of the bot's folder that the check asks for (bot/folderfacts.h),
// gathered in one run of one POSIX sh script at the folder's place: the
// same script here and on a host. Every name and every byte it reads
// comes back in hex, so that any byte in a name or a line arrives as it is.
namespace Place {

// A script that takes `steps` in the bot's folder: `sh -c SCRIPT sh FOLDER`,
// FOLDER absolute or, on a host, "~/..." from the login's home. Where
// FOLDER is no folder it prints "nofolder" and ends.
QByteArray inFolderScript(const QByteArray &steps);

// The script: `sh -c SCRIPT sh FOLDER`, the questions on its standard input.
QByteArray folderFactsScript();

// What the script is told on its standard input: the sizes a file that
// holds `text` may have (when the questions want that file), then each
// path with what is needed of it.
QByteArray folderFactsInput(const FolderQuestions &questions, const QString &text);

// The script's output read into `facts`, for the same questions and text;
// false when it is not whole.
bool readFolderFacts(const QByteArray &output, const FolderQuestions &questions, const QString &text,
                     FolderFacts *facts);

// Answers `questions` of the folder `folder` at `place` in one run; `text`
// is the text checked, for the file in the folder that holds it.
Outcome gatherFolderFacts(Place &place, const QString &folder, const FolderQuestions &questions,
                          const QString &text, FolderFacts *facts, const KeepWaiting &wait = {});

} // namespace Place
