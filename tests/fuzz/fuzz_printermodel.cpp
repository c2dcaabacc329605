// Fuzz target: a printer's model (a PPD file) as the print system hands it
// over. Before the print system's library reads a model, its entries are
// counted (printsystem::CountModelEntries), so that a model with more
// entries than a real one holds is never handed to the library, which
// builds on a model in time and memory growing faster than its entries.
// The count must never be less than what the library makes of the model:
// its attributes, papers, options and groups of options.
//
// Input: the model's bytes.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>
#pragma GCC diagnostic pop
#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>

#include "platform/printpaper.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// A model may use some options of the page description language's own
// without declaring them: the library knows 44 such names.
constexpr qsizetype kUndeclaredOptions = 44;
// The library puts options that stand in no group into groups of its own
// ("General", "JCL").
constexpr qsizetype kGroupsOfItsOwn = 2;

}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray model(reinterpret_cast<const char*>(data), qsizetype(size));
    const vplat::printsystem::ModelEntries counted = vplat::printsystem::CountModelEntries(model);
    // The library reads the model from a pipe, which holds all of it.
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return 0;
    const bool whole = ::write(ends[1], model.constData(), size_t(model.size())) == model.size();
    ::close(ends[1]);
    ppd_file_t* ppd = whole ? ppdOpenFd(ends[0]) : nullptr;
    if (!whole) ::close(ends[0]);
    if (!ppd) return 0;
    qsizetype options = 0, groups = ppd->num_groups;
    for (int g = 0; g < ppd->num_groups; ++g) {
        options += ppd->groups[g].num_options;
        groups += ppd->groups[g].num_subgroups;
        for (int s = 0; s < ppd->groups[g].num_subgroups; ++s) options += ppd->groups[g].subgroups[s].num_options;
    }
    const QString seen = QStringLiteral("; counted: %1 entries, %2 papers, %3 options, %4 groups, %5 custom")
                             .arg(counted.all)
                             .arg(counted.papers)
                             .arg(counted.options)
                             .arg(counted.groups)
                             .arg(counted.custom);
    FUZZ_CHECK(ppd->num_attrs <= counted.all, QStringLiteral("%1 attributes").arg(ppd->num_attrs) + seen);
    // A model of the user's own sizes adds a paper "Custom".
    FUZZ_CHECK(ppd->num_sizes <= counted.papers + counted.custom, QStringLiteral("%1 papers").arg(ppd->num_sizes) + seen);
    FUZZ_CHECK(options <= counted.options + kUndeclaredOptions, QStringLiteral("%1 options").arg(options) + seen);
    FUZZ_CHECK(groups <= counted.groups + kGroupsOfItsOwn, QStringLiteral("%1 groups").arg(groups) + seen);
    ppdClose(ppd);
    // What is counted decides what is read.
    FUZZ_CHECK(vplat::printsystem::ModelTooLarge(model).isEmpty(), QStringLiteral("a model of at most 4 KiB") + seen);
    return 0;
}
#pragma GCC diagnostic pop
