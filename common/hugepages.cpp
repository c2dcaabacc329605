/*
 * Rounds the buffer inward to whole system pages and gives that range to madvise as a hint whose
 * result is ignored.
 */
#include "common/hugepages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

void AskForHugePages([[maybe_unused]] const void* start, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::size_t kHugePage = std::size_t(2) << 20;
    if (bytes < kHugePage) return;
    // The whole pages of the buffer.
    const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    // The start goes up and the end down: with 4096-byte pages, 5000 becomes 8192.
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(start) + page - 1) / page * page;
    const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(start) + bytes) / page * page;
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
}
