/*
 * Computes the class statistics and the comparisons with a reference. classResult builds the rows
 * through classRows and converts the reference into the class unit. It then gives each usable row
 * its z and En and gathers the C_X and k of the counted rows into statistics. The text functions
 * format these results with core's number helpers and write an uncertainty only when it is usable.
 * parseReference turns the typed entry into the value a Reference carries.
 */
#include "classresults/core/ClassStatistics.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "core/NumberTexts.h"

namespace ocrelis::classresults {

Statistics statistics(const std::vector<double>& values) {
  Statistics st;
  st.n = values.size();
  // With no values, n is 0 and the mean 0, which is why the clipboard and the workbook test n
  // before writing the mean.
  if (st.n == 0) return st;
  double sum = 0.0;
  for (double v : values) sum += v;
  st.mean = sum / static_cast<double>(st.n);
  // One value gives a mean but no s or u, so expanded() is none.
  if (st.n < 2) return st;
  // Two passes: the deviations from the mean, not the difference of two large sums.
  double squares = 0.0;
  // Example: 5.30, 5.34 and 5.32 give a mean of 5.32 and squares of 0.0008, so s = √(0.0008/2) =
  // 0.02 and u = 0.02/√3 ≈ 0.0115.
  for (double v : values) squares += (v - st.mean) * (v - st.mean);
  st.s = std::sqrt(squares / static_cast<double>(st.n - 1));
  st.u = *st.s / std::sqrt(static_cast<double>(st.n));
  return st;
}

std::optional<double> zScore(double value, double reference, std::optional<double> u) {
  if (!core::usableUncertainty(u)) return std::nullopt;
  const double z = std::fabs(value - reference) / *u;
  // An infinite or NaN quotient is reported as no z.
  return std::isfinite(z) ? std::optional<double>(z) : std::nullopt;
}

// Both thresholds include their bound, so z = 2.00 and En = 1.00 count as compatible.
bool compatible(double z) { return z <= 2.0; }

std::string zText(double z) {
  return "z = " + core::fixedDecimals(z, 2) +
         (compatible(z) ? " : compatible" : " : non compatible");
}

std::optional<double> enScore(double value, double reference, std::optional<double> expanded) {
  if (!core::usableUncertainty(expanded)) return std::nullopt;
  // A C_X of 5.40 with a reference of 5.32 and a U of 0.10 gives En = 0.08/0.10 = 0.8, which is
  // compatible.
  const double en = std::fabs(value - reference) / *expanded;
  return std::isfinite(en) ? std::optional<double>(en) : std::nullopt;
}

bool compatibleEn(double en) { return en <= 1.0; }

std::string enText(double en, std::optional<double> z) {
  std::string text =
      core::fixedDecimals(en, 2) + (compatibleEn(en) ? " : compatible" : " : non compatible");
  if (z) text += " (z = " + core::fixedDecimals(*z, 2) + ")";
  return text;
}

std::optional<double> parseReference(const std::string& text) {
  std::size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return std::nullopt;
  const std::size_t end = text.find_last_not_of(" \t");
  // Blanks are trimmed and commas become points, so " 5,3e-6 " reads as 5.3e-6.
  std::string number = text.substr(begin, end - begin + 1);
  for (char& c : number) {
    if (c == ',') c = '.';
  }
  // Digits, one point and an exponent only: the number reader alone would take "inf" and "1e".
  bool digits = false, point = false, exponent = false;
  for (std::size_t i = 0; i < number.size(); ++i) {
    const char c = number[i];
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !point && !exponent) {
      point = true;
    } else if ((c == 'e' || c == 'E') && digits && !exponent) {
      exponent = true;
      digits = false;
      // The exponent's sign is skipped, and digits is reset so that "1e" or "1e-" with no digits
      // after it fails.
      if (i + 1 < number.size() && (number[i + 1] == '+' || number[i + 1] == '-')) ++i;
    } else if (c == '+' && i == 0) {
    } else {
      return std::nullopt;
    }
  }
  // A lone "." or "+" has no digits and is refused.
  if (!digits) return std::nullopt;
  // from_chars, not strtod: strtod reads the C library's locale, where "5.3e-6" stops at the
  // point under fr_FR. from_chars takes no leading '+'.
  const char* first = number.data() + (number.front() == '+' ? 1 : 0);
  double value = 0.0;
  const auto read = std::from_chars(first, number.data() + number.size(), value);
  // The whole text must be read, or there is no value.
  if (read.ec != std::errc() || read.ptr != number.data() + number.size()) return std::nullopt;
  // Zero and overflow to infinity are refused; a minus sign cannot get here, because the scan
  // refuses '-' outside the exponent.
  if (!std::isfinite(value) || value <= 0.0) return std::nullopt;
  return value;
}

ClassResult classResult(const std::vector<GroupFile>& files,
                        const std::optional<Reference>& reference) {
  ClassResult r;
  r.rows = classRows(files);
  const std::string& unit = r.rows.frame.unit;
  if (reference) {
    // A reference of 5.32 mmol/L in a mol/L class becomes 0.00532; a reference of the other kind
    // is dropped, so neither the rows nor the mean get a z.
    if (const auto factor = unitFactor(reference->unit, unit))
      r.reference = reference->value * *factor;
  }
  std::vector<double> cx;
  std::vector<double> k;
  for (GroupRow& row : r.rows.rows) {
    // LeftOut rows still get their z, En and remarks, but only Counted rows enter the statistics.
    if (!row.usable()) continue;
    // Every usable row has an X, because classRows refuses a row whose history is empty.
    const XReading& x = *row.x();
    if (r.reference) {
      row.z = zScore(x.concentration, *r.reference, x.u);
      row.en = enScore(x.concentration, *r.reference, x.expanded());
      if (!row.z) row.remarks.emplace_back("z non calculé : pas d'incertitude avec un seul étalon");
      // First, so that the table's narrow column shows it before the remarks on the data.
      if (row.en && !compatibleEn(*row.en))
        row.remarks.insert(row.remarks.begin(), kNotCompatibleRemark);
    }
    if (!row.counted()) continue;
    cx.push_back(x.concentration);
    k.push_back(row.result->k);
  }
  r.cx = statistics(cx);
  r.k = statistics(k);
  // The mean's z needs at least two counted rows, the fewest for which u exists.
  if (r.reference && r.cx.n >= 2) r.zMean = zScore(r.cx.mean, *r.reference, r.cx.u);
  return r;
}

std::string classResultText(const std::string& name, const Statistics& s, const std::string& unit) {
  if (s.n == 0) return name + " : aucun groupe compté";
  const std::string n = "n = " + std::to_string(s.n);
  // Below two values there is no U, so the mean is written alone, followed by kNoUncertainty.
  if (!core::usableUncertainty(s.expanded())) {
    return name + " = " + core::valueText(s.mean, std::nullopt) + " " + unit + " (" + n +
           ") : " + kNoUncertainty;
  }
  return name + " = " + core::valueText(s.mean, s.expanded()) + " " + unit + " (" + n + ", U = 2u)";
}

std::string spreadText(const Statistics& s, const std::string& unit) {
  // Empty below two values; s and u are each given the mean and U, so they follow the formatting
  // of the result text.
  if (!core::usableUncertainty(s.expanded())) return {};
  return "s = " + core::standardUncertaintyText(s.mean, s.expanded(), *s.s) + " " + unit +
         ", u = s/√n = " + core::standardUncertaintyText(s.mean, s.expanded(), *s.u) + " " + unit;
}

}  // namespace ocrelis::classresults
