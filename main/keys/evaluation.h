// The evaluation of a key against the results: the result marks of the
// offer table and the fixed picks, which count as won. Plain functions over
// the key rows, their odds texts and the result picks; the main window reads
// its table and lists into them and shows what they return.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <span>
#include <vector>

namespace keys {

// The first seven characters of a pick, as a result: the event id and the
// outcome code right-aligned in two characters, cut or filled with blanks to
// seven characters. A key row's pick wins when these seven characters are
// among the results.
inline constexpr int kResultPickLength = 7;
QString ResultPick(QStringView eventId, QStringView outcome);

// Messages of the evaluation (critical icon, OK button, maker title).
inline QString NoResultMarkMessage() { return QStringLiteral("Nincs EREDMÉNY kijelölve !"); }
// Two result marks in one ban group: names the result pick and the group
// text of the row at which the group got its second mark.
QString GroupTwiceMessage(const QString& resultPick, const QString& groupText);

// A result-marked row of the offer table, in table order.
struct ResultRow {
    QString eventId;    // column "Azonos."
    QString outcome;    // column "Er."
    QString groupText;  // column "Cs."
};

// The first row, in table order, whose ban group already had a result mark:
// its index in `rows`, or nothing when every group has one mark at most.
// Groups are compared by the whole-number value of their text.
std::optional<size_t> SecondResultInGroup(std::span<const ResultRow> rows);

// The winning rows of a key: those of one pick or more whose every pick
// (its first seven characters) is among the results.
struct Evaluation {
    QStringList rows;  // the winning key rows, in key order
    QStringList odds;  // their odds texts, unchanged
    float sum = 0;     // the odds texts' values added up in single precision
};
Evaluation Evaluate(const QStringList& keyRows, const QStringList& oddsTexts, const QSet<QString>& results);

}  // namespace keys
