#include "export/core/PrintSetup.h"

#include <algorithm>
#include <cmath>

namespace ocrelis::export_ {

namespace {

constexpr double kDefaultColumnPx = 64.0;
constexpr double kDefaultRowPx = 20.0;
constexpr double kCharsPerColumn = 8.0;

std::size_t codePoints(const std::string& text) {
  std::size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

}  // namespace

void PrintArea::extendTo(lxw_row_t row, lxw_col_t col) {
  lastRow = std::max(lastRow, row);
  lastCol = std::max(lastCol, col);
}

void PrintArea::extendTo(const layout::ChartPlace& chart) {
  const auto cols = static_cast<lxw_col_t>(std::ceil((chart.dx + chart.width) / kDefaultColumnPx));
  const auto rows = static_cast<lxw_row_t>(std::ceil((chart.dy + chart.height) / kDefaultRowPx));
  extendTo(chart.row + rows, chart.col + cols);
}

void PrintArea::extendToText(lxw_row_t row, lxw_col_t col, const std::string& text) {
  const auto cols =
      static_cast<lxw_col_t>(std::ceil(static_cast<double>(codePoints(text)) / kCharsPerColumn));
  extendTo(row, col + (cols > 0 ? cols - 1 : 0));
}

PrintArea spectrumPrintArea(const SpectrumSheet& data) {
  PrintArea area;
  area.extendTo(2, layout::kSpectrumBannerEnd);
  area.extendTo(static_cast<lxw_row_t>(kSpectrumAbsorbanceRow),
                static_cast<lxw_col_t>(kSpectrumFirstCol +
                                       std::max<std::size_t>(data.wavelengths.size(), 1) - 1));
  area.extendTo(layout::kSpectrumChart);
  return area;
}

PrintArea lawPrintArea(const LawSheet& data) {
  using namespace layout;
  PrintArea area;
  area.extendTo(2, kLawBannerEnd);
  area.extendTo(kLawTable.lastRow(), kLawTable.lastCol());
  const std::size_t xs = std::min(data.xConcentrations.size(), data.xAbsorbances.size());
  if (xs > 0)
    area.extendTo(kLawXHistory.lastRow(), static_cast<lxw_col_t>(kLawXHistory.col + xs - 1));
  area.extendTo(kLawChart);
  if (data.result) {
    // Label, value, unit and a short note ("U = 2u") running on over one more column; then
    // the remarks, each running on from the value's column.
    area.extendTo(kLawResults.row + kLawRemarks - 1, kLawResults.col + 4);
    lxw_row_t row = kLawResults.row + kLawRemarks;
    for (const std::string& remark : data.result->remarks())
      area.extendToText(row++, kLawResults.col + 1, remark);
  }
  return area;
}

PrintArea kineticsPrintArea(const KineticsSheet& data) {
  using namespace layout;
  PrintArea area;
  area.extendTo(2, kKineticsBannerEnd);
  const std::size_t n = std::min(data.times.size(), data.absorbances.size());
  area.extendTo(static_cast<lxw_row_t>(kKineticsFirstRow + std::max<std::size_t>(n, 1) - 1),
                static_cast<lxw_col_t>(kKineticsAbsorbanceCol));
  area.extendTo(kKineticsChart);
  if (data.model) {
    area.extendTo(kKineticsResults.row + kKineticsRemarks - 1, kKineticsResults.col + 4);
    lxw_row_t row = kKineticsResults.row + kKineticsRemarks;
    for (const std::string& remark : data.model->remarks())
      area.extendToText(row++, kKineticsResults.col + 1, remark);
  }
  return area;
}

lxw_error setUpPrinting(lxw_worksheet* ws, PrintOrientation orientation, const PrintArea& area) {
  worksheet_set_paper(ws, kPaperA4);
  if (orientation == PrintOrientation::Landscape)
    worksheet_set_landscape(ws);
  else
    worksheet_set_portrait(ws);
  // One page wide, as many tall as the sheet needs.
  worksheet_fit_to_pages(ws, 1, 0);
  return worksheet_print_area(ws, 0, 0, area.lastRow, area.lastCol);
}

}  // namespace ocrelis::export_
