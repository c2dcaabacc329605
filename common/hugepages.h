// Large buffers that the program fills at once (a key file's bytes, the
// rows of a big key).
#pragma once

#include <cstddef>

// Asks the system for huge pages where a buffer of a few megabytes lies,
// before it is filled: memory the program takes for it afresh then comes in
// a few large pages instead of thousands of small ones, each taken in a
// page fault of its own. Smaller buffers are left as they are, and where
// the system gives no huge pages on request nothing changes.
void AskForHugePages(const void* start, std::size_t bytes);
