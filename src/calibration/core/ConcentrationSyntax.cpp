/*
 * Reads a typed concentration in two passes: a hand-written scan of the trimmed text checks the
 * strict grammar and splits it into views of the whole digits, the fraction digits and the
 * exponent, then a canonical "W.FeE" string built from those views goes to std::from_chars. A
 * result out of a double's range is settled from an estimate of its decimal magnitude: the tiny
 * side reads as zero and the huge side is refused. The sign is held apart and applied last, so
 * from_chars never sees it.
 */
#include "calibration/core/ConcentrationSyntax.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace ocrelis::calibration {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The no-break spaces (U+00A0, and U+202F of French typography) in UTF-8: invisible in the
// entry, so they count as blanks like the ASCII ones.
constexpr std::string_view kNoBreakSpaces[] = {"\xC2\xA0", "\xE2\x80\xAF"};

std::string_view trimmed(std::string_view text) {
  // Repeats until nothing changes, because ASCII blanks and no-break spaces may alternate, as in "
  // \xC2\xA0 5": removing the first space exposes the no-break space, and removing that exposes
  // another space.
  for (bool changed = true; changed;) {
    changed = false;
    while (!text.empty() && isBlank(text.front())) {
      text.remove_prefix(1);
      changed = true;
    }
    while (!text.empty() && isBlank(text.back())) {
      text.remove_suffix(1);
      changed = true;
    }
    for (std::string_view space : kNoBreakSpaces) {
      if (text.starts_with(space)) {
        text.remove_prefix(space.size());
        changed = true;
      }
      if (text.ends_with(space)) {
        text.remove_suffix(space.size());
        changed = true;
      }
    }
  }
  return text;
}

// Counts the ASCII digits starting at `from`; 0 when `from` is at the end or on a non-digit.
std::size_t digitRun(std::string_view text, std::size_t from) {
  std::size_t end = from;
  while (end < text.size() && isDigit(text[end])) ++end;
  return end - from;
}

}  // namespace

std::optional<double> parseConcentration(std::string_view text) {
  text = trimmed(text);
  std::size_t pos = 0;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  const std::string_view whole = text.substr(pos, digitRun(text, pos));
  pos += whole.size();
  std::string_view fraction;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    fraction = text.substr(pos, digitRun(text, pos));
    pos += fraction.size();
  }
  // A lone sign or a bare point is refused here, while ".5" and "5." pass because one side has
  // digits.
  if (whole.empty() && fraction.empty()) return std::nullopt;
  std::string_view exponent;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    // `start` points past the 'e', so `exponent` keeps its own sign; "1e" and "1e+" are refused
    // below because no digits follow.
    const std::size_t start = ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    const std::size_t digits = digitRun(text, pos);
    if (digits == 0) return std::nullopt;
    pos += digits;
    exponent = text.substr(start, pos - start);
  }
  // Anything left over (a unit, a comma, a second number) is refused.
  if (pos != text.size()) return std::nullopt;

  // from_chars takes neither a leading '+' nor a bare point on one side: give it the
  // canonical form.
  std::string canonical;
  canonical.reserve(text.size() + 4);
  // ".5" becomes "0.5", "5." becomes "5.0" and "+1.5E-3" becomes "1.5e-3", with the sign kept
  // aside.
  canonical.append(whole.empty() ? std::string_view("0") : whole);
  canonical.push_back('.');
  canonical.append(fraction.empty() ? std::string_view("0") : fraction);
  if (!exponent.empty()) {
    canonical.push_back('e');
    canonical.append(exponent);
  }
  double value = 0.0;
  const auto [end, error] =
      std::from_chars(canonical.data(), canonical.data() + canonical.size(), value);
  if (error == std::errc::result_out_of_range) {
    // Too large or too small for a double. Only the tiny side is still a number (zero).
    long long magnitude = 0;
    // The count of integer digits after leading zeros: "00123" gives 3. Without a nonzero integer
    // digit, the fraction's leading zeros give a negative count: "0.00012" gives -3.
    const std::size_t leadingZeros = whole.find_first_not_of('0');
    if (leadingZeros != std::string_view::npos) {
      magnitude = static_cast<long long>(whole.size() - leadingZeros);
    } else {
      const std::size_t firstDigit = fraction.find_first_not_of('0');
      magnitude = -static_cast<long long>(firstDigit == std::string_view::npos ? 0 : firstDigit);
    }
    // The exponent's sign decides unless it is small; its digits may not fit any integer.
    const bool exponentNegative = !exponent.empty() && exponent.front() == '-';
    const std::string_view exponentDigits =
        exponent.empty() ? exponent
                         : exponent.substr(exponent.front() == '+' || exponent.front() == '-');
    const std::size_t significant = exponentDigits.find_first_not_of('0');
    // An exponent of more than six significant digits may not fit any integer, and then only its
    // sign counts. "1e400" gives 1 + 400 = 401 and is refused; "1e-400" gives 1 − 400 = −399 and
    // reads as zero.
    if (significant != std::string_view::npos && exponentDigits.size() - significant > 6) {
      magnitude = exponentNegative ? -1 : 1;
    } else if (significant != std::string_view::npos) {
      long long e = 0;
      for (char c : exponentDigits.substr(significant)) e = e * 10 + (c - '0');
      magnitude += exponentNegative ? -e : e;
    }
    if (magnitude > 0) return std::nullopt;
    value = 0.0;
  } else if (error != std::errc() || end != canonical.data() + canonical.size()) {
    return std::nullopt;
  }
  if (!std::isfinite(value)) return std::nullopt;
  // A tiny negative value such as "-1e-400" gives -0.0, a zero that keeps its sign.
  return negative ? -value : value;
}

}  // namespace ocrelis::calibration
