// Changes to a built key: Min-Max trimming and appending the fixed picks.
// Plain functions over the key rows and their odds texts (line i of the one
// belongs to line i of the other); the main window reads its lists, calls
// them and puts the result back in one pass.
#pragma once

#include <QString>
#include <QStringList>

#include <span>

#include "main/keys/keyengine.h"

namespace keys {

// Key rows and their odds texts, line by line.
struct KeyLines {
    QStringList rows;
    QStringList odds;
};

// Min-Max trimming: the lines whose odds text, read as a leading number (the
// product as shown, with two decimals), lies from lower to upper, both
// included, in their order. Lower above upper is the caller's to refuse.
// Each odds text out of bounds takes the key row of its line along; key rows
// past the last odds text stay, and an odds text past the last key row goes
// alone.
KeyLines TrimByOdds(const KeyLines& key, double lower, double upper);

// A fixed pick as the fixed-pick table shows it.
struct FixedPick {
    QString eventId;   // column "Azonos."
    QString outcome;   // column "Er."
    QString oddsText;  // column "Odds"
};

// The message when every row would clash with the fixed picks (critical,
// OK, maker title); the key then stays as it was.
inline QString AllRowsClashMessage() {
    return QStringLiteral("A fixek hozzáadásával minden kulcssor kötéstiltásba kerülne!") + QChar(13) +
           QStringLiteral("A kulcs nem változott.");
}

// Appends the picks of the fixed picks, in their order, to every key row.
// The odds product of an extended row starts from the value of the row's
// odds text (0 for a row past the last odds text) and is multiplied by the
// value of each fixed pick's odds text;
// its odds text is formatted "0.00" and padded to ten digits. A row that
// then holds two picks of one ban group (the combination-ban check over all
// its picks) is dropped; the others keep their order.
KeyLines AppendFixedPicks(const KeyLines& key, std::span<const FixedPick> fixed,
                          GroupCodeTable groupCodeById, const FontPadder& padder);

}  // namespace keys
