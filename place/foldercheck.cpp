#include "foldercheck.h"

#include "folderfactsgathering.h"

namespace Place {

namespace {

// Rounds of gathering before what is still not known is taken as the bot
// would like it.
constexpr int RoundsAllowed = 4;

} // namespace

Outcome checkInFolder(Place &place, const QString &folder, const QByteArray &bytes, BotVersion version,
                      QList<ConfigCheck::Finding> *findings, const KeepWaiting &wait)
{
    const QString text = ConfigCheck::textOfBytes(bytes);
    FolderQuestions wanted = ConfigCheck::questionsFor(text, version);
    for (int round = 1;; ++round) {
        FolderFacts facts;
        if (const Outcome gathered = gatherFolderFacts(place, folder, wanted, text, &facts, wait); !gathered)
            return gathered;
        FolderQuestions unanswered;
        *findings = ConfigCheck::check(text, version, facts, &unanswered);
        if (unanswered.isEmpty() || round == RoundsAllowed)
            return {};
        wanted.add(unanswered);
    }
}

} // namespace Place
