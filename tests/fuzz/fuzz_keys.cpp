// Fuzz target: key builds (keys::EnumerateKey) on marked odds made from the
// input.
//
// Input: a header of four bytes, then three bytes per marked odds.
//   byte 0      key type 1 + byte % 12
//   byte 1, 2   the number of marked odds, little endian, modulo one more than
//               the most a build of the type reads: 1000 for types 1 to 3, 100
//               for types 4 to 12
//   byte 3      where the event ids start (five digits, 00000 to 99999)
//   per mark    [id step] [outcome and group] [odds]
// When there are more marks than mark entries, the entries are used again
// with event ids moved on by 256 each round, so a short input still makes a
// long list. An event id has at most one mark per outcome (H, D, V); each
// mark's group text becomes the ban-group code of its event id, the last mark
// of an event winning, as Convert leaves them.
//
// Checks: a build takes at most a second of CPU time (one still running then
// aborts the program); it returns at most 32,736 rows, each a combination of marks in
// rising order, the rows in the order of generation; no row breaks the ban
// rule (types 1 to 3: no two picks with one code; types 4 to 12: no
// neighbouring picks with one group number, and only the first 100 marks);
// the products are those of the picks' odds. Where the combinations are few
// enough to walk them all, the rows are exactly the combinations that keep
// the ban rule, up to the row limit.
//
// The second is measured in the build at hand: in the sanitizer build, with
// its checks and coverage counters, a build runs several times slower than
// in a release build. It is the CPU time of the building thread, so that
// other work on the machine (the test command runs many tests at once)
// does not count.
#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include <pthread.h>

#include "main/keys/keyengine.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr double kSecondsPerBuild = 1.0;
// Walks of at most this many combinations are compared with the engine's rows.
constexpr double kMostWalked = 200000;

struct Marks {
    int type = 1;
    std::vector<keys::MarkedOdds> marks;
    std::vector<int> ids;
};

QString GroupTextOf(uint8_t b) {
    // Mostly the two-digit groups of an offer; a few texts that are not.
    static const char* const odd[] = {" 7", "7 ", "  ", "xx", "-1", "1.", "00", "99"};
    const int g = b / 3 % 48;
    if (g < 40) return QStringLiteral("%1").arg(g % 20 + 1, 2, 10, QLatin1Char('0'));
    return QString::fromLatin1(odd[g - 40]);
}

double OddsOf(uint8_t b) {
    if (b == 0) return 0;
    if (b == 255) return 1e20;
    return 1.0 + b / 16.0;
}

Marks ReadMarks(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    Marks m;
    m.type = 1 + in.byte() % 12;
    const int most = keys::UsesFullBanCheck(m.type) ? 1000 : keys::kNeighbourMarkLimit;
    const int lo = in.byte();
    const int hi = in.byte();
    const int wanted = (lo | hi << 8) % (most + 1);
    const int firstId = in.byte() * 389 % 100000;
    const QByteArrayView entries = in.rest();
    const int entryCount = int(entries.size() / 3);
    if (entryCount == 0) return m;

    static const QString outcomes[] = {QStringLiteral("H"), QStringLiteral("D"), QStringLiteral("V")};
    QSet<QString> taken;
    for (int i = 0; int(m.marks.size()) < wanted && i < 2 * wanted; ++i) {
        const int e = i % entryCount;
        const uint8_t step = uint8_t(entries[3 * e]);
        const uint8_t outcomeGroup = uint8_t(entries[3 * e + 1]);
        const uint8_t odds = uint8_t(entries[3 * e + 2]);
        const int id = (firstId + step + 256 * (i / entryCount)) % 100000;
        const QString idText = QStringLiteral("%1").arg(id, 5, 10, QLatin1Char('0'));
        for (int k = 0; k < 3; ++k) {
            const QString& outcome = outcomes[(outcomeGroup + k) % 3];
            const QString pick = keys::MakePick(idText, outcome);
            if (taken.contains(pick)) continue;
            taken.insert(pick);
            m.marks.push_back({idText, outcome, OddsOf(odds), GroupTextOf(outcomeGroup)});
            m.ids.push_back(id);
            break;
        }
    }
    return m;
}

int OutcomeIndex(QChar c) { return c == u'H' ? 0 : c == u'D' ? 1 : c == u'V' ? 2 : -1; }

int PickIndex(int id, QChar outcome) { return id * 3 + OutcomeIndex(outcome); }

// The mark a pick of a row stands for: five digits, a blank, H, D or V and
// "*"; -1 for a pick of another form or of no mark.
int MarkOf(QStringView pick, const std::vector<int>& markOfPick) {
    if (pick.size() != 8 || pick[5] != u' ' || pick[7] != u'*' || OutcomeIndex(pick[6]) < 0) return -1;
    int id = 0;
    for (int i = 0; i < 5; ++i) {
        if (pick[i] < u'0' || pick[i] > u'9') return -1;
        id = id * 10 + (pick[i].unicode() - u'0');
    }
    return markOfPick[std::size_t(PickIndex(id, pick[6]))];
}

