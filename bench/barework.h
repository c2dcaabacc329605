// The bare work of a key load, in plain C++ without the toolkit or windows:
// what a load cannot do without, to compare the programs' loads with.
// - The filtering program's: read the file, check every pick of every row
//   (five digits, a blank, "H", "D" or "V", "*"), put the picks of each row
//   and the rows in ascending order, and make the rows as UTF-16 texts.
// - The printing program's: read the file, bring every line into the pick
//   layout (digits and "H", "D", "V" kept, seven to a pick, each pick
//   checked and given its "*"), check that every row has the first row's
//   pick count, and make the rows as UTF-16 texts.
// The rows are made into one buffer, each row a place in it. A file laid
// out otherwise than the benchmarks write them (quotes, commas, blanks
// around items) is not looked after here.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace bare {

// Rows made into one buffer: row i is `size[i]` characters from `start[i]`.
struct Rows {
    std::u16string text;
    std::vector<std::size_t> start;
    std::vector<std::size_t> size;
    bool ok = false;  // every row taken
};

// The bytes of a file; empty when it cannot be read.
inline std::string ReadFile(const char* path) {
    std::string bytes;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0) {
        bytes.resize(std::size_t(info.st_size));
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (got <= 0) break;
            done += std::size_t(got);
        }
        bytes.resize(done);
    }
    ::close(fd);
    return bytes;
}

// Calls `f(line, size)` for each line of the bytes (a line ends at CR LF, a
// lone CR or a lone LF); stops early when `f` returns false.
template <typename F>
void ForEachLine(const std::string& bytes, F&& f) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    const auto next = [end](const char* from, char c) {
        const void* found = std::memchr(from, c, std::size_t(end - from));
        return found ? static_cast<const char*>(found) : end;
    };
    const char* cr = next(p, '\r');
    const char* lf = next(p, '\n');
    while (p < end) {
        if (cr < p) cr = next(p, '\r');
        if (lf < p) lf = next(p, '\n');
        const char* const e = std::min(cr, lf);
        if (!f(p, std::size_t(e - p))) return;
        p = e;
        if (p < end && *p == '\r') ++p;
        if (p < end && *p == '\n') ++p;
    }
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsLetter(char c) { return c == 'H' || c == 'D' || c == 'V'; }

// The filtering program's load of a key file.
inline Rows FilterLoad(const char* path) {
    Rows rows;
    const std::string bytes = ReadFile(path);
    // Each row: where it stands, the places of its first two picks (event
    // id and outcome letter) for the order, and, when its picks were out
    // of order, its picks sorted.
    struct Row {
        std::uint64_t order;
        const char* text;
        std::size_t size;
        std::size_t sorted;  // index in `sortedRows` + 1, 0 for none
    };
    std::vector<Row> found;
    found.reserve(bytes.size() / 8 + 1);
    std::vector<std::string> sortedRows;
    std::vector<std::uint32_t> places;
    bool ok = true;
    ForEachLine(bytes, [&](const char* line, std::size_t size) {
        if (size == 0 || size % 8 != 0) return ok = false;
        places.clear();
        for (std::size_t at = 0; at < size; at += 8) {
            const char* p = line + at;
            std::uint32_t id = 0;
            for (int i = 0; i < 5; ++i) {
                if (!IsDigit(p[i])) return ok = false;
                id = id * 10 + std::uint32_t(p[i] - '0');
            }
            if (p[5] != ' ' || !IsLetter(p[6]) || p[7] != '*') return ok = false;
            places.push_back(id * 128 + std::uint32_t(p[6]));
        }
        Row row{0, line, size, 0};
        if (!std::is_sorted(places.begin(), places.end())) {
            std::vector<std::size_t> pickOrder(size / 8);
            for (std::size_t k = 0; k < pickOrder.size(); ++k) pickOrder[k] = k;
            std::sort(pickOrder.begin(), pickOrder.end(), [&](std::size_t a, std::size_t b) { return places[a] < places[b]; });
            std::string sorted;
            for (const std::size_t k : pickOrder) sorted.append(line + 8 * k, 8);
            std::sort(places.begin(), places.end());
            sortedRows.push_back(std::move(sorted));
            row.sorted = sortedRows.size();
        }
        row.order = std::uint64_t(places[0]) << 24 | (places.size() > 1 ? places[1] : 0);
        found.push_back(row);
        return true;
    });
    if (!ok) return rows;
    const auto text = [&](const Row& r) { return r.sorted ? sortedRows[r.sorted - 1].data() : r.text; };
    std::sort(found.begin(), found.end(), [&](const Row& a, const Row& b) {
        if (a.order != b.order) return a.order < b.order;
        return std::lexicographical_compare(text(a), text(a) + a.size, text(b), text(b) + b.size);
    });
    std::size_t characters = 0;
    for (const Row& r : found) characters += r.size;
    rows.text.reserve(characters);
    rows.start.reserve(found.size());
    rows.size.reserve(found.size());
    for (const Row& r : found) {
        rows.start.push_back(rows.text.size());
        rows.size.push_back(r.size);
        rows.text.append(text(r), text(r) + r.size);
    }
    rows.ok = true;
    return rows;
}

