// What makes a save fail in the tests: a disk that is full past a few bytes,
// or a flush to the disk that fails.
#pragma once

#include <optional>
#include <string>

#include "tests/support/filesizelimit.h"
#include "tests/support/flushfault.h"

enum class SaveFault { DiskFull, FlushFails };
inline constexpr SaveFault kSaveFaults[] = {SaveFault::DiskFull, SaveFault::FlushFails};

inline std::string Describe(SaveFault fault) {
    return fault == SaveFault::DiskFull ? "a full disk" : "a flush that fails";
}

// Every save of this process fails in that way while it lives: the disk
// takes `diskBytes` bytes of a file, or every flush fails.
class FailingSaves {
public:
    FailingSaves(SaveFault fault, rlim_t diskBytes) {
        if (fault == SaveFault::DiskFull)
            full_.emplace(diskBytes);
        else
            flush_.emplace();
    }
    bool ok() const { return full_ ? full_->ok() : true; }
    // Whether the fault came into play: for a flush, a flush failed.
    bool hit() const { return full_ ? true : flush_->failures() > 0; }

private:
    std::optional<FileSizeLimit> full_;
    std::optional<FlushFault> flush_;
};
