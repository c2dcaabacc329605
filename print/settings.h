// The print settings file "bealltf.txt" of the program folder: one line of
// thirteen comma-separated numbers, the printing window's settings fields in
// this order:
//
//   1 vertical shift (mm)          2 horizontal shift (mm)
//   3 rows per A4 page             4 the mark character: 0 "x", 1 "*", 2 bullet
//   5-7 vertical shifts of the event blocks of slots 4-6, 7-9 and 10-12
//   8 combination grid, 9 continuation mark, 10 stake boxes: vertical shifts
//   11 combination grid, 12 continuation mark, 13 stake boxes: horizontal shifts
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace varprinto {

inline constexpr int kSettingsItems = 13;
inline QString SettingsFileName() { return QStringLiteral("bealltf.txt"); }

// One item of the file as it was read.
struct SettingsItem {
    QString text;                  // what goes into the field
    std::optional<double> number;  // the value, when the item is a number
};

// The items the file holds, up to thirteen; nullopt for those the file
// ends before.
using SettingsItems = std::array<std::optional<SettingsItem>, kSettingsItems>;

// Reads the first thirteen comma-separated items of the file's text. An
// unquoted item that is a number gives its number and the number's text
// ("060" gives "60", "-5.5" gives "-5.5"); a quoted item gives the text
// between the quotes, as does any other item.
SettingsItems ParseSettings(const QString& text);

// What start-up puts into the fields for these items.
struct SettingsFields {
    std::array<QString, kSettingsItems> text;  // index 3 (item 4) unused
    // The mark character to select (0 to 2), or nullopt: leave the selection.
    std::optional<int> markIndex;
};
// Items 1, 2 and 5 to 13 give their text (empty when missing); item 3 gives
// its text, or "60" when its number value is 0; item 4, rounded to a whole
// number (halves to even, a missing or empty item 0), selects that mark
// character when it is 0, 1 or 2.
SettingsFields FieldsFromItems(const SettingsItems& items);

// The value of a millimetre field as the print run reads it: blanks at both
// ends removed, the first comma made a point, then the leading number.
double MillimetreValue(QStringView text);

// A number in plain decimal notation: "." as the decimal point, "-" when
// negative, no exponent, no leading blank ("-5.5", "60", "0.25"). A value
// that is not finite is written as 0.
QString PlainNumber(double value);

// The file's one line with its CR LF, from the texts of the fields (index 3
// unused) and the selected mark character. The rows-per-page field (item 3)
// is read by its leading number, the others as millimetre fields.
QByteArray SettingsLine(const std::array<QString, kSettingsItems>& fields, int markIndex);

// Critical, OK, maker title: the settings could not be saved.
QString SettingsSaveFailedMessage(const QString& path);

}  // namespace varprinto
