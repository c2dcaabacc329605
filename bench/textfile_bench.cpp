// How fast the shared reader reads a big key file: 32,767 lines of 3 picks
// (the printing program's key) and of 20 picks (the largest key the
// filtering program takes), read whole into lines, and read item by item
// as the filtering program reads its keys; and how long saving such a key
// takes, its flush to the disk included.
#include <benchmark/benchmark.h>

#include "bench/benchkeys.h"
#include "bench/benchmain.h"

#include <QTemporaryDir>

#include <map>
#include <memory>
#include <optional>

#include "common/filesizes.h"
#include "common/keyfile.h"
#include "common/textfile.h"

namespace {

constexpr int kKeyRows = 32767;

// A key file of each size, written once.
class KeyFiles {
public:
    const QString& path(int picks) {
        auto found = paths_.find(picks);
        if (found == paths_.end()) {
            const QString path = folder_.filePath(QStringLiteral("kulcs%1.txt").arg(picks));
            const bool written = keyfile::WriteKeyFile(path, KeyOfPicks(kKeyRows, picks));
            found = paths_.emplace(picks, written ? path : QString()).first;
        }
        return found->second;
    }

private:
    QTemporaryDir folder_;
    std::map<int, QString> paths_;
};

std::unique_ptr<KeyFiles> g_files;

const QString& KeyPath(int picks) {
    if (!g_files) g_files = std::make_unique<KeyFiles>();
    return g_files->path(picks);
}

void BM_ReadLines(benchmark::State& state) {
    const int picks = int(state.range(0));
    const QString& path = KeyPath(picks);
    if (path.isEmpty()) state.SkipWithError("the key could not be written");
    qsizetype lines = 0;
    for (auto _ : state) {
        const std::optional<QStringList> read = ReadLines(path, filesize::kKey);
        if (!read) {
            state.SkipWithError("the key could not be read");
            break;
        }
        lines = read->size();
        benchmark::DoNotOptimize(read->constData());
    }
    state.counters["lines"] = double(lines);
    if (lines != kKeyRows) state.SkipWithError("the key was not read whole");
}
BENCHMARK(BM_ReadLines)->Arg(3)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_ReadItems(benchmark::State& state) {
    const int picks = int(state.range(0));
    const QString& path = KeyPath(picks);
    if (path.isEmpty()) state.SkipWithError("the key could not be written");
    qsizetype items = 0;
    for (auto _ : state) {
        std::optional<ItemReader> reader = ItemReader::open(path, filesize::kKey);
        if (!reader) {
            state.SkipWithError("the key could not be read");
            break;
        }
        items = 0;
        while (!reader->atEnd()) {
            benchmark::DoNotOptimize(reader->next().constData());
            ++items;
        }
    }
    state.counters["items"] = double(items);
    if (items != kKeyRows) state.SkipWithError("the key was not read whole");
}
BENCHMARK(BM_ReadItems)->Arg(3)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_WriteKeyFile(benchmark::State& state) {
    const QStringList key = KeyOfPicks(kKeyRows, int(state.range(0)));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("vkulcs.txt"));
    for (auto _ : state) {
        if (!keyfile::WriteKeyFile(path, key)) {
            state.SkipWithError("the key could not be saved");
            break;
        }
    }
}
BENCHMARK(BM_WriteKeyFile)->Arg(3)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] { g_files.reset(); });
}
