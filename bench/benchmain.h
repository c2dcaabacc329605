// The start of every benchmark program: an application object for the
// windows (without a display unless one was chosen), the fonts, then the
// benchmarks. `beforeExit` closes what the benchmarks kept open, while the
// application object still exists.
//
// A benchmark of what happens the first time in a process (the first key
// load, with the code page tables, fonts and memory all new), or of the
// memory a process holds, runs a fresh copy of the benchmark program for
// each measurement: RegisterFreshRun names a function that the copy runs
// once, and MeasureFreshRun starts the copy and gives the figures the
// function measured.
//
// Page faults are counted as the process's minor faults (getrusage): the
// pages it takes from the system or touches for the first time. They cost
// more on some machines than on others; their count does not.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QProcess>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "platform/fonts.h"
#include "platform/system.h"

// What a fresh run measured, by name ("ms" for its time); empty when it
// could not run.
using FreshFigures = std::map<std::string, double>;

// Fresh runs by name.
inline std::map<std::string, std::function<FreshFigures()>>& FreshRuns() {
    static std::map<std::string, std::function<FreshFigures()>> runs;
    return runs;
}

inline void RegisterFreshRun(const std::string& name, std::function<FreshFigures()> run) {
    FreshRuns()[name] = std::move(run);
}

// Starts this program afresh to run the named function once; empty when it
// did not finish or measured nothing.
inline FreshFigures MeasureFreshRun(const std::string& name) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromStdString("--fresh-run=" + name)});
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return {};
    FreshFigures figures;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        bool ok = false;
        const double value = parts.size() == 2 ? parts[1].toDouble(&ok) : 0;
        if (ok) figures[parts[0].toStdString()] = value;
    }
    return figures;
}

// The minor page faults of this process so far.
inline double MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_minflt);
}

// Counts the page faults from its making to report(): the counter "faults",
// per iteration. Made right before a benchmark's loop.
class FaultCount {
public:
    FaultCount() : start_(MinorFaults()) {}
    void report(benchmark::State& state) const {
        state.counters["faults"] = benchmark::Counter(MinorFaults() - start_, benchmark::Counter::kAvgIterations);
    }

private:
    double start_;
};

// Runs `work` in a benchmark's loop with its page faults counted (see
// FaultCount); what it made the last time, for the checks after the loop.
template <typename Work>
auto TimedWithFaults(benchmark::State& state, Work work) {
    decltype(work()) made{};
    const FaultCount faults;
    for (auto _ : state) {
        made = work();
        benchmark::DoNotOptimize(made);
    }
    faults.report(state);
    return made;
}

// The resident memory of this process, and its peak, in megabytes.
inline FreshFigures ResidentMemory(const std::string& suffix) {
    FreshFigures figures;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return figures;
    for (const QByteArray& line : status.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() >= 2 && (parts[0] == "VmRSS:" || parts[0] == "VmHWM:"))
            figures[(parts[0] == "VmRSS:" ? "rss" : "peak") + suffix] = parts[1].toDouble() / 1024.0;
    }
    return figures;
}

// A benchmark whose figures come from one fresh run a repetition: the
// figures of the last run become its counters.
inline void ReportFreshFigures(benchmark::State& state, const std::string& name) {
    FreshFigures figures;
    for (auto _ : state) {
        figures = MeasureFreshRun(name);
        if (figures.empty()) {
            state.SkipWithError("the fresh program did not run to its end");
            break;
        }
    }
    for (const auto& [figure, value] : figures) state.counters[figure] = value;
}

// The memory a fresh run holds before a load, after it and after 19 more
// (figures rss_0, rss_1, rss_20 and peak_...), and how much more it holds
// after the twentieth than after the first (growth: rss_20 / rss_1);
// nothing when the last load did not load.
inline FreshFigures MemoryOverLoads(const std::function<void()>& load, const std::function<bool()>& loaded) {
    FreshFigures figures = ResidentMemory("_0");
    load();
    figures.merge(ResidentMemory("_1"));
    for (int n = 2; n <= 20; ++n) load();
    if (!loaded()) return {};
    figures.merge(ResidentMemory("_20"));
    if (figures.count("rss_1") && figures.count("rss_20") && figures.at("rss_1") > 0)
        figures["growth"] = figures.at("rss_20") / figures.at("rss_1");
    return figures;
}

inline int RunBenchmarks(int argc, char** argv, const std::function<void()>& beforeExit = {}) {
    vplat::KeepFreedMemory();
    vplat::PrepareHeadlessRun(QStringLiteral("varmola-bench"));
    QApplication app(argc, argv);
    vplat::InstallFontSubstitutions();
    constexpr const char* kFresh = "--fresh-run=";
    if (argc == 2 && std::strncmp(argv[1], kFresh, std::strlen(kFresh)) == 0) {
        const auto run = FreshRuns().find(argv[1] + std::strlen(kFresh));
        const FreshFigures figures = run == FreshRuns().end() ? FreshFigures() : run->second();
        for (const auto& [name, value] : figures) std::printf("%s %.3f\n", name.c_str(), value);
        if (beforeExit) beforeExit();
        return figures.empty() ? 1 : 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeExit) beforeExit();
    return 0;
}
