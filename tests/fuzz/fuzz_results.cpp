// Fuzz target: the results-file reader (main/keys/resultsfile.h).
//
// Input: two bytes of the offer table's row count (little endian, taken
// modulo 1002, so 0 to 1001), then the bytes of a results file (code page
// 1250).
#include "common/textfile.h"
#include "main/keys/resultsfile.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

QString Shown(const std::vector<int>& rows) {
    QStringList out;
    for (const int r : rows) out << QString::number(r);
    return QLatin1Char('[') + out.join(QStringLiteral(", ")) + QLatin1Char(']');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    const int low = input.byte();
    const int offerRowCount = (low | (input.byte() << 8)) % 1002;
    const QString text = FromCp1250(input.rest());

    // Only rows of the table, each once, ascending.
    const std::vector<int> rows = keys::ResultRows(ItemReader(text), offerRowCount);
    for (size_t i = 0; i < rows.size(); ++i) {
        FUZZ_CHECK(rows[i] >= 1 && rows[i] < offerRowCount,
                   QStringLiteral("row %1 of a table of %2 rows").arg(rows[i]).arg(offerRowCount));
        FUZZ_CHECK(i == 0 || rows[i - 1] < rows[i], Shown(rows));
    }

    // What the save writes reads back as the same rows.
    const QString saved = keys::ResultsFileLines(rows).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    const std::vector<int> back = keys::ResultRows(ItemReader(saved), offerRowCount);
    FUZZ_CHECK(back == rows, Shown(rows) + QStringLiteral(" reads back as ") + Shown(back));
    return 0;
}