// The CPU time a thread has used, in nanoseconds, by its CPU-time clock.
long long CpuNs(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// The CPU-time clock of the calling thread.
clockid_t ThisThreadsClock() {
    clockid_t clock = CLOCK_THREAD_CPUTIME_ID;
    if (pthread_getcpuclockid(pthread_self(), &clock) != 0) clock = CLOCK_THREAD_CPUTIME_ID;
    return clock;
}

// Aborts the program when a build runs past its second, without waiting for
// the build to end (a slow build may take minutes): a watch thread looks at
// the building thread's CPU time against the deadline of the build under
// way every few milliseconds.
class BuildWatch {
public:
    static void Start(const QString& what) {
        static std::once_flag once;
        std::call_once(once, [] {
            clock_ = ThisThreadsClock();
            std::thread(Watch).detach();
        });
        const QByteArray text = what.toUtf8();
        std::snprintf(what_, sizeof what_, "%s", text.constData());
        deadline_.store(CpuNs(clock_) + static_cast<long long>(kSecondsPerBuild * 1e9), std::memory_order_release);
    }
    // Waits for ever when the watch is already aborting the program.
    static void Stop() {
        const std::lock_guard<std::mutex> lock(mutex_);
        deadline_.store(0, std::memory_order_release);
    }

private:
    [[noreturn]] static void Watch() {
        while (true) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const std::lock_guard<std::mutex> lock(mutex_);
            const long long deadline = deadline_.load(std::memory_order_acquire);
            if (deadline != 0 && CpuNs(clock_) > deadline) {
                std::fprintf(stderr, "fuzz_keys: a build is still running after %.1f s: %s\n", kSecondsPerBuild, what_);
                std::fflush(stderr);
                std::abort();
            }
        }
    }
    static inline clockid_t clock_ = CLOCK_THREAD_CPUTIME_ID;  // of the building thread
    static inline std::mutex mutex_;
    static inline std::atomic<long long> deadline_{0};
    static inline char what_[160] = {};
};

