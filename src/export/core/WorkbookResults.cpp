#include "export/core/WorkbookResults.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/NumberTexts.h"

namespace ocrelis::export_ {

namespace {

constexpr const char* kNotCalculable = "non calculable";
constexpr const char* kNoChange = "pas d'évolution mesurable";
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

// The cells of one block, each row at its fixed place: its number formats are made on demand,
// the alignment and border those of the sheet.
class Cells {
 public:
  Cells(lxw_workbook* wb, lxw_worksheet* ws, lxw_format* label, bool border,
        const layout::CellBlock& block)
      : m_wb(wb), m_ws(ws), m_label(label), m_border(border), m_block(block) {
    m_unit = plain(LXW_ALIGN_CENTER, border);
    m_text = plain(LXW_ALIGN_LEFT, border);
    m_remark = plain(LXW_ALIGN_LEFT, false);
  }

  // The label, then a number in the given format and its unit.
  void number(lxw_row_t at, const char* label, double value, const std::string& code,
              const std::string& unit) {
    const lxw_row_t row = m_block.row + at;
    const lxw_col_t col = m_block.col;
    m_status(worksheet_write_string(m_ws, row, col, label, m_label));
    m_status(worksheet_write_number(m_ws, row, col + 1, value, numberFormat(code)));
    if (unit.empty())
      m_status(worksheet_write_blank(m_ws, row, col + 2, m_unit));
    else
      m_status(worksheet_write_string(m_ws, row, col + 2, unit.c_str(), m_unit));
  }
  // The label and a text over the value and unit cells, merged.
  void text(lxw_row_t at, const char* label, const char* value) {
    const lxw_row_t row = m_block.row + at;
    const lxw_col_t col = m_block.col;
    m_status(worksheet_write_string(m_ws, row, col, label, m_label));
    m_status(worksheet_merge_range(m_ws, row, col + 1, row, col + 2, value, m_text));
  }
  // What a row's value is, right of its unit: "U = 2u".
  void note(lxw_row_t at, const char* value) {
    m_status(worksheet_write_string(m_ws, m_block.row + at, m_block.col + 3, value, m_remark));
  }
  // The remarks, one a row from `at`, each text free to run on over the empty cells right of it.
  void remarks(lxw_row_t at, const std::vector<std::string>& texts) {
    for (const std::string& remark : texts) {
      if (at >= m_block.rows) break;  // the layout gives the room of every remark there is
      const lxw_row_t row = m_block.row + at++;
      m_status(worksheet_write_string(m_ws, row, m_block.col, "Remarque", m_label));
      m_status(worksheet_write_string(m_ws, row, m_block.col + 1, remark.c_str(), m_remark));
    }
  }
  lxw_error error() const { return m_status.error(); }

 private:
  lxw_format* plain(lxw_format_alignments align, bool border) {
    lxw_format* f = workbook_add_format(m_wb);
    format_set_align(f, align);
    if (border) format_set_border(f, LXW_BORDER_THIN);
    return f;
  }
  lxw_format* numberFormat(const std::string& code) {
    lxw_format* f = plain(LXW_ALIGN_CENTER, m_border);
    format_set_num_format(f, code.c_str());
    return f;
  }

