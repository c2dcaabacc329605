// Runs a fuzz target without libFuzzer (for compilers that have none): every
// seed input once, then seeded pseudo-random mutations of the seeds until the
// given number of inputs has run. The same run gives the same inputs.
//
// Usage, a subset of libFuzzer's:
//   target [-runs=N] [-seed=S] [-max_len=L] [-dict=FILE] [-max_total_time=T] DIR_OR_FILE...
// Other "-name=value" options are accepted and ignored. A failing check in the
// target aborts the program; before each input its number and origin are
// kept, so a failure report tells which mutation it was, and the input that
// failed is written to "crash-input" in the working folder.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

struct Options {
    long long runs = 1000;
    unsigned long long seed = 1;
    std::size_t maxLen = 4096;
    double maxTotalTime = 0;  // seconds; 0: no limit
    std::vector<std::string> dicts;
    std::vector<std::string> paths;
};

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (StartsWith(a, "-runs=")) {
            o.runs = std::atoll(a.c_str() + 6);
        } else if (StartsWith(a, "-seed=")) {
            o.seed = std::strtoull(a.c_str() + 6, nullptr, 10);
        } else if (StartsWith(a, "-max_len=")) {
            o.maxLen = std::size_t(std::max(1LL, std::atoll(a.c_str() + 9)));
        } else if (StartsWith(a, "-max_total_time=")) {
            o.maxTotalTime = std::atof(a.c_str() + 16);
        } else if (StartsWith(a, "-dict=")) {
            o.dicts.push_back(a.substr(6));
        } else if (StartsWith(a, "-")) {
            // a libFuzzer option this driver has no use for
        } else {
            o.paths.push_back(a);
        }
    }
    return o;
}

Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::vector<Bytes> ReadSeeds(const std::vector<std::string>& paths) {
    std::vector<std::filesystem::path> files;
    for (const std::string& p : paths) {
        if (std::filesystem::is_directory(p)) {
            for (const auto& e : std::filesystem::recursive_directory_iterator(p))
                if (e.is_regular_file()) files.push_back(e.path());
        } else if (std::filesystem::is_regular_file(p)) {
            files.emplace_back(p);
        } else {
            std::fprintf(stderr, "driver: no such file or folder: %s\n", p.c_str());
            std::exit(2);
        }
    }
    std::sort(files.begin(), files.end());  // the same order on every machine
    std::vector<Bytes> seeds;
    for (const auto& f : files) seeds.push_back(ReadFile(f));
    return seeds;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Tokens of a libFuzzer dictionary: lines `name="value"` or `"value"`, with
// \\, \" and \xNN escapes; '#' starts a comment line.
std::vector<Bytes> ReadDictionary(const std::string& path) {
    std::vector<Bytes> tokens;
    std::ifstream f(path);
    if (!f) {
        std::fprintf(stderr, "driver: cannot read dictionary %s\n", path.c_str());
        std::exit(2);
    }
    std::string line;
    while (std::getline(f, line)) {
        const auto open = line.find('"');
        const auto close = line.rfind('"');
        if (line.empty() || line[0] == '#' || open == std::string::npos || close <= open) continue;
        Bytes token;
        for (std::size_t i = open + 1; i < close; ++i) {
            if (line[i] == '\\' && i + 1 < close) {
                if (line[i + 1] == 'x' && i + 3 < close && HexDigit(line[i + 2]) >= 0 && HexDigit(line[i + 3]) >= 0) {
                    token.push_back(uint8_t(HexDigit(line[i + 2]) * 16 + HexDigit(line[i + 3])));
                    i += 3;
                } else {
                    token.push_back(uint8_t(line[i + 1]));
                    ++i;
                }
            } else {
                token.push_back(uint8_t(line[i]));
            }
        }
        if (!token.empty()) tokens.push_back(std::move(token));
    }
    return tokens;
}

class Mutator {
public:
    Mutator(unsigned long long seed, const std::vector<Bytes>& seeds, const std::vector<Bytes>& tokens,
            std::size_t maxLen)
        : rng_(seed), seeds_(seeds), tokens_(tokens), maxLen_(maxLen) {}

    // A seed changed by one to eight mutations.
    Bytes next() {
        Bytes b = seeds_[pick(seeds_.size())];
        const int count = 1 + int(pick(8));
        for (int i = 0; i < count; ++i) mutate(b);
        if (b.size() > maxLen_) b.resize(maxLen_);
        return b;
    }

private:
    std::size_t pick(std::size_t n) { return n == 0 ? 0 : std::size_t(rng_() % n); }

    void insert(Bytes& b, const Bytes& what) {
        const std::size_t at = pick(b.size() + 1);
        b.insert(b.begin() + std::ptrdiff_t(at), what.begin(), what.end());
    }

    void mutate(Bytes& b) {
        switch (pick(b.empty() ? 3 : 9)) {
            case 0:  // insert a dictionary token
                if (!tokens_.empty()) insert(b, tokens_[pick(tokens_.size())]);
                break;
            case 1:  // insert a few random bytes
                insert(b, Bytes(1 + pick(4), uint8_t(rng_())));
                break;
            case 2:  // splice: a piece of another seed
            {
                const Bytes& other = seeds_[pick(seeds_.size())];
                if (other.empty()) break;
                const std::size_t from = pick(other.size());
                const std::size_t len = 1 + pick(std::min<std::size_t>(other.size() - from, 64));
                insert(b, Bytes(other.begin() + std::ptrdiff_t(from), other.begin() + std::ptrdiff_t(from + len)));
                break;
            }
            case 3:  // flip a bit
                b[pick(b.size())] ^= uint8_t(1u << pick(8));
                break;
            case 4:  // set a byte
                b[pick(b.size())] = uint8_t(rng_());
                break;
            case 5:  // delete a run
            {
                const std::size_t from = pick(b.size());
                const std::size_t len = 1 + pick(std::min<std::size_t>(b.size() - from, 16));
                b.erase(b.begin() + std::ptrdiff_t(from), b.begin() + std::ptrdiff_t(from + len));
                break;
            }
            case 6:  // repeat a run
            {
                const std::size_t from = pick(b.size());
                const std::size_t len = 1 + pick(std::min<std::size_t>(b.size() - from, 32));
                const Bytes run(b.begin() + std::ptrdiff_t(from), b.begin() + std::ptrdiff_t(from + len));
                const std::size_t times = 1 + pick(8);
                for (std::size_t t = 0; t < times; ++t) insert(b, run);
                break;
            }
            case 7:  // overwrite with a dictionary token
                if (!tokens_.empty()) {
                    const Bytes& t = tokens_[pick(tokens_.size())];
                    const std::size_t at = pick(b.size());
                    for (std::size_t i = 0; i < t.size() && at + i < b.size(); ++i) b[at + i] = t[i];
                }
                break;
            default:  // an ASCII digit, as number fields are everywhere
                b[pick(b.size())] = uint8_t('0' + pick(10));
                break;
        }
    }

    std::mt19937_64 rng_;
    const std::vector<Bytes>& seeds_;
    const std::vector<Bytes>& tokens_;
    std::size_t maxLen_;
};

// The input being run, written out when the target aborts.
const Bytes* g_current = nullptr;

void WriteCurrentInput(int) {
    if (g_current) {
        if (FILE* f = std::fopen("crash-input", "wb")) {
            std::fwrite(g_current->data(), 1, g_current->size(), f);
            std::fclose(f);
            std::fprintf(stderr, "driver: the failing input is in crash-input (%zu bytes)\n", g_current->size());
        }
    }
    std::_Exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = ParseOptions(argc, argv);
    std::vector<Bytes> seeds = ReadSeeds(o.paths);
    if (seeds.empty()) seeds.emplace_back();
    std::vector<Bytes> tokens;
    for (const std::string& d : o.dicts) {
        std::vector<Bytes> t = ReadDictionary(d);
        tokens.insert(tokens.end(), t.begin(), t.end());
    }
    std::signal(SIGABRT, WriteCurrentInput);

    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    long long run = 0;
    for (const Bytes& s : seeds) {
        if (run >= o.runs) break;
        g_current = &s;
        LLVMFuzzerTestOneInput(s.data(), s.size());
        ++run;
    }
    Mutator mutator(o.seed, seeds, tokens, o.maxLen);
    while (run < o.runs && (o.maxTotalTime <= 0 || elapsed() < o.maxTotalTime)) {
        const Bytes input = mutator.next();
        g_current = &input;
        LLVMFuzzerTestOneInput(input.data(), input.size());
        ++run;
    }
    g_current = nullptr;
    std::printf("driver: %lld inputs (%zu seeds, seed %llu) in %.1f s\n", run, seeds.size(), o.seed, elapsed());
    return 0;
}
