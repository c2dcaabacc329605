// Fuzz target: the key description index (main/keys/factorykeys.h) as the
// library window reads it: line by line, each description re-coded, its
// event count read and its factory key file named; and the index written
// back and read again.
//
// Input: the bytes of the description index (code page 1250).
//
// Checks, per description: its entry is a code of "_", digits and "-" (at
// least eight characters, "_" filled in only up to eight), then the
// description's characters from the ninth on; a description of two-digit
// fields "tt_ee_nn" becomes "ee_tt_nn" with the same text, and back again;
// the event count is the number of characters 4-5; the file name is the
// first twelve characters, refused only when it would name no file of the
// library folder itself. The index, sorted and written with CR LF in code
// page 1250, reads back as the same lines.
#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include "common/textfile.h"
#include "main/keys/factorykeys.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using fuzz::Shown;

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// "tt_ee_nn": two digits, "_", two digits, "_", two digits.
bool IsTwoDigitCode(QStringView d) {
    if (d.size() < 8) return false;
    for (int i = 0; i < 8; ++i)
        if (i % 3 == 2 ? d[i] != u'_' : !IsDigit(d[i])) return false;
    return true;
}

void CheckEntry(const QString& d) {
    const QString entry = keys::RecodedEntry(d);
    const QString rest = d.mid(8);
    const QString shown = Shown(d) + QStringLiteral(" -> ") + Shown(entry);
    FUZZ_CHECK(entry.size() >= 8 && entry.endsWith(rest), shown);
    FUZZ_CHECK(keys::RecodedCode(entry) == entry.left(8), shown);

    // The code: B "_" A, then C after as many "_" as fill it to eight.
    const QStringView code = QStringView(entry).chopped(rest.size());
    FUZZ_CHECK(code.size() >= 8, shown);
    for (const QChar c : code) FUZZ_CHECK(IsDigit(c) || c == u'_' || c == u'-', shown);
    const qsizetype blanks = code.count(u'_');
    FUZZ_CHECK(blanks >= 1 && (code.size() == 8 || blanks == 1), shown);
    FUZZ_CHECK(IsDigit(code.front()) || code.front() == u'-', shown);
    FUZZ_CHECK(IsDigit(code.back()), shown);
    if (code.size() == 8) FUZZ_CHECK(entry.mid(8) == rest, shown);

    if (IsTwoDigitCode(d)) {
        const QString swapped = d.mid(3, 2) + u'_' + d.left(2) + u'_' + d.mid(6, 2) + rest;
        FUZZ_CHECK(entry == swapped, shown + QStringLiteral(", not ") + Shown(swapped));
        FUZZ_CHECK(keys::RecodedEntry(entry) == d, shown + QStringLiteral(" -> ") + Shown(keys::RecodedEntry(entry)));
        FUZZ_CHECK(keys::DescriptionEventCount(d) == d.mid(3, 2).toInt(), shown);
    }
}

void CheckEventCount(const QString& d) {
    const int count = keys::DescriptionEventCount(d);
    const QString shown = Shown(d) + QStringLiteral(" is for %1 events").arg(count);
    // Two characters read as a number: "-9" to "99".
    FUZZ_CHECK(count >= -9 && count <= 99, shown);
    if (d.size() >= 5 && IsDigit(d[3]) && IsDigit(d[4])) FUZZ_CHECK(count == d.mid(3, 2).toInt(), shown);
    if (d.size() < 4) FUZZ_CHECK(count == 0, shown);
}

void CheckFileName(const QString& d) {
    const QString name = keys::FactoryKeyFileName(d);
    const QString first = d.left(12);
    const bool outside = first.isEmpty() || first.contains(u'/') || first.contains(u'\\') ||
                         first.contains(QChar(0)) || first == QLatin1String(".") || first.contains(QLatin1String(".."));
    const QString shown = Shown(d) + QStringLiteral(" names ") + Shown(name);
    FUZZ_CHECK(name == (outside ? QString() : first), shown);
    if (name.isEmpty()) return;
    // A file of the library folder itself.
    const QString folder = QStringLiteral("/prog/") + keys::LibraryFolderName();
    const QFileInfo file(QDir::cleanPath(folder + QLatin1Char('/') + name));
    FUZZ_CHECK(file.path() == folder && file.fileName() == name, shown + QStringLiteral(" at ") + Shown(file.filePath()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    QStringList lines = SplitLines(FromCp1250(input.rest()));

    for (const QString& d : lines) {
        CheckEntry(d);
        CheckEventCount(d);
        CheckFileName(d);
    }

    // The index as written back: its lines sorted, each ended by CR LF.
    std::sort(lines.begin(), lines.end());
    QString written;
    for (const QString& line : lines) written += line + QStringLiteral("\r\n");
    const QStringList back = SplitLines(FromCp1250(ToCp1250(written)));
    FUZZ_CHECK(back == lines, Shown(lines) + QStringLiteral(" reads back as ") + Shown(back));
    return 0;
}
