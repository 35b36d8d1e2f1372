#include "export/core/WorkbookResults.h"

#include <cmath>
#include <string>

namespace ocrelis::export_ {

namespace {

constexpr const char* kNotCalculable = "non calculable";
// The kinetics labels ("t½ (modèle)") and the law values ("9.850E+04") are wider than a
// default column.
constexpr double kKineticsLabelWidth = 13.0;
constexpr double kLawValueWidth = 12.0;

// Collects the first error of a sequence of writes.
class FirstError {
 public:
  void operator()(lxw_error e) {
    if (e != LXW_NO_ERROR && m_error == LXW_NO_ERROR) m_error = e;
  }
  lxw_error error() const { return m_error; }

 private:
  lxw_error m_error = LXW_NO_ERROR;
};

// "0.000" for 3 decimals, "0" for none.
std::string fixedCode(int decimals) {
  return decimals > 0 ? "0." + std::string(static_cast<std::size_t>(decimals), '0') : "0";
}

std::string scientificCode(int decimals) { return fixedCode(decimals) + "E+00"; }

// The value cells of one block: its number formats are made on demand, the alignment and
// border those of the sheet.
class Cells {
 public:
  Cells(lxw_workbook* wb, lxw_worksheet* ws, lxw_format* label, bool border, lxw_row_t row,
        lxw_col_t col)
      : m_wb(wb), m_ws(ws), m_label(label), m_border(border), m_row(row), m_col(col) {
    m_unit = plain(LXW_ALIGN_CENTER);
    m_text = plain(LXW_ALIGN_LEFT);
  }

  // One row: the label, then a number in the given format and its unit.
  void number(const char* label, double value, const std::string& code, const std::string& unit) {
    m_status(worksheet_write_string(m_ws, m_row, m_col, label, m_label));
    m_status(worksheet_write_number(m_ws, m_row, m_col + 1, value, numberFormat(code)));
    if (unit.empty())
      m_status(worksheet_write_blank(m_ws, m_row, m_col + 2, m_unit));
    else
      m_status(worksheet_write_string(m_ws, m_row, m_col + 2, unit.c_str(), m_unit));
    ++m_row;
  }
  // One row: the label and a text over the value and unit cells, merged.
  void text(const char* label, const char* value) {
    m_status(worksheet_write_string(m_ws, m_row, m_col, label, m_label));
    m_status(worksheet_merge_range(m_ws, m_row, m_col + 1, m_row, m_col + 2, value, m_text));
    ++m_row;
  }
  lxw_error error() const { return m_status.error(); }

 private:
  lxw_format* plain(lxw_format_alignments align) {
    lxw_format* f = workbook_add_format(m_wb);
    format_set_align(f, align);
    if (m_border) format_set_border(f, LXW_BORDER_THIN);
    return f;
  }
  lxw_format* numberFormat(const std::string& code) {
    lxw_format* f = plain(LXW_ALIGN_CENTER);
    format_set_num_format(f, code.c_str());
    return f;
  }

  lxw_workbook* m_wb;
  lxw_worksheet* m_ws;
  lxw_format* m_label;
  bool m_border;
  lxw_row_t m_row;
  lxw_col_t m_col;
  lxw_format* m_unit = nullptr;
  lxw_format* m_text = nullptr;
  FirstError m_status;
};

// A value and its expanded uncertainty shown with the digits of the result text: fixed
// decimals when it writes no power of ten, otherwise the value's own scientific form with as
// many decimals and U with its two significant digits.
struct Codes {
  std::string value;
  std::string expanded;
};
Codes resultCodes(double value, std::optional<double> expanded) {
  const calibration::ResultDigits digits = calibration::resultDigits(value, expanded);
  if (digits.exponent == 0) return {fixedCode(digits.decimals), fixedCode(digits.decimals)};
  return {scientificCode(digits.decimals), scientificCode(1)};
}

// Four significant digits: fixed from 0.001 to 9999, scientific outside.
std::string fourDigitsCode(double value) {
  const int exponent = value > 0.0 ? static_cast<int>(std::floor(std::log10(value))) : 0;
  if (exponent >= -3 && exponent <= 3) return fixedCode(3 - exponent);
  return scientificCode(3);
}

}  // namespace

lxw_error writeLawResults(lxw_workbook* wb, lxw_worksheet* ws, lxw_format* label,
                          const LawSheet& data) {
  if (!data.result) return LXW_NO_ERROR;
  const calibration::CalibrationResult& r = *data.result;
  FirstError status;
  status(worksheet_set_column(ws, kLawResultsCol + 1, kLawResultsCol + 1, kLawValueWidth, nullptr));
  Cells cells(wb, ws, label, true, kLawResultsRow, kLawResultsCol);
  const std::string kUnit = calibration::slopeUnit(data.unit);
  const Codes k = resultCodes(r.k, r.expandedK());
  cells.number("k", r.k, k.value, kUnit);
  if (const auto u = r.expandedK())
    cells.number("U(k)", *u, k.expanded, kUnit);
  else
    cells.text("U(k)", kNotCalculable);
  if (r.r2)
    cells.number("R²", *r.r2, "0.00000", "");
  else
    cells.text("R²", kNotCalculable);
  if (r.x) {
    const Codes c = resultCodes(r.x->concentration, r.x->expanded());
    cells.number("C_X", r.x->concentration, c.value, data.unit);
    if (const auto u = r.x->expanded())
      cells.number("U(C_X)", *u, c.expanded, data.unit);
    else
      cells.text("U(C_X)", kNotCalculable);
    cells.text("Gamme", r.x->inRange ? "dans la gamme" : "hors gamme (extrapolé)");
  }
  status(cells.error());
  return status.error();
}

lxw_error writeKineticsResults(lxw_workbook* wb, lxw_worksheet* ws, lxw_format* label,
                               const KineticsSheet& data) {
  if (!data.model) return LXW_NO_ERROR;
  const kinetics::KineticsModel& m = *data.model;
  FirstError status;
  status(worksheet_set_column(ws, kKineticsResultsCol, kKineticsResultsCol, kKineticsLabelWidth,
                              nullptr));
  Cells cells(wb, ws, label, false, kKineticsResultsRow, kKineticsResultsCol);
  cells.number("Ordre", m.order, "0", "");
  cells.number("k", m.k, fourDigitsCode(m.k), kinetics::rateUnit(m.order));
  if (m.halfLifeFit)
    cells.number("t½ (modèle)", *m.halfLifeFit, "0.00", "min");
  else
    cells.text("t½ (modèle)", kNotCalculable);
  if (m.halfLifePoints)
    cells.number("t½ (points)", *m.halfLifePoints, "0.00", "min");
  else
    cells.text("t½ (points)", "non atteint");
  status(cells.error());
  return status.error();
}

}  // namespace ocrelis::export_
