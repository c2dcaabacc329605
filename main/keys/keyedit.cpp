/*
 * Filters a finished key by odds or extends its rows with fixed picks, without enumerating
 * combinations again; both functions build new lists in the old order and leave their input
 * untouched.
 */
#include "main/keys/keyedit.h"

#include "common/leadnum.h"

namespace keys {

KeyLines TrimByOdds(const KeyLines& key, double lower, double upper) {
    KeyLines kept;
    kept.rows.reserve(key.rows.size());
    kept.odds.reserve(key.odds.size());
    for (qsizetype i = 0; i < key.odds.size(); ++i) {
        const double v = Val(key.odds.at(i));
        // Written as two rejections, so a text equal to either bound stays: with bounds 2 and 5,
        // "2.00" and "5.00" are kept.
        if (v < lower || v > upper) continue;
        if (i < key.rows.size()) kept.rows.append(key.rows.at(i));
        kept.odds.append(key.odds.at(i));
    }
    for (qsizetype i = key.odds.size(); i < key.rows.size(); ++i) kept.rows.append(key.rows.at(i));
    return kept;
}

KeyLines AppendFixedPicks(const KeyLines& key, std::span<const FixedPick> fixed,
                          GroupCodeTable groupCodeById, const FontPadder& padder) {
    QString tail;
    std::vector<double> fixedOdds;
    fixedOdds.reserve(fixed.size());
    for (const FixedPick& f : fixed) {
        tail += MakePick(f.eventId, f.outcome);
        fixedOdds.push_back(Val(f.oddsText));
    }

    KeyLines out;
    // Fixed picks that clash among themselves leave no row.
    if (BanHit(tail, groupCodeById)) return out;

    const qsizetype n = key.rows.size();
    std::vector<float> products;
    products.reserve(size_t(n));
    out.rows.reserve(n);
    QString row;
    for (qsizetype i = 0; i < n; ++i) {
        row = key.rows.at(i);
        row += tail;
        // Tests the whole extended row, so a clash already inside the key row, possible after the
        // neighbour check, drops it too.
        if (BanHit(row, groupCodeById)) continue;
        // Rounding in the text carries over: 1.996 shown as "2.00", times 1.50, gives 3.00.
        float product = i < key.odds.size() ? float(Val(key.odds.at(i))) : 0.0f;
        for (const double o : fixedOdds) product = MultiplyOdds(product, o);
        out.rows.append(row);
        products.push_back(product);
    }
    out.odds = OddsTexts(products, padder);
    return out;
}

}  // namespace keys
