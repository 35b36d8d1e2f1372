#pragma once

#include <xlsxwriter.h>

#include <string>
#include <vector>

#include "export/core/WorkbookContent.h"
#include "export/core/WorkbookLayout.h"

// How a visible sheet prints: on A4, one page across (as tall as it needs), over the cells
// that hold something, charts and the remarks' running text included. Nothing of the cells
// or charts moves.
namespace ocrelis::export_ {

enum class PrintOrientation { Portrait, Landscape };

// libxlsxwriter's paper code of A4.
inline constexpr uint8_t kPaperA4 = 9;

// The last row and column a sheet prints; grown with extendTo.
struct PrintArea {
  lxw_row_t lastRow = 0;
  lxw_col_t lastCol = 0;
  void extendTo(lxw_row_t row, lxw_col_t col);
  // The chart's cells, counted at the default cell size (64 x 20 pixels); a wider column
  // only adds blank room on the right.
  void extendTo(const layout::ChartPlace& chart);
  // A text written in `col` of `row` that runs on over the empty cells to its right, a
  // default column holding about eight characters.
  void extendToText(lxw_row_t row, lxw_col_t col, const std::string& text);
};

// What each visible sheet of the lesson's workbook prints: banner, tables, chart, results and
// their remarks.
PrintArea spectrumPrintArea(const SpectrumSheet& data);
PrintArea lawPrintArea(const LawSheet& data);
PrintArea kineticsPrintArea(const KineticsSheet& data);

// A4, the orientation, one page across, the area from A1.
lxw_error setUpPrinting(lxw_worksheet* ws, PrintOrientation orientation, const PrintArea& area);

}  // namespace ocrelis::export_
