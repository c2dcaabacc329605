// The factory-key library: the key description index "vkulcs/tippek.inf",
// the re-coded view of its descriptions, and the factory key files, whose
// row patterns name the marked odds by their position. Plain functions; the
// library window and the main window call them.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

#include "common/textfile.h"
#include "main/keys/keyedit.h"
#include "main/keys/keyengine.h"

namespace keys {

// The library folder in the program folder, and its description index.
inline QString LibraryFolderName() { return QStringLiteral("vkulcs"); }
inline QString DescriptionIndexName() { return QStringLiteral("tippek.inf"); }

// --- Key descriptions --------------------------------------------------------------
//
// A description: characters 1-2 the type number, "_", 4-5 the number of
// events the factory key is built for, "_", 7-8 a third number; characters
// 1-12 name its factory key file; from the ninth on free text.

// The number of events a description is for: characters 4-5 read as a
// number, to the nearest whole number.
int DescriptionEventCount(QStringView description);

// The entry of a description in the re-coded view: the event count, the type
// number and the third number, each in two digits at least, joined by "_"
// (filled up with "_" to eight characters), then the description's
// characters from the ninth on. Its first eight characters are its code.
QString RecodedEntry(QStringView description);

// The re-coded code a view line stands for: its first eight characters.
inline QString RecodedCode(QStringView entry) { return entry.left(8).toString(); }

// --- Factory key files ------------------------------------------------------------

// The name of a description's factory key file: its first 12 characters.
// Empty when that name could reach outside the library folder (it holds a
// "/", a "\" or "..", or is "."), or is empty.
QString FactoryKeyFileName(QStringView description);

// The indexes of a row pattern: three characters every four ((length + 1)
// \ 4 of them), each read as a number to the nearest whole number.
std::vector<int> PatternIndexes(QStringView pattern);

// Row patterns in file order, each a list of indexes. They are kept one
// after the other in one list: a factory key has tens of thousands.
class Patterns {
public:
    Patterns() = default;
    Patterns(std::initializer_list<std::initializer_list<int>> patterns);

    // Adds a pattern at the end.
    void add(std::span<const int> indexes);
    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    std::span<const int> operator[](std::size_t k) const {
        const std::size_t from = k == 0 ? 0 : ends_[k - 1];
        return std::span<const int>(indexes_).subspan(from, ends_[k] - from);
    }
    bool operator==(const Patterns& other) const = default;

    class const_iterator {
    public:
        using value_type = std::span<const int>;
        using difference_type = std::ptrdiff_t;
        const_iterator() = default;
        const_iterator(const Patterns* patterns, std::size_t k) : patterns_(patterns), k_(k) {}
        std::span<const int> operator*() const { return (*patterns_)[k_]; }
        const_iterator& operator++() {
            ++k_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++k_;
            return before;
        }
        bool operator==(const const_iterator& other) const { return k_ == other.k_; }

    private:
        const Patterns* patterns_ = nullptr;
        std::size_t k_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    friend Patterns ReadPatterns(ItemReader items);
    std::vector<int> indexes_;
    std::vector<std::size_t> ends_;  // where each pattern's indexes end
};

// The row patterns of a factory key file, item by item (a comma ends an
// item as a line end does); an item without an index gives no pattern.
Patterns ReadPatterns(ItemReader items);

// The first index that names no marked odds (below 1 or above `marked`).
std::optional<int> IndexOutside(const Patterns& patterns, int marked);

// Messages (critical icon, OK button, maker title).
inline QString NoEventMarkedMessage() { return QStringLiteral("Nincs esemény kijelölve !"); }
inline QString NoKeyChosenMessage() { return QStringLiteral("Nincs kulcs kiválasztva !"); }
// The description is for another number of events; `marked` follows after a blank.
QString EventCountMismatchMessage(int marked);
QString BadFileNameMessage(const QString& name);
QString UnreadableFileMessage(const QString& name);
QString IndexOutsideMessage(const QString& name, int index, int marked);
QString IndexNotSavedMessage(const QString& path);

// The key a factory key gives over the marked odds (in table order): one
// row per pattern, in file order, with the picks in pattern order and the
// odds product of its odds; rows that hold two picks of one ban group are
// dropped. Every index must name a marked odds (see IndexOutside).
KeyLines SubstituteKey(const Patterns& patterns, std::span<const MarkedOdds> marked,
                       GroupCodeTable groupCodeById, const FontPadder& padder);

}  // namespace keys