// The printing program's load of a key file.
inline Rows PrintLoad(const char* path) {
    Rows rows;
    const std::string bytes = ReadFile(path);
    // A row is at most as long as its line and its line end, unless short
    // picks are written out in full: the buffer grows then.
    rows.text.reserve(bytes.size());
    std::size_t picksPerRow = 0;
    bool stopped = false;
    ForEachLine(bytes, [&](const char* line, std::size_t size) {
        const std::size_t start = rows.text.size();
        // A line already in the pick layout is its own row.
        bool inLayout = size % 8 == 0;
        for (std::size_t at = 0; inLayout && at < size; at += 8) {
            const char* p = line + at;
            inLayout = IsDigit(p[0]) && IsDigit(p[1]) && IsDigit(p[2]) && IsDigit(p[3]) && IsDigit(p[4]) &&
                       ((p[5] == ' ' && IsLetter(p[6])) || (IsDigit(p[5]) && IsDigit(p[6]))) && p[7] == '*';
        }
        if (inLayout) {
            rows.text.append(line, line + size);
            size = 0;  // nothing left to bring into the layout
        }
        char16_t group[7];
        int filled = 0;
        for (std::size_t i = 0; i < size && !stopped; ++i) {
            const char c = line[i];
            const auto keep = [&](char k) {
                group[filled++] = char16_t(k);
                if (filled < 7) return;
                filled = 0;
                bool whole = true;
                for (int j = 0; j < 5; ++j) whole = whole && group[j] >= u'0' && group[j] <= u'9';
                const bool letter = group[5] == u' ' && (group[6] == u'H' || group[6] == u'D' || group[6] == u'V');
                const bool digits = group[5] >= u'0' && group[5] <= u'9' && group[6] >= u'0' && group[6] <= u'9';
                if (!whole || !(letter || digits)) {
                    stopped = true;
                    return;
                }
                rows.text.append(group, 7);
                rows.text.push_back(u'*');
            };
            if (c == '*') {
                stopped = filled != 0;
            } else if (IsDigit(c)) {
                keep(c);
            } else if (IsLetter(c)) {
                keep(' ');
                if (!stopped) keep(c);
            }
        }
        stopped = stopped || filled != 0;
        const std::size_t rowSize = rows.text.size() - start;
        if (stopped) return false;
        if (rowSize == 0) return true;  // a line without picks
        if (picksPerRow == 0) picksPerRow = rowSize / 8;
        if (rowSize / 8 != picksPerRow) {
            rows.text.resize(start);
            stopped = true;
            return false;
        }
        rows.start.push_back(start);
        rows.size.push_back(rowSize);
        return true;
    });
    rows.ok = !stopped && !rows.start.empty();
    return rows;
}

}  // namespace bare