  lxw_workbook* m_wb;
  lxw_worksheet* m_ws;
  lxw_format* m_label;
  bool m_border;
  layout::CellBlock m_block;
  lxw_format* m_unit = nullptr;
  lxw_format* m_text = nullptr;
  lxw_format* m_remark = nullptr;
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
  const core::ResultDigits digits = core::resultDigits(value, expanded);
  if (digits.exponent == 0) return {fixedCode(digits.decimals), fixedCode(digits.decimals)};
  return {scientificCode(digits.decimals), scientificCode(1)};
}

// u beside U: on U's last decimal place, in the same form.
std::string standardCode(double value, std::optional<double> expanded, double u) {
  const core::ResultDigits digits = core::resultDigits(value, expanded);
  if (digits.exponent == 0) return fixedCode(digits.decimals);
  // U's scientific form has two digits at U's power; u at the same place may sit a power lower.
  const int uExponent = u > 0.0 ? static_cast<int>(std::floor(std::log10(u))) : 0;
  const int expandedExponent =
      expanded && *expanded > 0.0 ? static_cast<int>(std::floor(std::log10(*expanded))) : 0;
  return scientificCode(std::max(0, 1 + uExponent - expandedExponent));
}

// "t (95 %)" and Student's factor, its degrees of freedom beside: what U = t·u is made of.
void coverageRow(Cells& cells, lxw_row_t at, const core::Coverage& coverage) {
  cells.number(at, "t (95 %)", coverage.factor, "0.00", "");
  const std::string dof =
      coverage.degreesOfFreedom ? std::to_string(*coverage.degreesOfFreedom) + " ddl" : "";
  cells.note(at, dof.c_str());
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
  using namespace layout;
  if (!data.result) return LXW_NO_ERROR;
  const calibration::CalibrationResult& r = *data.result;
  FirstError status;
  status(
      worksheet_set_column(ws, kLawResults.col + 1, kLawResults.col + 1, kLawValueWidth, nullptr));
  Cells cells(wb, ws, label, true, kLawResults);
  const std::string kUnit = calibration::slopeUnit(data.unit);
  const Codes k = resultCodes(r.k, r.expandedK());
  const std::string coverage = core::coverageText(r.coverage);
  cells.number(kLawK, "k", r.k, k.value, kUnit);
  if (const auto u = r.expandedK()) {
    cells.number(kLawExpandedK, "U(k)", *u, k.expanded, kUnit);
    cells.note(kLawExpandedK, coverage.c_str());
    cells.number(kLawStandardK, "u(k)", *r.uK, standardCode(r.k, u, *r.uK), kUnit);
  } else {
    cells.text(kLawExpandedK, "U(k)", kNotCalculable);
    cells.text(kLawStandardK, "u(k)", kNotCalculable);
  }
  if (r.r2)
    cells.number(kLawR2, "R²", *r.r2, "0.00000", "");
  else
    cells.text(kLawR2, "R²", kNotCalculable);
  if (r.x) {
    const Codes c = resultCodes(r.x->concentration, r.x->expanded());
    cells.number(kLawCX, "C_X", r.x->concentration, c.value, data.unit);
    if (const auto u = r.x->expanded()) {
      cells.number(kLawExpandedCX, "U(C_X)", *u, c.expanded, data.unit);
      cells.note(kLawExpandedCX, coverage.c_str());
      cells.number(kLawStandardCX, "u(C_X)", *r.x->uncertainty,
                   standardCode(r.x->concentration, u, *r.x->uncertainty), data.unit);
    } else {
      cells.text(kLawExpandedCX, "U(C_X)", kNotCalculable);
      cells.text(kLawStandardCX, "u(C_X)", kNotCalculable);
    }
    cells.text(kLawRange, "Gamme", r.x->inRange ? "dans la gamme" : "hors gamme (extrapolé)");
  }
  if (r.expandedK()) coverageRow(cells, kLawCoverage, r.coverage);
  cells.remarks(kLawRemarks, r.remarks());
  status(cells.error());
  return status.error();
}

lxw_error writeKineticsResults(lxw_workbook* wb, lxw_worksheet* ws, lxw_format* label,
                               const KineticsSheet& data) {
  using namespace layout;
  if (!data.model) return LXW_NO_ERROR;
  const kinetics::KineticsModel& m = *data.model;
  FirstError status;
  status(worksheet_set_column(ws, kKineticsResults.col, kKineticsResults.col, kKineticsLabelWidth,
                              nullptr));
  Cells cells(wb, ws, label, false, kKineticsResults);
  const std::string unit = kinetics::rateUnit(m.order);
  cells.number(kKineticsOrder, "Ordre", m.order, "0", "");
  const std::string coverage = core::coverageText(m.coverage);
  if (const auto u = m.expandedK()) {
    const double expanded = *u;
    const Codes k = resultCodes(m.k, expanded);
    cells.number(kKineticsK, "k", m.k, k.value, unit);
    cells.number(kKineticsExpandedK, "U(k)", expanded, k.expanded, unit);
    cells.note(kKineticsExpandedK, coverage.c_str());
    cells.number(kKineticsStandardK, "u(k)", *m.uK, standardCode(m.k, expanded, *m.uK), unit);
  } else {
    cells.number(kKineticsK, "k", m.k, fourDigitsCode(m.k), unit);
    cells.text(kKineticsExpandedK, "U(k)", kNotCalculable);
    cells.text(kKineticsStandardK, "u(k)", kNotCalculable);
  }
  if (!m.changes())
    cells.text(kKineticsHalfLifeFit, "t½ (modèle)", kNoChange);
  else if (m.halfLifeFit)
    cells.number(kKineticsHalfLifeFit, "t½ (modèle)", *m.halfLifeFit, "0.00", "min");
  else
    cells.text(kKineticsHalfLifeFit, "t½ (modèle)", kNotCalculable);
  if (m.changes() && m.halfLifeFit) {
    cells.note(kKineticsHalfLifeFit, m.halfLifeExtrapolated()
                                         ? "depuis la première lecture, extrapolé"
                                         : "depuis la première lecture");
  }
  if (!m.changes())
    cells.text(kKineticsHalfLifePoints, "t½ (points)", kNoChange);
  else if (m.halfLifePoints)
    cells.number(kKineticsHalfLifePoints, "t½ (points)", *m.halfLifePoints, "0.00", "min");
  else
    cells.text(kKineticsHalfLifePoints, "t½ (points)", "non atteint");
  cells.number(kKineticsLeftOut, "Écartées", static_cast<double>(m.leftOut), "0", "lectures");
  if (m.leftOut > 0) {
    const std::string floor = "sous A = " + core::fixedDecimals(m.noiseFloor, 3);
    cells.note(kKineticsLeftOut, floor.c_str());
  }
  const lxw_row_t r2Rows[] = {kKineticsR2Zero, kKineticsR2One, kKineticsR2Two};
  for (int order = 0; order < 3; ++order) {
    const std::string name = kinetics::lineName(m, order);
    cells.number(r2Rows[order], "R²", m.r2[static_cast<std::size_t>(order)], "0.00000", "");
    cells.note(r2Rows[order], name.c_str());
  }
  if (m.aInfinity) {
    const std::optional<double> u = core::usableUncertainty(m.uAInfinity)
                                        ? std::optional<double>(m.coverage.factor * *m.uAInfinity)
                                        : std::nullopt;
    const Codes a = resultCodes(*m.aInfinity, u);
    cells.number(kKineticsFinal, "A∞", *m.aInfinity, a.value, "");
    if (u) {
      cells.number(kKineticsExpandedFinal, "U(A∞)", *u, a.expanded, "");
      cells.note(kKineticsExpandedFinal, coverage.c_str());
      cells.number(kKineticsStandardFinal, "u(A∞)", *m.uAInfinity,
                   standardCode(*m.aInfinity, u, *m.uAInfinity), "");
    }
  }
  if (m.expandedK()) coverageRow(cells, kKineticsCoverage, m.coverage);
  cells.remarks(kKineticsRemarks, m.remarks());
  status(cells.error());
  return status.error();
}

}  // namespace ocrelis::export_
