// The start of every benchmark program: an application object for the
// windows (without a display unless one was chosen), the fonts, then the
// benchmarks. `beforeExit` closes what the benchmarks kept open, while the
// application object still exists.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

#include <functional>

#include "platform/fonts.h"
#include "platform/system.h"

inline int RunBenchmarks(int argc, char** argv, const std::function<void()>& beforeExit = {}) {
    vplat::PrepareHeadlessRun(QStringLiteral("varmola-bench"));
    QApplication app(argc, argv);
    vplat::InstallFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeExit) beforeExit();
    return 0;
}
