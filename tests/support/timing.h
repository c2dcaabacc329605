// Time limits of the speed checks in the tests. Under the sanitizers the
// programs run several times slower: there the limits widen, so they still
// catch an operation that went quadratic, not the sanitizers' own cost.
#pragma once

#include <chrono>

namespace vtest {

#ifdef VARMOLA_SANITIZED_BUILD
inline constexpr int kSlowdown = 5;
inline constexpr bool kSanitized = true;
#else
inline constexpr int kSlowdown = 1;
inline constexpr bool kSanitized = false;
#endif

constexpr long long TimeLimitMs(long long ms) { return ms * kSlowdown; }
constexpr std::chrono::milliseconds TimeLimit(std::chrono::milliseconds limit) { return limit * kSlowdown; }

}  // namespace vtest
