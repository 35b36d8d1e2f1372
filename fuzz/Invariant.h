#pragma once

#include <cstddef>
#include <string_view>

namespace ocrelis::fuzz {

// Stops the fuzzer with a message: a failed invariant is a finding like a crash, and
// libFuzzer keeps the input that led to it.
[[noreturn]] void invariantFailed(const char* what, std::string_view detail = {});

inline void check(bool holds, const char* what, std::string_view detail = {}) {
  if (!holds) invariantFailed(what, detail);
}

// A decimal number as both readers take it: sign, digits with an optional point (a digit on
// one side at least), an optional exponent with digits, nothing else.
inline bool strictDecimalSyntax(std::string_view f) {
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t i = 0, digits = 0;
  if (i < f.size() && (f[i] == '+' || f[i] == '-')) ++i;
  for (; i < f.size() && isDigit(f[i]); ++i) ++digits;
  if (i < f.size() && f[i] == '.') {
    for (++i; i < f.size() && isDigit(f[i]); ++i) ++digits;
  }
  if (digits == 0) return false;
  if (i < f.size() && (f[i] == 'e' || f[i] == 'E')) {
    ++i;
    if (i < f.size() && (f[i] == '+' || f[i] == '-')) ++i;
    std::size_t exponentDigits = 0;
    for (; i < f.size() && isDigit(f[i]); ++i) ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  return i == f.size();
}

}  // namespace ocrelis::fuzz
