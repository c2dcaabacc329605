/*
 * Turns factory keys, which name events only by position, into key rows for the marked odds. A
 * description yields an event count, a re-coded entry and a file name. The file's items become
 * Patterns through ReadPatterns, IndexOutside checks their indexes against the number of marked
 * odds, and SubstituteKey then puts picks in place of indexes. The check belongs before the
 * substitution, which skips a bad index without reporting it.
 */
#include "main/keys/factorykeys.h"

#include <algorithm>
#include <cmath>

#include "common/keyfile.h"
#include "common/leadnum.h"
#include "common/numfmt.h"

namespace keys {

namespace {
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

int WholeNumber(QStringView text) {
    const double v = std::nearbyint(Val(text));
    // The range is tested before the conversion because casting a double that does not fit an int
    // is undefined. Written as a negation, the test also turns NaN into 0.
    if (!(v > -1e9 && v < 1e9)) return 0;
    return int(v);
}
}  // namespace

int DescriptionEventCount(QStringView description) { return WholeNumber(description.mid(3, 2)); }

// Swaps the first two numbers so that the event count leads: "05_12_03" gives a = 5, b = 12, c =
// 3, then "12_05" and "03", which one "_" fills up to "12_05_03".
QString RecodedEntry(QStringView description) {
    const QStringView code = description.left(8);
    const QStringView rest = description.size() > 8 ? description.mid(8) : QStringView();
    int a = 0, b = 0, c = 0;
    const qsizetype first = code.indexOf(u'_');
    const qsizetype second = first < 0 ? -1 : code.indexOf(u'_', first + 1);
    if (second >= 0) {
        a = WholeNumber(code.left(first));
        b = WholeNumber(code.mid(first + 1, second - first - 1));
        // Further "_" before the third number are skipped, so "5_12___3" still gives c = 3.
        qsizetype from = second + 1;
        while (from < code.size() && code[from] == u'_') ++from;
        c = from < code.size() ? WholeNumber(code.mid(from)) : 0;
    } else if (first >= 0) {
        // With a single "_" the numbers are cut by position: "12_34567" gives a = 12, b = 34 from
        // the two characters after it, and c = 567 from the last three.
        a = WholeNumber(code.left(first));
        b = WholeNumber(code.mid(first + 1, 2));
        c = WholeNumber(code.right(std::min<qsizetype>(3, code.size())));
    } else {
        // A code without "_" names no numbers of its own: the whole code
        // counts as the type number.
        a = WholeNumber(code);
    }
    const QString firstPart = Format(b, u"00") + u'_' + Format(a, u"00");
    QString secondPart = Format(c, u"00");
    while (firstPart.size() + secondPart.size() < 8) secondPart.prepend(u'_');
    return firstPart + secondPart + rest.toString();
}

QString FactoryKeyFileName(QStringView description) {
    const QString name = description.left(12).toString();
    // Only the first 12 characters are tested, as only they form the name. A NUL character also
    // makes the name empty, so callers must treat an empty result as a refusal.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name == QLatin1String(".") ||
        name.contains(QLatin1String("..")) || name.contains(QChar(0)))
        return {};
    return name;
}

namespace {
// Appends the indexes of a row pattern to the list.
void AppendPatternIndexes(QStringView pattern, std::vector<int>& indexes) {
    // The added 1 stands for the separator that the last index lacks: "001 014 123" has 11
    // characters and gives 12 / 4 = 3 fields. An incomplete tail is dropped, and the separators
    // themselves are not checked.
    const qsizetype n = (pattern.size() + 1) / 4;
    for (qsizetype j = 0; j < n; ++j) {
        const QStringView field = pattern.mid(j * 4, 3);
        // Three digits, as a factory key writes every index, read directly.
        if (field.size() == 3 && IsDigit(field[0]) && IsDigit(field[1]) && IsDigit(field[2])) {
            indexes.push_back((field[0].unicode() - u'0') * 100 + (field[1].unicode() - u'0') * 10 +
                              (field[2].unicode() - u'0'));
        } else {
            // A field that reads as 0 is still added, which lets IndexOutside report it.
            indexes.push_back(WholeNumber(field));
        }
    }
}
}  // namespace

std::vector<int> PatternIndexes(QStringView pattern) {
    std::vector<int> indexes;
    indexes.reserve(size_t((pattern.size() + 1) / 4));
    AppendPatternIndexes(pattern, indexes);
    return indexes;
}

Patterns::Patterns(std::initializer_list<std::initializer_list<int>> patterns) {
    for (const auto& p : patterns) add(std::span<const int>(p.begin(), p.size()));
}

