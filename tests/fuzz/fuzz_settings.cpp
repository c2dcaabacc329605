// Fuzz target: the print settings file of the printing program
// (print/settings.h): the file read into the window's fields, the fields
// written back as the file's one line, and that line read again.
//
// Input: one byte of choices, then text.
//   bit 0-1  the mark character selected when the file leaves it (mod 3)
//   bit 2    the text is the fields themselves, thirteen texts separated by
//            "|" (as typed into the window), not a settings file
//   bit 3    the text is UTF-8, else code page 1250
#include <QRegularExpression>
#include <QStringView>

#include <cmath>
#include <optional>

#include "common/leadnum.h"
#include "common/textfile.h"
#include "print/settings.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using fuzz::Shown;
using namespace varprinto;
using Fields = std::array<QString, kSettingsItems>;

QString ShownFields(const Fields& fields) {
    QStringList list;
    for (const QString& f : fields) list << f;
    return Shown(list);
}

// The value a field is saved as: rows per page by its leading number, the
// others as millimetre fields; a value out of range as 0.
double SavedValue(const Fields& fields, int i) {
    const double v = i == 2 ? Val(fields[size_t(i)]) : MillimetreValue(fields[size_t(i)]);
    return std::isfinite(v) ? v : 0;
}

// Whether a field reads as a number beyond the range of a double.
bool AnyOutOfRange(const Fields& fields) {
    for (int i = 0; i < kSettingsItems; ++i)
        if (i != 3 && !std::isfinite(i == 2 ? Val(fields[size_t(i)]) : MillimetreValue(fields[size_t(i)]))) return true;
    return false;
}

// The file's items read one by one, as many as there are.
QStringList RawItems(const QString& text, QList<bool>* quoted) {
    QStringList items;
    ItemReader reader(text);
    while (!reader.atEnd()) {
        FUZZ_CHECK(items.size() <= text.size(), QStringLiteral("the item reader does not advance"));
        items << reader.next();
        quoted->append(reader.lastWasQuoted());
    }
    return items;
}

void CheckFieldsFromFile(const QString& text, const SettingsItems& items, const SettingsFields& fields) {
    QList<bool> quoted;
    const QStringList raw = RawItems(text, &quoted);
    for (int i = 0; i < kSettingsItems; ++i) {
        const std::optional<SettingsItem>& item = items[size_t(i)];
        FUZZ_CHECK(item.has_value() == (i < raw.size()),
                   QStringLiteral("item %1 of %2 in ").arg(i + 1).arg(raw.size()) + Shown(text));
        if (!item) continue;
        if (quoted[i] || !item->number) {
            // Text as it stands in the file.
            FUZZ_CHECK(item->text == raw[i] && (!quoted[i] || !item->number),
                       QStringLiteral("item %1: ").arg(i + 1) + Shown(item->text) + QStringLiteral(" for ") + Shown(raw[i]));
        } else if (std::isfinite(*item->number)) {
            // A number as a field shows it: fifteen significant digits.
            const double v = *item->number;
            FUZZ_CHECK(Val(raw[i]) == v, QStringLiteral("item %1: ").arg(i + 1) + Shown(raw[i]));
            const double shown = Val(item->text);
            FUZZ_CHECK(std::abs(shown - v) <= std::abs(v) * 1e-14 || (!std::isfinite(shown) && std::abs(v) > 1e308),
                       QStringLiteral("item %1: ").arg(i + 1) + Shown(item->text) + QStringLiteral(" for ") + Shown(raw[i]));
        }
    }
    FUZZ_CHECK(Val(fields.text[2]) != 0, Shown(fields.text[2]) + QStringLiteral(" rows per page from ") + Shown(text));
    for (int i = 0; i < kSettingsItems; ++i)
        if (i != 2 && i != 3)
            FUZZ_CHECK(fields.text[size_t(i)] == (items[size_t(i)] ? items[size_t(i)]->text : QString()),
                       QStringLiteral("field %1 from ").arg(i + 1) + Shown(text));
    if (fields.markIndex)
        FUZZ_CHECK(*fields.markIndex >= 0 && *fields.markIndex <= 2, QStringLiteral("mark %1").arg(*fields.markIndex));
}

// The line of the file: thirteen plain numbers, comma-separated, then CR LF.
void CheckLine(const QByteArray& line, const Fields& fields, int mark) {
    static const QRegularExpression plain(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]*[1-9])?$"));
    const QString shown = Shown(QString::fromLatin1(line)) + QStringLiteral(" from ") + ShownFields(fields);
    FUZZ_CHECK(line.endsWith("\r\n") && line.count('\r') == 1 && line.count('\n') == 1, shown);
    const QStringList values = QString::fromLatin1(line.chopped(2)).split(u',');
    FUZZ_CHECK(values.size() == kSettingsItems, shown);
    for (int i = 0; i < kSettingsItems; ++i) {
        FUZZ_CHECK(plain.match(values[i]).hasMatch(), QStringLiteral("value %1 of ").arg(i + 1) + shown);
        if (i == 3)
            FUZZ_CHECK(values[i] == QString::number(mark), shown);
        else
            FUZZ_CHECK(Val(values[i]) == SavedValue(fields, i), QStringLiteral("value %1 of ").arg(i + 1) + shown);
    }

    // Read back: the same numbers.
    const SettingsItems items = ParseSettings(QString::fromLatin1(line));
    for (int i = 0; i < kSettingsItems; ++i) {
        const std::optional<SettingsItem>& item = items[size_t(i)];
        FUZZ_CHECK(item && item->number, QStringLiteral("item %1 of ").arg(i + 1) + shown);
        const double expected = i == 3 ? mark : SavedValue(fields, i);
        FUZZ_CHECK(*item->number == expected, QStringLiteral("item %1 reads back as %2 from ").arg(i + 1).arg(*item->number) + shown);
    }
    const SettingsFields back = FieldsFromItems(items);
    FUZZ_CHECK(back.markIndex == mark, shown);

    // The fields show fifteen significant digits at most: one more round
    // trip, and the line stays as it is. A number next to the largest double
    // shows as a text past it, saved as 0 (rows per page then as 60): there
    // the line settles one round later.
    QByteArray again = SettingsLine(back.text, mark);
    SettingsFields next = FieldsFromItems(ParseSettings(QString::fromLatin1(again)));
    if (AnyOutOfRange(back.text)) {
        again = SettingsLine(next.text, mark);
        next = FieldsFromItems(ParseSettings(QString::fromLatin1(again)));
    }
    FUZZ_CHECK(SettingsLine(next.text, mark) == again,
               Shown(QString::fromLatin1(again)) + QStringLiteral(" changes on a second save; first ") + shown);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    const uint8_t choices = input.byte();
    const int defaultMark = (choices & 3) % 3;
    const QString text = fuzz::Decode(input.rest(), (choices & 8) == 0);

    if (choices & 4) {
        Fields fields;
        const QStringList typed = text.split(u'|');
        for (int i = 0; i < kSettingsItems && i < typed.size(); ++i)
            if (i != 3) fields[size_t(i)] = typed[i];
        CheckLine(SettingsLine(fields, defaultMark), fields, defaultMark);
    } else {
        const SettingsItems items = ParseSettings(text);
        const SettingsFields fields = FieldsFromItems(items);
        CheckFieldsFromFile(text, items, fields);
        const int mark = fields.markIndex.value_or(defaultMark);
        CheckLine(SettingsLine(fields.text, mark), fields.text, mark);
    }
    return 0;
}
