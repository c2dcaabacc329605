#include "print/settings.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>

#include "common/leadnum.h"
#include "common/numfmt.h"
#include "common/textfile.h"

namespace varprinto {

namespace {

// A whole item that reads as a number: digits with an optional point, an
// optional sign before and an optional exponent after.
bool IsNumberItem(const QString& item) {
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eEdD][+-]?\\d+)?$"));
    return number.match(item).hasMatch();
}

// A number as the window system writes it into a text field: the shortest
// text that reads back as the same number, with a zero before the point of
// a fraction.
QString FieldText(double value) {
    QString t = SignText(value).trimmed();
    if (t.startsWith(u'.')) t.prepend(u'0');
    if (t.startsWith(QStringLiteral("-."))) t.insert(1, u'0');
    return t;
}

}  // namespace

SettingsItems ParseSettings(const QString& text) {
    SettingsItems items;
    ItemReader reader(text);
    for (int i = 0; i < kSettingsItems && !reader.atEnd(); ++i) {
        const QString raw = reader.next();
        SettingsItem item;
        if (!reader.lastWasQuoted() && IsNumberItem(raw)) {
            item.number = Val(raw);
            item.text = FieldText(*item.number);
        } else {
            item.text = raw;
        }
        items[size_t(i)] = item;
    }
    return items;
}

SettingsFields FieldsFromItems(const SettingsItems& items) {
    SettingsFields fields;
    for (int i = 0; i < kSettingsItems; ++i)
        if (i != 3 && items[size_t(i)]) fields.text[size_t(i)] = items[size_t(i)]->text;
    if (Val(fields.text[2]) == 0) fields.text[2] = QStringLiteral("60");

    // The mark character: a number, or a text that reads whole as one.
    std::optional<double> mark = 0;
    if (const std::optional<SettingsItem>& item = items[3]) {
        const QString t = item->text.trimmed();
        if (item->number)
            mark = item->number;
        else if (t.isEmpty())
            mark = 0;
        else if (IsNumberItem(t))
            mark = Val(t);
        else
            mark.reset();
    }
    if (mark && std::isfinite(*mark)) {
        const double whole = std::nearbyint(*mark);  // halves to the even neighbour
        if (whole == 0 || whole == 1 || whole == 2) fields.markIndex = int(whole);
    }
    return fields;
}

double MillimetreValue(QStringView text) {
    QString t = text.trimmed().toString();
    const qsizetype comma = t.indexOf(u',');
    if (comma >= 0) t[comma] = u'.';
    return Val(t);
}

QString PlainNumber(double value) {
    if (!std::isfinite(value) || value == 0) return QStringLiteral("0");
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc()) return QStringLiteral("0");
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QByteArray SettingsLine(const std::array<QString, kSettingsItems>& fields, int markIndex) {
    QStringList values;
    for (int i = 0; i < kSettingsItems; ++i) {
        if (i == 3)
            values << Digits(markIndex);
        else if (i == 2)
            values << PlainNumber(Val(fields[size_t(i)]));
        else
            values << PlainNumber(MillimetreValue(fields[size_t(i)]));
    }
    return values.join(u',').toLatin1() + "\r\n";
}

QString SettingsSaveFailedMessage(const QString& path) {
    return QStringLiteral("A beállítások mentése nem sikerült!") + QChar(13) + path;
}

}  // namespace varprinto
