// Fuzz target: reading copied offer rows (offer::Import), then Convert on what
// a completed import leaves.
//
// Input: one byte of choices, one byte for the start group, then the text.
//   choices bit 0-1  layout: 0 single outcome, 1 nine-line, 2 seven-line blocks
//                    (3 single outcome too)
//           bit 2    append to an offer list instead of a load
//           bit 3    no automatic group selection
//           bit 4    the text bytes are code page 1250 (else UTF-8)
//           bit 5    Convert afterwards reads odds with "," (else ".")
//   start group      1 + byte % 20, as the group options offer
// For an append, the text before the first NUL byte is the offer list it
// appends to (one row a line), the rest the clipboard text.
#include "main/offer/convert.h"
#include "main/offer/offerimport.h"
#include "tests/fuzz/convert_checks.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using fuzz::Shown;

bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Five digits, a blank, H, D or V and a blank.
bool StartsWithIdAndOutcome(const QString& row) {
    if (row.size() < 8) return false;
    for (int i = 0; i < 5; ++i)
        if (!IsAsciiDigit(row.at(i))) return false;
    return row.at(5) == u' ' && (row.at(6) == u'H' || row.at(6) == u'D' || row.at(6) == u'V') && row.at(7) == u' ';
}

bool IsTwoDigitGroup(const QString& row) {
    const qsizetype n = row.size();
    return n >= 3 && row.at(n - 3) == u'*' && IsAsciiDigit(row.at(n - 2)) && IsAsciiDigit(row.at(n - 1));
}

void CheckPastedLines(const QStringList& lines, const QString& text) {
    for (const QString& line : lines) {
        FUZZ_CHECK(!line.isEmpty() && line != QLatin1String("B"), Shown(line) + QStringLiteral(" from ") + Shown(text));
        FUZZ_CHECK(!line.contains(u'\r') && !line.contains(u'\n') && !line.contains(u'\t'),
                   Shown(line) + QStringLiteral(" from ") + Shown(text));
        FUZZ_CHECK(line.front() != u' ' && line.back() != u' ', Shown(line) + QStringLiteral(" from ") + Shown(text));
    }
}

void CheckImport(const offer::ImportRequest& q, const offer::ImportResult& r) {
    const bool append = q.mode == offer::ImportMode::Append;
    const auto where = [&] {
        return QStringLiteral(" (layout %1, %2, start group %3; text ")
                   .arg(int(q.layout))
                   .arg(append ? QStringLiteral("append") : QStringLiteral("load"))
                   .arg(q.startGroup) +
               Shown(q.text) + QStringLiteral(", offer ") + Shown(q.offer) + QLatin1Char(')');
    };

    FUZZ_CHECK(!(r.completed && !r.message.isEmpty()), QStringLiteral("completed with a message") + where());
    if (!r.message.isEmpty())
        FUZZ_CHECK(r.offerAtMessage.has_value(), QStringLiteral("a message without the list it shows over") + where());
    if (r.offerAtMessage && append)
        FUZZ_CHECK(r.offerAtMessage->mid(0, q.offer.size()) == q.offer,
                   QStringLiteral("the list under the message lost the earlier rows: ") + Shown(*r.offerAtMessage) + where());

    // A failed append gives back the rows the list had; a completed one
    // keeps them in front of the new rows.
    if (append && !r.completed)
        FUZZ_CHECK(r.offer == q.offer, QStringLiteral("failed append left ") + Shown(r.offer) + where());
    if (!r.completed) return;
    const QStringList before = append ? q.offer : QStringList();
    FUZZ_CHECK(r.offer.mid(0, before.size()) == before,
               QStringLiteral("completed import lost the earlier rows: ") + Shown(r.offer) + where());
    const QStringList added = r.offer.mid(before.size());

    const QString firstGroup = offer::GroupText(q.startGroup);
    if (q.layout == offer::Layout::SingleOutcome) {
        // One row for each pasted line: the line, "*" and the start group.
        const QStringList lines = offer::SplitPastedLines(q.text);
        FUZZ_CHECK(added.size() == lines.size(),
                   QStringLiteral("%1 rows from %2 lines").arg(added.size()).arg(lines.size()) + where());
        for (qsizetype i = 0; i < added.size(); ++i)
            FUZZ_CHECK(added.at(i) == lines.at(i) + QLatin1Char('*') + firstGroup, Shown(added.at(i)) + where());
        if (q.autoGroup) FUZZ_CHECK(r.selectGroup == q.startGroup + 1, QStringLiteral("selects %1").arg(r.selectGroup) + where());
        return;
    }

    // Three-outcome blocks: each row is a five-digit event id, a blank, H, D
    // or V and the text, "*" and the block's group; the first block takes the
    // start group and each next block the one after it (past 99 the field
    // keeps the last two digits).
    int previous = -1;
    for (const QString& row : added) {
        FUZZ_CHECK(StartsWithIdAndOutcome(row), QStringLiteral("row ") + Shown(row) + where());
        FUZZ_CHECK(IsTwoDigitGroup(row), QStringLiteral("group field of ") + Shown(row) + where());
        const int group = row.right(2).toInt();
        if (previous < 0)
            FUZZ_CHECK(row.right(2) == firstGroup, QStringLiteral("first row ") + Shown(row) + where());
        else
            FUZZ_CHECK(group == previous || group == (previous + 1) % 100,
                       QStringLiteral("group %1 after %2").arg(group).arg(previous) + where());
        previous = group;
    }
    if (q.autoGroup && !added.isEmpty())
        FUZZ_CHECK(r.selectGroup % 100 == (previous + 1) % 100 || r.selectGroup % 100 == previous,
                   QStringLiteral("selects %1 after group %2").arg(r.selectGroup).arg(previous) + where());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const uint8_t choices = in.byte();
    const int startGroup = 1 + in.byte() % 20;
    const QByteArrayView bytes = in.rest();
    const bool codePage = choices & 0x10;

    offer::ImportRequest q;
    q.layout = (choices & 3) == 1   ? offer::Layout::NineLine
               : (choices & 3) == 2 ? offer::Layout::SevenLine
                                    : offer::Layout::SingleOutcome;
    q.mode = (choices & 4) ? offer::ImportMode::Append : offer::ImportMode::Load;
    q.autoGroup = !(choices & 8);
    q.startGroup = startGroup;
    const qsizetype nul = bytes.indexOf('\0');
    if (q.mode == offer::ImportMode::Append && nul >= 0) {
        q.offer = SplitLines(fuzz::Decode(bytes.first(nul), codePage));
        q.text = fuzz::Decode(bytes.sliced(nul + 1), codePage);
    } else {
        q.text = fuzz::Decode(bytes, codePage);
    }

    CheckPastedLines(offer::SplitPastedLines(q.text), q.text);
    const offer::ImportResult r = offer::Import(q);
    CheckImport(q, r);

    // What the user does next: Convert the list, with either decimal separator.
    if (r.completed) {
        const QString separator = (choices & 0x20) ? QStringLiteral(",") : QStringLiteral(".");
        fuzz::CheckConvert(r.offer, separator, offer::ConvertOffer(r.offer, separator));
    }
    return 0;
}
