/*
 * Turns pasted text into offer rows and hands back the outcome as data for the caller to apply.
 * Import picks a reader by layout; both split the text with SplitPastedLines and collect the rows
 * in a local list, so the request stays unchanged. When a reader stops, it records the message
 * with the rows read so far, then sets what the list holds afterwards: an append returns to the
 * rows of the request, while a load keeps or drops the new rows depending on the check that
 * stopped it.
 */
#include "main/offer/offerimport.h"

#include <cmath>

#include "common/leadnum.h"
#include "common/numfmt.h"

namespace offer {

namespace {

constexpr QChar kCR(13);
constexpr double kMaxEventId = 99999;

QString WithLine(const QString& text, const QString& line) { return text + kCR + line; }

// The group option one above the numeric value of the last row's group; an
// empty list gives option 1. A value that is no whole number gives 0.
int GroupAfterLastRow(const QStringList& rows) {
    const double x = rows.isEmpty() ? 0.0 : Val(QStringView(rows.last()).right(2));
    const double k = x + 1;
    // The range is checked before the cast to int, and a NaN is caught because it differs from its
    // own floor. A last row ending in "*07" gives 8; one ending in "*99" gives 100, which selects
    // nothing.
    if (k != std::floor(k) || k < 1 || k > 1000) return 0;
    return int(k);
}

// A failed append: the offer list as it was, and the group after its last row.
void Restore(const ImportRequest& request, ImportResult& result) {
    result.offer = request.offer;
    result.selectGroup = GroupAfterLastRow(request.offer);
}

// A message stops the import while the offer list holds `listed`.
void StopWith(ImportResult& result, QString message, const QStringList& listed) {
    result.message = std::move(message);
    result.offerAtMessage = listed;
}

ImportResult ImportSingleOutcome(const ImportRequest& request) {
    ImportResult result;
    const bool append = request.mode == ImportMode::Append;
    // All rows of one single-outcome import share this group: with start group 3, each new line
    // gets "*03" at its end.
    const QString group = GroupText(request.startGroup);
    QStringList offer = request.offer;
    const QStringList lines = SplitPastedLines(request.text);
    offer.reserve(offer.size() + lines.size());
    for (const QString& line : lines) {
        // Six characters are read so that a sixth digit shows: "123456" exceeds the limit, while
        // "12345 " is still 12345.
        if (Val(QStringView(line).left(6)) > kMaxEventId) {
            StopWith(result, LongIdMessage(line), offer);
            // Only an append gets a group to select here. For a load selectGroup stays 0, which
            // leaves the selection alone.
            if (append)
                Restore(request, result);
            else
                result.offer = offer;  // the rows read so far stay
            return result;
        }
        offer << line + QLatin1Char('*') + group;
    }
    // An append without new lines passes this test when the list already had rows, and it then
    // completes like any other.
    if (offer.isEmpty()) return result;  // nothing to show, no message

    result.scratch = offer;
    // A single-outcome row begins with its event id, so rows that begin with H, D and V show the
    // other layout. For an append the earlier rows are tested along with the new ones.
    if (HasThreeOutcomeRows(offer)) {
        StopWith(result, ThreeOutcomeRowsMessage(append), offer);
        result.tickThreeOutcome = true;
        if (append) {
            Restore(request, result);
        } else {
            result.offer.clear();
            result.selectGroup = 1;
        }
        return result;
    }
    result.offer = std::move(offer);
    result.completed = true;
    if (request.autoGroup) result.selectGroup = request.startGroup + 1;
    return result;
}

// One event per block of lines; each block gives an H, a D and a V row.
ImportResult ImportThreeOutcome(const ImportRequest& request) {
    ImportResult result;
    const bool append = request.mode == ImportMode::Append;
    const bool sevenLine = request.layout == Layout::SevenLine;
    QStringList lines = SplitPastedLines(request.text);
    result.scratch = lines;
    result.offer = request.offer;
    if (lines.isEmpty()) return result;  // nothing to read, no message
    // A copy, not a reference: removing a line further down may move the list's storage while this
    // text is still needed for messages.
    const QString first = lines.first();
    // The three letters are looked for across the whole text, not in each block; the closing line
    // is what is checked block by block.
    if (!HasThreeOutcomeRows(lines)) {
        StopWith(result, NotThreeOutcomeMessage(first), request.offer);  // no new row yet
        return result;
    }

    QStringList offer = append ? request.offer : QStringList();
    // Three rows come from a block of at least seven lines, so half the line count is room enough
    // for whole blocks.
    offer.reserve(offer.size() + lines.size() / 2);
    const int blockLength = sevenLine ? 7 : 9;
    // k is the place of the current line in its block, from 1. g rises once per block, so the
    // three rows of an event share a group: from start group 3, the second event's rows end in
    // "*04".
    int k = 0;
    int g = request.startGroup;
    QString idPrefix, home, away;
    // Id 123, home team "Alfa", odds "12,50" and group 3 give "00123 H Alfa 12,50*03". The prefix
    // takes six characters, which puts the outcome letter seventh, inside the eight characters
    // that RowKey reads.
    auto addRow = [&](QChar outcome, const QString& name, QStringView odds) {
        QString row = idPrefix;
        row.append(outcome).append(u' ').append(name).append(u' ').append(odds);
        row.append(u'*').append(GroupText(g));
        offer << std::move(row);
    };
    const QString draw = QStringLiteral("Döntetlen");

    for (qsizetype i = 0; i < lines.size(); ++i) {
        ++k;
        const QString& line = lines.at(i);
        if (k == 1) {
            // An event id is a whole number from 0 to 99999.
            const double id = Val(line);
            if (id > kMaxEventId || id < 0 || id != std::floor(id)) {
                StopWith(result, LongIdMessage(first), offer);
                if (append)
                    Restore(request, result);
                else
                    result.offer = offer;  // the earlier blocks' rows stay
                // Stored again because bare "H" lines may have been removed since the first copy
                // was taken.
                result.scratch = lines;
                return result;
            }
            idPrefix = Format(id, u"00000") + QLatin1Char(' ');
        } else if (k == 3) {
            // A line without "-" keeps the teams of the block before.
            const qsizetype dash = line.indexOf(QLatin1Char('-'));
            // The first "-" divides the teams, so "A-B-C" gives home "A" and away "B-C".
            if (dash >= 0) {
                home = TrimBlanks(QStringView(line).left(dash));
                away = TrimBlanks(QStringView(line).mid(dash + 1));
            }
        } else if (!sevenLine) {
            switch (k) {
                // The home odds are this whole line, while the next two lines give only their last
                // five characters. Those are not trimmed: "X 1,85" gives " 1,85", which keeps the
                // odds field five wide.
                case 5: addRow(u'H', home, line); break;
                case 6: addRow(u'D', draw, QStringView(line).right(5)); break;
                case 7: addRow(u'V', away, QStringView(line).right(5)); break;
                default: break;
            }
        } else {
            switch (k) {
                case 4:
                    if (line.size() > 12) {
                        addRow(u'H', home, TrimBlanks(QStringView(line).right(5)));
                    } else {
                        // A bare "H" line: the odds stand on the next line,
                        // which takes its place in the block.
                        lines.removeAt(i);
                        // After the removal index i holds the odds line, and k stays 4, so the
                        // following line is the fifth as usual. The reference `line` must not be
                        // used from here on. If the bare "H" was the last line, no row is added
                        // and the loop ends.
                        if (i < lines.size()) addRow(u'H', home, lines.at(i));
                    }
                    break;
                case 5: addRow(u'D', draw, TrimBlanks(QStringView(line).right(5))); break;
                case 6: addRow(u'V', away, TrimBlanks(QStringView(line).right(5))); break;
                default: break;
            }
        }
        if (k == blockLength) {
            k = 0;
            ++g;
            const QChar expected = sevenLine ? u'V' : u'+';
            const QString& closing = lines.at(i);
            if (!closing.startsWith(expected)) {
                // The block's own rows are listed while the message shows.
                StopWith(result,
                         sevenLine ? BadClosingLineMessage(append, first) : NoMoreBetsLineMessage(first),
                         offer);
                // Unlike a bad id, a wrong closing line makes a load drop the rows of the earlier
                // blocks too, and numbering starts again at 1.
                if (append) {
                    Restore(request, result);
                } else {
                    result.offer.clear();
                    result.selectGroup = 1;
                }
                result.scratch = lines;
                return result;
            }
        }
    }

    // A block cut short keeps the rows it has; the next import starts with
    // the group a further block would have taken.
    result.scratch = lines;
    result.offer = std::move(offer);
    result.completed = true;
    // Two full blocks from group 5 use 05 and 06 and select 7.
    if (request.autoGroup) result.selectGroup = g;
    return result;
}

}  // namespace

QString LongIdMessage(const QString& line) {
    return WithLine(QStringLiteral("Az azonosító nem 5 jegyű!"), line);
}

QString ThreeOutcomeRowsMessage(bool append) {
    return WithLine(QStringLiteral("Ez(ek) három kimenetelű esemény(ek) (H,D,V)!"),
                    append ? QStringLiteral("Most próbálja újra a vágólap hozzáfűzést!")
                           : QStringLiteral("Most próbálja újra a vágólap betöltést!"));
}

QString NotThreeOutcomeMessage(const QString& firstLine) {
    return WithLine(QStringLiteral("Ez(ek) nem három kimenetelű esemény(ek) (H,D,V)!"), firstLine);
}

QString NoMoreBetsLineMessage(const QString& firstLine) {
    return WithLine(QStringLiteral("Nem három kimenetelű esemény (H,D,V), vagy nincs +..> lehetőség!"),
                    firstLine);
}

QString BadClosingLineMessage(bool append, const QString& firstLine) {
    return WithLine(append ? QStringLiteral("Nem három kimenetelű esemény (H,D,V), vagy van +..> lehetőség !")
                           : QStringLiteral("Nem három kimenetelű esemény (H,D,V) !"),
                    firstLine);
}

QString TrimBlanks(QStringView text) {
    // For a text of blanks alone, begin reaches end, the second loop does not run and the result
    // is empty.
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin] == u' ') ++begin;
    while (end > begin && text[end - 1] == u' ') --end;
    return text.mid(begin, end - begin).toString();
}

