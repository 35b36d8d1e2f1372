#pragma once

#include <string_view>

namespace ocrelis::fuzz {

// Stops the fuzzer with a message: a failed invariant is a finding like a crash, and
// libFuzzer keeps the input that led to it.
[[noreturn]] void invariantFailed(const char* what, std::string_view detail = {});

inline void check(bool holds, const char* what, std::string_view detail = {}) {
  if (!holds) invariantFailed(what, detail);
}

}  // namespace ocrelis::fuzz
