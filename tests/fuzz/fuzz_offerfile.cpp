// Fuzz target: the offer file that "Vissza tölt" reads and "Mentés" writes,
// and the offer editor's text (main/offer/offerfile.h): OfferFileRows,
// GroupOptionOfLastRow, OfferFileBytes, EditorText and EditorRows.
//
// Input: one byte of choices, then the bytes.
//   choices bit 0  how the bytes become the rows that are saved and edited:
//                  0 code page 1250 (a file), 1 UTF-8 (typed or pasted)
//   choices bit 1  0 the rows are the lines of that text; 1 only an LF ends
//                  a row, so a row may hold a CR
// The bytes are read as an offer file in every case.
#include <QStringList>
#include <QStringView>

#include <optional>

#include "common/textfile.h"
#include "main/offer/offerfile.h"
#include "main/offer/offerimport.h"
#include "platform/system.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using fuzz::Shown;

bool HasLineEnd(const QString& s) { return s.contains(u'\r') || s.contains(u'\n'); }

// An offer file's rows: one per line, none holding a line end; joined with LF
// they give the file's text (code page 1250, or as a byte-order mark says)
// with each line end as LF and a last one left off.
void CheckFileRows(QByteArrayView bytes) {
    const QString text = DecodeText(bytes);
    const QStringList rows = offer::OfferFileRows(bytes);
    for (const QString& row : rows) FUZZ_CHECK(!HasLineEnd(row), Shown(row) + QStringLiteral(" from ") + Shown(text));
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    if (normal.endsWith(u'\n')) normal.chop(1);
    FUZZ_CHECK(rows.join(u'\n') == normal, Shown(rows) + QStringLiteral(" from ") + Shown(text));
    FUZZ_CHECK(rows.isEmpty() == text.isEmpty(), Shown(rows) + QStringLiteral(" from ") + Shown(text));
}

// The option after a row: 0 to 19 or none; two digits at the end give their
// number when it is below 20; a last-but-one character that cannot begin a
// number gives 0.
void CheckGroupOption(const QString& row) {
    const std::optional<int> option = offer::GroupOptionOfLastRow(row);
    FUZZ_CHECK(!option || (*option >= 0 && *option <= 19),
               QStringLiteral("option %1 after ").arg(*option) + Shown(row));
    const QString tail = row.right(2);
    if (tail.size() == 2 && tail[0].isDigit() && tail[1].isDigit() && tail[0].unicode() < 128 &&
        tail[1].unicode() < 128) {
        const int n = tail.toInt();
        FUZZ_CHECK(option == (n <= 19 ? std::optional<int>(n) : std::nullopt),
                   QStringLiteral("option %1 after ").arg(option ? *option : -1) + Shown(row));
    }
    if (!tail.isEmpty() && !QStringLiteral("0123456789+-. \t").contains(tail[0]))
        FUZZ_CHECK(option == 0, QStringLiteral("option %1 after ").arg(option ? *option : -1) + Shown(row));
}

// A saved list read back: the rows that are not empty, as the code page
// keeps them, when no row holds a line end, whatever its first characters.
// The file is in the code page, unless those bytes would read back as UTF-8
// or UTF-16: then in UTF-8 after a UTF-8 mark.
void CheckSaveAndReload(const QStringList& rows) {
    const QByteArray bytes = offer::OfferFileBytes(rows);
    QByteArray codePage;
    QStringList kept;
    bool lineEnds = false;
    for (const QString& row : rows) {
        if (row.isEmpty()) continue;
        codePage += ToCp1250(row) + "\r\n";
        kept << FromCp1250(ToCp1250(row));
        lineEnds = lineEnds || HasLineEnd(row);
    }
    FUZZ_CHECK(bytes == codePage || bytes == "\xEF\xBB\xBF" + FromCp1250(codePage).toUtf8(),
               QStringLiteral("%1 bytes written for ").arg(bytes.size()) + Shown(rows));
    if (lineEnds) return;
    const QStringList back = offer::OfferFileRows(bytes);
    FUZZ_CHECK(back == kept, Shown(back) + QStringLiteral(" read back from ") + Shown(rows));
}

bool IsHeaderRow(const QString& trimmed) {
    return trimmed.startsWith(QStringLiteral("Ügyfél")) || trimmed.startsWith(QStringLiteral("SORSZÁM")) ||
           trimmed.startsWith(QStringLiteral("Minimális"));
}

// The editor's rows: never empty, without blanks at the ends, without tab or
// line end.
void CheckEditorRows(const QStringList& rows, const QString& from) {
    for (const QString& row : rows) {
        FUZZ_CHECK(!row.isEmpty() && row == offer::TrimBlanks(row),
                   Shown(row) + QStringLiteral(" from ") + Shown(from));
        FUZZ_CHECK(!row.contains(u'\t') && !HasLineEnd(row), Shown(row) + QStringLiteral(" from ") + Shown(from));
    }
}

// The editor opened on a list and closed with "Kész" unedited: its text goes
// through the text box (LF) and back (CR LF); the list keeps each row that is
// not empty and not a header row once its blanks at the ends are gone, with
// tabs as blanks and then without blanks at the ends; every other character
// (a no-break space too) stays.
void CheckEditorRoundTrip(const QStringList& list) {
    QStringList expected;
    bool lineEnds = false;
    for (const QString& row : list) {
        lineEnds = lineEnds || HasLineEnd(row);
        const QString t = offer::TrimBlanks(row);
        if (t.isEmpty() || IsHeaderRow(t)) continue;
        const QString r = offer::TrimBlanks(QString(t).replace(u'\t', u' '));
        if (!r.isEmpty()) expected << r;
    }
    const QString text = offer::EditorText(list);
    const QStringList rows = offer::EditorRows(vplat::WithCrLf(vplat::WithLf(text)));
    CheckEditorRows(rows, text);
    if (!lineEnds) FUZZ_CHECK(rows == expected, Shown(rows) + QStringLiteral(" back from ") + Shown(list));
    // Rows the editor gave come back the same, less header rows.
    QStringList again;
    for (const QString& row : rows)
        if (!IsHeaderRow(row)) again << row;
    FUZZ_CHECK(offer::EditorRows(offer::EditorText(rows)) == again, Shown(rows));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const uint8_t choices = in.byte();
    const QByteArrayView bytes = in.rest();

    CheckFileRows(bytes);
    const QStringList fileRows = offer::OfferFileRows(bytes);
    if (!fileRows.isEmpty()) CheckGroupOption(fileRows.back());

    const QString text = fuzz::Decode(bytes, (choices & 1) == 0);
    const QStringList rows = (choices & 2) ? text.split(u'\n') : SplitLines(text);
    for (const QString& row : rows) CheckGroupOption(row);
    CheckSaveAndReload(rows);

    CheckEditorRows(offer::EditorRows(vplat::WithCrLf(text)), text);
    CheckEditorRows(offer::EditorRows(text), text);
    CheckEditorRoundTrip(rows);
    CheckEditorRoundTrip(fileRows);
    return 0;
}
