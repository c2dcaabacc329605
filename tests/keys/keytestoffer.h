// Marked odds for key tests, with the ban-group codes by event id that a
// Convert of the same rows would leave, and an independent, plain reference
// of the key rows each type lists.
#pragma once

#include <QString>
#include <QStringList>

#include <cmath>
#include <functional>
#include <vector>

#include "common/leadnum.h"
#include "main/keys/keyengine.h"

class KeyTestOffer {
public:
    KeyTestOffer() : codes_(100000) {}

    // A marked odds. Its group text also becomes the ban-group code of its
    // event id; a later row of the same event overwrites it, as in Convert.
    KeyTestOffer& add(const QString& id, const QString& outcome, double odds, const QString& group) {
        marks_.push_back({id, outcome, odds, group});
        const double v = std::nearbyint(Val(id));
        if (v >= 0 && v <= 99999) codes_[std::size_t(v)] = group;
        return *this;
    }
    // A marked odds with the event id 10000 + i, outcome "H", odds 1.5.
    KeyTestOffer& addNumbered(int i, const QString& group) {
        return add(QString::number(10000 + i), QStringLiteral("H"), 1.5, group);
    }

    const std::vector<keys::MarkedOdds>& marks() const { return marks_; }
    const std::vector<QString>& codes() const { return codes_; }
    std::vector<QString>& codes() { return codes_; }

    keys::KeyRows key(int type) const { return keys::EnumerateKey(marks_, type, codes_); }

    // The row of the given marks (0-based, in row order).
    QString row(std::initializer_list<int> marks) const {
        QString r;
        for (const int m : marks) r += keys::MakePick(marks_[std::size_t(m)].eventId, marks_[std::size_t(m)].outcome);
        return r;
    }

    // Every combination in lexicographic order, each row built whole and
    // tested whole: the full check on the row text for types 1 to 3, the
    // group numbers of neighbours (and only the first 100 marks) above.
    keys::KeyRows reference(int type) const {
        keys::KeyRows out;
        const int n = int(marks_.size());
        std::vector<int> combo;
        std::function<bool(int)> walk = [&](int from) {
            if (int(combo.size()) == type) return accept(type, combo, out);
            for (int p = from; p < n; ++p) {
                combo.push_back(p);
                const bool go = walk(p + 1);
                combo.pop_back();
                if (!go) return false;
            }
            return true;
        };
        if (type >= 1 && type <= 12) walk(0);
        return out;
    }

private:
    // Returns false once the row limit is passed.
    bool accept(int type, const std::vector<int>& combo, keys::KeyRows& out) const {
        QString row;
        float product = 1.0f;
        std::vector<int> groups;
        for (const int m : combo) {
            const keys::MarkedOdds& k = marks_[std::size_t(m)];
            row += keys::MakePick(k.eventId, k.outcome);
            product = float(double(product) * k.odds);
            groups.push_back(keys::GroupNumber(k.groupText));
        }
        if (type <= 3) {
            if (keys::BanHit(row, codes_)) return true;
        } else {
            for (const int m : combo)
                if (m >= 100) return true;
            for (std::size_t i = 1; i < groups.size(); ++i)
                if (groups[i] == groups[i - 1]) return true;
        }
        if (out.rows.size() == 32736) {
            out.limitReached = true;
            return false;
        }
        out.rows.append(row);
        out.products.push_back(product);
        return true;
    }

    std::vector<keys::MarkedOdds> marks_;
    std::vector<QString> codes_;
};
