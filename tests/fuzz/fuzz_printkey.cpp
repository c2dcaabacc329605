// Fuzz target: the key load of the printing program (print/keyload.h): the
// lines of a key file brought into the pick layout, every row of one pick
// count, reading stopped at the first line that does not fit. The file's
// bytes kept as the reader keeps them (code page 1250 as bytes) load as
// their decoded text does.
//
// Input: the bytes of a key file (code page 1250).
#include <QStringView>

#include <optional>

#include "common/keyfile.h"
#include "common/textfile.h"
#include "print/keyload.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using fuzz::Shown;
using varprinto::KeyRead;

bool Blank(QStringView line) {
    for (const QChar c : line)
        if (c != u' ') return false;
    return true;
}

QString Described(const QStringList& lines, const KeyRead& read) {
    return Shown(lines) + QStringLiteral(" gave stop %1 at line %2, rows ").arg(int(read.stop)).arg(read.line) +
           Shown(read.rows);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    const QByteArrayView bytes = input.rest();
    const QString text = FromCp1250(bytes);
    const QStringList lines = SplitLines(text);
    const KeyRead read = varprinto::ReadKey(ItemReader(text));
    const auto what = [&] { return Described(lines, read); };

    // Read from the bytes as a file's bytes are read, and from their text.
    const KeyRead fromBytes = varprinto::ReadKey(ItemReader::fromBytes(bytes.toByteArray()));
    const KeyRead fromText = varprinto::ReadKey(ItemReader(DecodeText(bytes)));
    FUZZ_CHECK(fromBytes.stop == fromText.stop && fromBytes.line == fromText.line && fromBytes.rows == fromText.rows &&
                   fromBytes.eventsPerRow == fromText.eventsPerRow && fromBytes.message == fromText.message,
               QStringLiteral("the bytes gave stop %1 at line %2, rows ").arg(int(fromBytes.stop)).arg(fromBytes.line) +
                   Shown(fromBytes.rows) + QStringLiteral("; their text: ") + Described(TextLines(bytes), fromText));
    const qsizetype n = lines.size();

    // The rows: whole picks, each row of the first row's pick count.
    for (const QString& row : read.rows) {
        FUZZ_CHECK(!row.isEmpty() && row.size() % keyfile::kPickLength == 0, what());
        FUZZ_CHECK(keyfile::CheckRow(row, keyfile::Outcomes::LettersOrDigits).ok(), Shown(row) + QStringLiteral(" in ") + what());
        FUZZ_CHECK(keyfile::PickCount(row) == read.eventsPerRow, Shown(row) + QStringLiteral(" in ") + what());
    }

    // The first line that is not blank is the first row.
    qsizetype i = 0;
    while (i < n && Blank(lines[i])) ++i;
    if (read.stop == KeyRead::Stop::BadFormat) {
        FUZZ_CHECK(read.rows.isEmpty() && read.eventsPerRow == 0, what());
        FUZZ_CHECK(read.message == QStringLiteral("Hibás kulcsformátun !"), read.message);
        FUZZ_CHECK(read.line == (i < n ? int(i + 1) : 0), what());
        if (i < n) {
            const std::optional<QString> first = keyfile::NormaliseRow(lines[i]);
            FUZZ_CHECK(!first || first->isEmpty(), what());
        }
    } else {
        FUZZ_CHECK(i < n && !read.rows.isEmpty(), what());
        FUZZ_CHECK(read.rows.first() == keyfile::NormaliseRow(lines[i]), what());
        FUZZ_CHECK(read.eventsPerRow >= 1, what());

        // Every later line up to the stop: skipped when it keeps no character,
        // else the next row.
        const qsizetype end = read.stop == KeyRead::Stop::None ? n : read.line - 1;
        FUZZ_CHECK(end > i && end <= n, what());
        qsizetype r = 1;
        for (qsizetype l = i + 1; l < end; ++l) {
            if (keyfile::KeptText(lines[l]).isEmpty()) continue;
            FUZZ_CHECK(r < read.rows.size(), QStringLiteral("line %1 is no row: ").arg(l + 1) + what());
            FUZZ_CHECK(read.rows[r] == keyfile::NormaliseRow(lines[l]), QStringLiteral("line %1: ").arg(l + 1) + what());
            ++r;
        }
        FUZZ_CHECK(r == read.rows.size(), what());

        if (read.stop == KeyRead::Stop::None) {
            FUZZ_CHECK(read.line == 0 && read.message.isEmpty(), what());
        } else {
            // The line that stopped the load lies within the file and does not fit.
            FUZZ_CHECK(read.line >= 2 && read.line <= n, what());
            const std::optional<QString> row = keyfile::NormaliseRow(lines[read.line - 1]);
            if (read.stop == KeyRead::Stop::BadRow) {
                FUZZ_CHECK(!row, what());
                FUZZ_CHECK(read.message == varprinto::BadRowMessage(read.line), read.message);
                FUZZ_CHECK(read.message.contains(QStringLiteral(" %1. sor").arg(read.line)), read.message);
            } else {
                FUZZ_CHECK(read.stop == KeyRead::Stop::PickCount, what());
                FUZZ_CHECK(row && !row->isEmpty() && keyfile::PickCount(*row) != read.eventsPerRow, what());
                FUZZ_CHECK(read.message == QStringLiteral("Egy menetben csak azonos kötésszámú sorok nyomtathatók !"),
                           read.message);
            }
        }
    }

    // The loaded rows saved as a key file load again as the same rows.
    if (!read.rows.isEmpty()) {
        const KeyRead back = varprinto::ReadKey(ItemReader::fromBytes(keyfile::KeyFileBytes(read.rows)));
        FUZZ_CHECK(back.stop == KeyRead::Stop::None && back.rows == read.rows && back.eventsPerRow == read.eventsPerRow,
                   Shown(read.rows) + QStringLiteral(" reads back as ") + Shown(back.rows));
    }
    return 0;
}
