#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "botversion.h"
#include "configcheck.h"
#include "place.h"

// The check of a file in the bot's folder at its place: the check first
// learns from the text's plain commands which paths of the folder it needs
// (a cheap pass), their facts are gathered there in one run
// (place/folderfactsgathering.*), then the check decides from them. Should
// it need more than was foretold (a path built from a variable), that is
// gathered too and the check runs again.
namespace Place {

Outcome checkInFolder(Place &place, const QString &folder, const QByteArray &bytes, BotVersion version,
                      QList<ConfigCheck::Finding> *findings, const KeepWaiting &wait = {});

} // namespace Place
