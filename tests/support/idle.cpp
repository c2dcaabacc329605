/*
 * Measures how busy the window thread's event loop is after an action, by the events delivered and
 * the CPU time used. WatchIdle first lets leftover events run out, then calls WatchOnce until one
 * watch passes Quiet or three are spent; IsIdle puts the same test to the report. QTest::qWait
 * runs the loop meanwhile, so the calls belong on the thread being measured, with the application
 * object already made.
 */
#include "tests/support/idle.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMap>
#include <QMetaEnum>
#include <QTest>

#include <sys/resource.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "platform/aside.h"

namespace vtest {

double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

namespace {

// Counts every event the application delivers, by type.
class EventCounter : public QObject {
public:
    EventCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~EventCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    int total = 0;
    QMap<int, int> byType;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        ++total;
        ++byType[int(event->type())];
        // The base class returns false, so the event still reaches its receiver: counting does not
        // swallow it.
        return QObject::eventFilter(watched, event);
    }
};

QString TypeName(int type) {
    const QMetaEnum e = QMetaEnum::fromType<QEvent::Type>();
    const char* name = e.valueToKey(type);
    return name ? QString::fromLatin1(name) : QString::number(type);
}

struct ThreadUsage {
    double userMs = 0, systemMs = 0;
    long minorFaults = 0, majorFaults = 0;
};

ThreadUsage UsageNow() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    return {ms(u.ru_utime), ms(u.ru_stime), u.ru_minflt, u.ru_majflt};
}

IdleReport WatchOnce(int watchMs) {
    IdleReport r;
    EventCounter counter;
    const ThreadUsage use0 = UsageNow();
    const double cpu0 = ThreadCpuMs();
    QElapsedTimer watch;
    watch.start();
    QTest::qWait(watchMs);
    r.watchedMs = int(watch.elapsed());
    r.cpuMs = ThreadCpuMs() - cpu0;
    const ThreadUsage use1 = UsageNow();
    r.events = counter.total;

    // The map is ordered by type, so its pairs are copied out to be sorted by count; no more than
    // the first five are named.
    std::vector<std::pair<int, int>> counts(counter.byType.keyValueBegin(), counter.byType.keyValueEnd());
    std::sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    for (size_t i = 0; i < counts.size() && i < 5; ++i)
        r.busiest += QStringLiteral("%1 %2; ").arg(TypeName(counts[i].first)).arg(counts[i].second);
    r.watches = QStringLiteral("%1 events, %2 ms CPU (%3 user, %4 system), %5+%6 page faults in %7 ms")
                    .arg(r.events)
                    .arg(r.cpuMs, 0, 'f', 1)
                    .arg(use1.userMs - use0.userMs, 0, 'f', 0)
                    .arg(use1.systemMs - use0.systemMs, 0, 'f', 0)
                    .arg(use1.minorFaults - use0.minorFaults)
                    .arg(use1.majorFaults - use0.majorFaults)
                    .arg(r.watchedMs);
    return r;
}

// Both limits are inclusive: 40 events and 100 ms pass, 41 events fail. They do not scale with the
// watch's length, so a longer watch is held to the same figures.
bool Quiet(const IdleReport& r) { return r.events <= kIdleEventLimit && r.cpuMs <= kIdleCpuLimitMs; }

}  // namespace

IdleReport WatchIdle(int watchMs) {
    // Settle: the action's own posted events (layouts, paints, exposes from
    // the display server) run out within a few quiet slices.
    {
        QElapsedTimer settle;
        settle.start();
        int quiet = 0;
        // Three slices in a row must bring at most two events each: counts of 1, 0, 5 put `quiet`
        // back to 0. The 3000 ms bound lets a program that does not calm down go on to be
        // measured.
        while (quiet < 3 && settle.elapsed() < 3000) {
            EventCounter slice;
            QTest::qWait(30);
            quiet = slice.total <= 2 ? quiet + 1 : 0;
        }
    }

    QString watches;
    IdleReport r;
    for (int i = 0; i < 3; ++i) {
        r = WatchOnce(watchMs);
        watches += (watches.isEmpty() ? QString() : QStringLiteral("; ")) + r.watches;
        if (Quiet(r)) break;
    }
    r.watches = watches;
    return r;
}

::testing::AssertionResult IsIdle(const IdleReport& r) {
    if (Quiet(r)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the program is still busy: " << r.watches.toStdString()
                                         << " (the last watch's events: " << r.busiest.toStdString() << ")";
}

bool WorksAsideEndWithin(int ms) {
    QElapsedTimer waited;
    waited.start();
    while (vplat::aside::WorksRunning() > 0 && waited.elapsed() < ms) QTest::qWait(5);
    // Read afresh, so work that ended during the last wait counts even when the time is up.
    return vplat::aside::WorksRunning() == 0;
}

}  // namespace vtest