QString RowKey(QStringView row) { return TrimBlanks(row.left(8)); }

// Group 107 gives "07" and group 100 gives "00", so a row read back cannot tell them from 7 and 0.
QString GroupText(int group) { return Format(double(group % 100), u"00"); }

QStringList SplitPastedLines(QStringView text) {
    QStringList lines;
    QString current;
    auto endLine = [&]() {
        QString line = TrimBlanks(current);
        // Cleared before the early return below, or a dropped "B" would run into the next line.
        current.clear();
        // The block reader counts lines, so one stray empty or "B" line would shift every later
        // place in the block.
        if (line.isEmpty() || line == QLatin1String("B")) return;
        lines << std::move(line);
    };
    for (const QChar c : text) {
        switch (c.unicode()) {
            case 9: current += QLatin1Char(' '); break;
            case 13: endLine(); break;
            case 10: break;
            default: current += c; break;
        }
    }
    endLine();
    return lines;
}

bool HasThreeOutcomeRows(const QStringList& rows) {
    bool h = false, d = false, v = false;
    // Starts at 1 because in a three-outcome text the first line is an event id.
    for (qsizetype i = 1; i < rows.size() && !(h && d && v); ++i) {
        const QString& row = rows.at(i);
        // at(0) needs at least one character, and rows of an existing offer list are not filtered
        // as pasted lines are.
        if (row.isEmpty()) continue;
        switch (row.at(0).unicode()) {
            case u'H': h = true; break;
            case u'D': d = true; break;
            case u'V': v = true; break;
            default: break;
        }
    }
    return h && d && v;
}

ImportResult Import(const ImportRequest& request) {
    return request.layout == Layout::SingleOutcome ? ImportSingleOutcome(request)
                                                   : ImportThreeOutcome(request);
}

}  // namespace offer
