// The clipboard texts and the plain number text for random data sets: a header line, one
// line per point with one tab and one line feed, no full stop left, and every field read
// back (its commas turned to points) as the value held, in the form the value's kind and
// magnitude call for.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Invariant.h"
#include "core/Absorbance.h"
#include "export/core/ClipboardTexts.h"

namespace {

using namespace ocrelis;
using core::Absorbance;

double finiteDouble(FuzzedDataProvider& in) {
  const double v = in.ConsumeFloatingPoint<double>();
  return std::isfinite(v) ? v : 0.0;
}

// The fewest significant digits that read back as `v`.
std::size_t shortestDigits(double v) {
  char buffer[64];
  for (int p = 0;; ++p) {
    std::snprintf(buffer, sizeof buffer, "%.*e", p, v);
    if (std::strtod(buffer, nullptr) == v) return static_cast<std::size_t>(p) + 1;
  }
}

void checkDoubleField(std::string field, double v) {
  fuzz::check(field.find('.') == std::string::npos, "a full stop left in a field", field);
  for (char& c : field) {
    if (c == ',') c = '.';
  }
  char* end = nullptr;
  const double back = std::strtod(field.c_str(), &end);
  fuzz::check(
      end == field.c_str() + field.size() && back == v && std::signbit(back) == std::signbit(v),
      "a field that does not read back as its value", field);
  const std::string_view unsigned_ = std::string_view(field).substr(v < 0 || std::signbit(v));
  const std::size_t e = unsigned_.find('e');
  std::size_t digits = 0, first = std::string_view::npos, last = 0;
  for (std::size_t i = 0; i < std::min(e, unsigned_.size()); ++i) {
    if (unsigned_[i] >= '1' && unsigned_[i] <= '9') {
      if (first == std::string_view::npos) first = i;
      last = i;
    }
  }
  if (first != std::string_view::npos) {
    for (std::size_t i = first; i <= last; ++i) digits += unsigned_[i] != '.';
  }
  const double magnitude = std::fabs(v);
  if (magnitude == 0.0 || (magnitude >= 1e-4 && magnitude < 1e16)) {
    fuzz::check(e == std::string_view::npos, "an exponent where positional belongs", field);
    const std::size_t point = unsigned_.find('.');
    fuzz::check(point != std::string_view::npos && point > 0 && point + 1 < unsigned_.size(),
                "positional text without digits on both sides of the point", field);
  } else {
    fuzz::check(e != std::string_view::npos && e + 3 <= unsigned_.size() &&
                    (unsigned_[e + 1] == '+' || unsigned_[e + 1] == '-'),
                "no exponent where one belongs", field);
    fuzz::check(e == 1 || (unsigned_[1] == '.' && e > 2), "a point where one digit stands alone",
                field);
  }
  if (magnitude != 0.0) {
    fuzz::check(digits <= shortestDigits(v), "more digits than the shortest text", field);
  }
}

void checkText(const std::string& text, const char* header, const std::vector<std::string>& xs,
               const std::vector<double>* doubles, const std::vector<Absorbance>& ys) {
  fuzz::check(text.starts_with(header), "the header line is missing", text);
  fuzz::check(text.find('.') == std::string::npos, "a full stop left in the text", text);
  fuzz::check(text.find('\r') == std::string::npos, "a carriage return in the text", text);
  std::size_t at = std::string_view(header).size();
  for (std::size_t i = 0; i < ys.size(); ++i) {
    const std::size_t tab = text.find('\t', at);
    const std::size_t lf = text.find('\n', at);
    fuzz::check(tab != std::string::npos && lf != std::string::npos && tab < lf,
                "a point line without its tab or line feed", text);
    fuzz::check(text.find('\t', tab + 1) > lf, "two tabs on a line", text);
    const std::string x = text.substr(at, tab - at), y = text.substr(tab + 1, lf - tab - 1);
    if (doubles) {
      checkDoubleField(x, (*doubles)[i]);
    } else {
      fuzz::check(x == xs[i], "a whole number not written as its digits", x);
    }
    if (ys[i].isZeroed()) {
      fuzz::check(y == "0", "the whole number 0 not written 0", y);
    } else {
      checkDoubleField(y, ys[i].value());
    }
    at = lf + 1;
  }
  fuzz::check(at == text.size(), "more lines than points", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const int kind = in.ConsumeIntegralInRange(0, 2);
  // The spectrum has 6 or 8 points; the calibration at most 7 pairs; a kinetic run of an
  // hour at one point a second 3601.
  const std::size_t n = kind == 0   ? (in.ConsumeBool() ? 8 : 6)
                        : kind == 1 ? in.ConsumeIntegralInRange<std::size_t>(0, 7)
                                    : in.ConsumeIntegralInRange<std::size_t>(0, 3601);
  std::vector<int> whole;
  std::vector<double> concentrations;
  std::vector<Absorbance> ys;
  for (std::size_t i = 0; i < n && in.remaining_bytes() > 0; ++i) {
    if (kind == 1) {
      concentrations.push_back(finiteDouble(in));
    } else {
      whole.push_back(kind == 0 ? in.ConsumeIntegralInRange(300, 1100)
                                : in.ConsumeIntegralInRange(0, 3600 * 24));
    }
    ys.push_back(in.ConsumeBool() ? Absorbance::zeroed() : Absorbance::measured(finiteDouble(in)));
  }
  ys.resize(kind == 1 ? concentrations.size() : whole.size());
  std::vector<std::string> wholeTexts;
  for (int w : whole) wholeTexts.push_back(std::to_string(w));

  if (kind == 0) {
    checkText(export_::spectrumClipboardText(whole, ys), "lambda\tA\n", wholeTexts, nullptr, ys);
  } else if (kind == 1) {
    checkText(export_::calibrationClipboardText(concentrations, ys), "c\tA\n", {}, &concentrations,
              ys);
  } else {
    checkText(export_::kineticsClipboardText(whole, ys), "t\tA\n", wholeTexts, nullptr, ys);
  }
  // Each plain number text on its own, outside any table.
  for (const Absorbance& y : ys) {
    if (!y.isZeroed()) {
      std::string text = core::plainNumberText(y.value());
      for (char& c : text) {
        if (c == '.') c = ',';
      }
      checkDoubleField(text, y.value());
    }
  }
  return 0;
}