void Patterns::add(std::span<const int> indexes) {
    // Patterns {1,2} and {3} are stored as indexes 1, 2, 3 with ends 2, 3. The argument must not
    // point into this object's own list, because the insertion may move it. An empty pattern is
    // kept here, unlike in ReadPatterns.
    indexes_.insert(indexes_.end(), indexes.begin(), indexes.end());
    ends_.push_back(indexes_.size());
}

Patterns ReadPatterns(ItemReader items) {
    Patterns patterns;
    while (!items.atEnd()) {
        AppendPatternIndexes(items.next(), patterns.indexes_);
        // An item without an index adds nothing, so no pattern.
        if (patterns.indexes_.size() > (patterns.ends_.empty() ? 0 : patterns.ends_.back()))
            patterns.ends_.push_back(patterns.indexes_.size());
    }
    return patterns;
}

std::optional<int> IndexOutside(const Patterns& patterns, int marked) {
    for (const std::span<const int> p : patterns)
        for (const int i : p)
            if (i < 1 || i > marked) return i;
    return std::nullopt;
}

QString EventCountMismatchMessage(int marked) {
    // SignText supplies the blank before the number, so the text ends without one.
    return QStringLiteral("A kulcs nem felel meg az esemény számnak, ami") + SignText(double(marked)) +
           QStringLiteral(" !");
}

QString BadFileNameMessage(const QString& name) {
    return QStringLiteral("Hibás kulcsfájl név:") + QChar(13) + name;
}

QString UnreadableFileMessage(const QString& name) {
    return QStringLiteral("A kulcsfájl nem olvasható:") + QChar(13) + name;
}

QString IndexOutsideMessage(const QString& name, int index, int marked) {
    // The name is appended after both numbers are filled in, so a "%1" inside a file name stays as
    // it is.
    return QStringLiteral("A kulcsfájl %1 sorszámú eseményre hivatkozik, de csak %2 esemény van kijelölve:")
               .arg(index)
               .arg(marked) +
           QChar(13) + name;
}

QString IndexNotSavedMessage(const QString& path) {
    return QStringLiteral("A kulcsleírások mentése nem sikerült!") + QChar(13) + path;
}

KeyLines SubstituteKey(const Patterns& patterns, std::span<const MarkedOdds> marked,
                       GroupCodeTable groupCodeById, const FontPadder& padder) {
    std::vector<QString> picks;
    picks.reserve(marked.size());
    // A single pick of another length switches the whole key to the text check.
    bool eightCharPicks = true;
    for (const MarkedOdds& m : marked) {
        picks.push_back(MakePick(m.eventId, m.outcome));
        eightCharPicks = eightCharPicks && picks.back().size() == 8;
    }
    // With picks of eight characters the ban check of a row compares the
    // ban-code numbers of its picks; else it reads the row text itself.
    const std::vector<int> codes = eightCharPicks ? BanCodeNumbers(picks, groupCodeById) : std::vector<int>();

    KeyLines out;
    std::vector<float> products;
    products.reserve(patterns.size());
    out.rows.reserve(qsizetype(patterns.size()));
    std::vector<int> rowCodes;
    for (const std::span<const int> p : patterns) {
        // The picks of the indexes that name a marked odds, in pattern order.
        rowCodes.clear();
        qsizetype length = 0;
        float product = 1.0f;
        for (const int i : p) {
            // For index 0 this wraps to a huge value, which is never used because i < 1 is tested
            // first.
            const size_t at = size_t(i - 1);
            if (i < 1 || at >= marked.size()) continue;
            length += picks[at].size();
            product = MultiplyOdds(product, marked[at].odds);
            if (eightCharPicks) rowCodes.push_back(codes[at]);
        }
        // Testing the codes first spares building the text of a row that is dropped.
        if (eightCharPicks && AnySame(rowCodes)) continue;
        // The characters start out unset, so the loop below must skip exactly the indexes that the
        // counting loop skipped; otherwise it would leave gaps or write past the end.
        QString row(length, Qt::Uninitialized);
        QChar* d = row.data();
        for (const int i : p) {
            const size_t at = size_t(i - 1);
            if (i < 1 || at >= marked.size()) continue;
            d = std::copy_n(picks[at].constData(), picks[at].size(), d);
        }
        if (!eightCharPicks && BanHit(row, groupCodeById)) continue;
        out.rows.append(std::move(row));
        // A product is stored only together with its row, which keeps each odds text at the
        // position of its row.
        products.push_back(product);
    }
    out.odds = OddsTexts(products, padder);
    return out;
}

}  // namespace keys