double Combinations(int n, int k) {
    double c = 1;
    for (int i = 0; i < k; ++i) c = c * (n - i) / (i + 1);
    return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The ban-group codes by event id, as Convert leaves them; the entries an
    // input sets are cleared again at its end.
    static std::vector<QString> codes(100000);
    const Marks m = ReadMarks(data, size);
    for (std::size_t i = 0; i < m.marks.size(); ++i) codes[std::size_t(m.ids[i])] = m.marks[i].groupText;

    const QString what = QStringLiteral("type %1, %2 marks: ").arg(m.type).arg(m.marks.size());
    BuildWatch::Start(what);
    const long long start = CpuNs(CLOCK_THREAD_CPUTIME_ID);
    const keys::KeyRows key = keys::EnumerateKey(m.marks, m.type, codes);
    const double seconds = double(CpuNs(CLOCK_THREAD_CPUTIME_ID) - start) / 1e9;
    BuildWatch::Stop();
    FUZZ_CHECK(seconds <= kSecondsPerBuild,
               what + QStringLiteral("the build took %1 s for %2 rows").arg(seconds).arg(key.rows.size()));

    const int N = m.type;
    const bool full = keys::UsesFullBanCheck(N);
    const int n = full ? int(m.marks.size()) : std::min(int(m.marks.size()), keys::kNeighbourMarkLimit);
    FUZZ_CHECK(key.rows.size() <= keys::kRowLimit && qsizetype(key.products.size()) == key.rows.size(),
               what + QStringLiteral("%1 rows, %2 products").arg(key.rows.size()).arg(key.products.size()));
    FUZZ_CHECK(!key.limitReached || key.rows.size() == keys::kRowLimit,
               what + QStringLiteral("limit reached at %1 rows").arg(key.rows.size()));

    // The mark of a pick, by event id and outcome; the picks of one input are
    // cleared again at its end.
    static std::vector<int> markOfPick(100000 * 3, -1);
    for (int i = 0; i < int(m.marks.size()); ++i)
        markOfPick[std::size_t(PickIndex(m.ids[std::size_t(i)], m.marks[std::size_t(i)].outcome.front()))] = i;
    // What the ban rule compares, per mark: the ban-group code of its event
    // id (as a number standing for the text), and its group number.
    std::vector<int> code(m.marks.size());
    QHash<QString, int> codeNumbers;
    for (std::size_t i = 0; i < m.marks.size(); ++i) {
        const QString& text = codes[std::size_t(m.ids[i])];
        auto it = codeNumbers.constFind(text);
        if (it == codeNumbers.cend()) it = codeNumbers.insert(text, int(codeNumbers.size()));
        code[i] = *it;
    }
    std::vector<int> groups(m.marks.size());
    for (std::size_t i = 0; i < m.marks.size(); ++i) groups[i] = keys::GroupNumber(m.marks[i].groupText);

    // Every row: N picks of marks in rising order, later in the generation
    // order than the row before, keeping the ban rule.
    // The marks of row r are rows[r * N] to rows[r * N + N - 1].
    std::vector<int> rows;
    rows.reserve(std::size_t(key.rows.size()) * std::size_t(N));
    const auto rowAt = [&](std::size_t r) { return std::span<const int>(rows.data() + r * std::size_t(N), std::size_t(N)); };
    for (qsizetype r = 0; r < key.rows.size(); ++r) {
        const QString& row = key.rows.at(r);
        const auto where = [&] { return what + QStringLiteral("row %1 ").arg(r) + fuzz::Shown(row); };
        FUZZ_CHECK(row.size() == 8 * N, where());
        std::array<int, keys::kMaxKeyType> marks{};
        const std::span<const int> pos(marks.data(), std::size_t(N));
        float product = 1.0f;
        for (int k = 0; k < N; ++k) {
            const int mark = MarkOf(QStringView(row).mid(8 * k, 8), markOfPick);
            FUZZ_CHECK(mark >= 0, where() + QStringLiteral(": a pick that is no mark"));
            FUZZ_CHECK(mark < n, where() + QStringLiteral(": mark %1 lies past the %2 the type reads").arg(mark).arg(n));
            FUZZ_CHECK(k == 0 || mark > marks[std::size_t(k) - 1], where() + QStringLiteral(": marks not in rising order"));
            marks[std::size_t(k)] = mark;
            product = keys::MultiplyOdds(product, m.marks[std::size_t(mark)].odds);
        }
        FUZZ_CHECK(r == 0 || std::lexicographical_compare(rowAt(std::size_t(r) - 1).begin(), rowAt(std::size_t(r) - 1).end(),
                                                          pos.begin(), pos.end()),
                   where() + QStringLiteral(": out of generation order"));
        const float got = key.products[std::size_t(r)];
        FUZZ_CHECK(got == product || (std::isnan(got) && std::isnan(product)),
                   where() + QStringLiteral(": product %1, the picks' odds give %2").arg(double(got)).arg(double(product)));
        for (int a = 0; a < N; ++a) {
            for (int b = a + 1; b < N; ++b) {
                const int x = pos[std::size_t(a)], y = pos[std::size_t(b)];
                if (full)
                    FUZZ_CHECK(code[std::size_t(x)] != code[std::size_t(y)],
                               where() + QStringLiteral(": two picks with the code ") +
                                   fuzz::Shown(codes[std::size_t(m.ids[std::size_t(x)])]));
                else if (b == a + 1)
                    FUZZ_CHECK(groups[std::size_t(x)] != groups[std::size_t(y)],
                               where() + QStringLiteral(": neighbours in group %1").arg(groups[std::size_t(x)]));
            }
        }
        rows.insert(rows.end(), pos.begin(), pos.end());
    }

    // Few enough combinations: walk them all in generation order and compare.
    if (n >= N && Combinations(n, N) <= kMostWalked) {
        std::vector<int> pos(static_cast<std::size_t>(N), 0);
        for (int k = 0; k < N; ++k) pos[std::size_t(k)] = k;
        std::size_t listed = 0;
        bool overLimit = false;
        while (true) {
            bool keeps = true;
            for (int a = 0; a < N && keeps; ++a)
                for (int b = a + 1; b < N && keeps; ++b) {
                    const int x = pos[std::size_t(a)], y = pos[std::size_t(b)];
                    if (full)
                        keeps = code[std::size_t(x)] != code[std::size_t(y)];
                    else if (b == a + 1)
                        keeps = groups[std::size_t(x)] != groups[std::size_t(y)];
                }
            if (keeps) {
                if (listed == std::size_t(keys::kRowLimit)) {
                    overLimit = true;
                    break;
                }
                FUZZ_CHECK(listed < std::size_t(key.rows.size()) && std::equal(pos.begin(), pos.end(), rowAt(listed).begin()),
                           what + QStringLiteral("row %1 is missing or another combination").arg(listed));
                ++listed;
            }
            int k = N - 1;
            while (k >= 0 && pos[std::size_t(k)] == n - N + k) --k;
            if (k < 0) break;
            ++pos[std::size_t(k)];
            for (int j = k + 1; j < N; ++j) pos[std::size_t(j)] = pos[std::size_t(j) - 1] + 1;
        }
        FUZZ_CHECK(listed == std::size_t(key.rows.size()) && overLimit == key.limitReached,
                   what + QStringLiteral("%1 rows and limit %2; the walk gives %3 and %4")
                              .arg(key.rows.size())
                              .arg(key.limitReached)
                              .arg(listed)
                              .arg(overLimit));
    }

    for (std::size_t i = 0; i < m.marks.size(); ++i) {
        codes[std::size_t(m.ids[i])].clear();
        markOfPick[std::size_t(PickIndex(m.ids[i], m.marks[i].outcome.front()))] = -1;
    }
    return 0;
}
