// The start of every benchmark program: an application object for the
// windows (without a display unless one was chosen), the fonts, then the
// benchmarks. `beforeExit` closes what the benchmarks kept open, while the
// application object still exists.
//
// A benchmark of what happens the first time in a process (the first key
// load, with the code page tables, fonts and memory all new) runs a fresh
// copy of the benchmark program for each measurement: RegisterFreshRun names
// a function that the copy runs once, and MeasureFreshRun starts the copy
// and gives the milliseconds the function measured.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QProcess>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/fonts.h"
#include "platform/system.h"

// Fresh runs by name: each returns the milliseconds it measured, or a
// negative number when it could not run.
inline std::map<std::string, std::function<double()>>& FreshRuns() {
    static std::map<std::string, std::function<double()>> runs;
    return runs;
}

inline void RegisterFreshRun(const std::string& name, std::function<double()> run) {
    FreshRuns()[name] = std::move(run);
}

// Starts this program afresh to run the named function once; nullopt when
// it did not finish or measured nothing.
inline std::optional<double> MeasureFreshRun(const std::string& name) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromStdString("--fresh-run=" + name)});
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return std::nullopt;
    bool ok = false;
    const double ms = QString::fromLatin1(child.readAllStandardOutput()).trimmed().toDouble(&ok);
    if (!ok || ms < 0) return std::nullopt;
    return ms;
}

inline int RunBenchmarks(int argc, char** argv, const std::function<void()>& beforeExit = {}) {
    vplat::KeepFreedMemory();
    vplat::PrepareHeadlessRun(QStringLiteral("varmola-bench"));
    QApplication app(argc, argv);
    vplat::InstallFontSubstitutions();
    constexpr const char* kFresh = "--fresh-run=";
    if (argc == 2 && std::strncmp(argv[1], kFresh, std::strlen(kFresh)) == 0) {
        const auto run = FreshRuns().find(argv[1] + std::strlen(kFresh));
        const double ms = run == FreshRuns().end() ? -1 : run->second();
        std::printf("%.3f\n", ms);
        if (beforeExit) beforeExit();
        return ms < 0 ? 1 : 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeExit) beforeExit();
    return 0;
}
