#pragma once

#include <xlsxwriter.h>

#include <cstddef>

// Where the visible blocks of the law and kinetics sheets stand, all in one place: a block that
// grows (a result row, one more remark) is given room here, and a test checks that no block
// covers another or a chart. Rows and columns are zero-based, as libxlsxwriter counts them.
namespace ocrelis::export_::layout {

// A chart: the cell of its top-left corner, moved by (dx, dy) pixels, and its size in pixels.
struct ChartPlace {
  lxw_row_t row;
  lxw_col_t col;
  int dx;
  int dy;
  int width;
  int height;
};

// The cells a block may take: from (row, col), `rows` rows of `cols` columns. A block that runs
// to the right without end (the X columns, a remark's text) says so with kOpenEnded.
inline constexpr lxw_col_t kOpenEnded = LXW_COL_MAX - 1;
struct CellBlock {
  const char* name;
  lxw_row_t row;
  lxw_col_t col;
  lxw_row_t rows;
  lxw_col_t cols;
  lxw_row_t lastRow() const { return row + rows - 1; }
  lxw_col_t lastCol() const { return cols == kOpenEnded ? kOpenEnded : col + cols - 1; }
};

// Spectrum sheet: the chart in B9, below the table of rows 6 and 7.
inline constexpr ChartPlace kSpectrumChart{8, 1, 120, 10, 550, 550};

// The last column of each sheet's banner, from B3.
inline constexpr lxw_col_t kSpectrumBannerEnd = 11;  // L3
inline constexpr lxw_col_t kLawBannerEnd = 10;       // K3
inline constexpr lxw_col_t kKineticsBannerEnd = 13;  // N3

// Law sheet "Loi_de_Beer_Lambert": the table B6:J8 with its hidden zero in J7, the X history
// from K6 rightwards, the chart in B10, the results right of the chart and below the X history.
inline constexpr CellBlock kLawTable{"table", 5, 1, 3, 9};
inline constexpr CellBlock kLawXHistory{"X", 5, 10, 3, kOpenEnded};
inline constexpr ChartPlace kLawChart{9, 1, 50, 10, 640, 550};

// The rows of the law's results, from the block's first; the remarks follow the last.
enum LawResultRow : lxw_row_t {
  kLawK,
  kLawExpandedK,
  kLawStandardK,
  kLawR2,
  kLawCX,
  kLawExpandedCX,
  kLawStandardCX,
  kLawRange,
  kLawCoverage,  // Student's t of U = t·u, with its degrees of freedom
  kLawRemarks,
};
// One standard or one concentration, one degree of freedom, X extrapolated, an outlier or a
// bend or an intercept: at most four apply together.
inline constexpr lxw_row_t kLawMaxRemarks = 4;
// Label, value, unit and the "U = 2.78u, 4 ddl" note; a remark's text runs on to the right.
inline constexpr CellBlock kLawResults{"résultats", 9, 12, kLawRemarks + kLawMaxRemarks,
                                       kOpenEnded};

// Kinetics sheet "Cinétique": the run from B6 downwards, the chart in E6, the results right of
// the chart.
inline constexpr CellBlock kKineticsTable{"données", 5, 1, LXW_ROW_MAX - 5, 2};
inline constexpr ChartPlace kKineticsChart{5, 4, 20, 10, 600, 500};

enum KineticsResultRow : lxw_row_t {
  kKineticsOrder,
  kKineticsK,
  kKineticsExpandedK,
  kKineticsStandardK,
  kKineticsHalfLifeFit,
  kKineticsHalfLifePoints,
  kKineticsLeftOut,
  kKineticsR2Zero,  // the straight lines' R², as the box writes them
  kKineticsR2One,
  kKineticsR2Two,
  kKineticsFinal,  // A∞ and its uncertainties, when the fit keeps it
  kKineticsExpandedFinal,
  kKineticsStandardFinal,
  kKineticsCoverage,  // Student's t of U = t·u, with its degrees of freedom
  kKineticsRemarks,
};
// No order fits, too short or undecided, A∞, t½ extrapolated: at most four apply together.
inline constexpr lxw_row_t kKineticsMaxRemarks = 4;
inline constexpr CellBlock kKineticsResults{"résultats", 5, 15,
                                            kKineticsRemarks + kKineticsMaxRemarks, kOpenEnded};

// Every block of a sheet, for the test that none meets another or the chart.
inline constexpr CellBlock kLawBlocks[] = {kLawTable, kLawXHistory, kLawResults};
inline constexpr CellBlock kKineticsBlocks[] = {kKineticsTable, kKineticsResults};

}  // namespace ocrelis::export_::layout

// The cells of the visible data tables, zero-based (row 5 is the sheet's row 6, column 2 its
// column C): the writer puts the data there and the reader takes them back from there. The
// result blocks beside the charts are WorkbookResults'.
namespace ocrelis::export_ {

inline constexpr const char* kSpectrumSheetName = "Spectre d'absorbance";
inline constexpr const char* kLawSheetName = "Loi_de_Beer_Lambert";
inline constexpr const char* kKineticsSheetName = "Cinétique";

// Spectrum: the wavelengths in row 6 and the absorbances in row 7, from column C.
inline constexpr int kSpectrumWavelengthRow = 5;
inline constexpr int kSpectrumAbsorbanceRow = 6;
inline constexpr int kSpectrumFirstCol = 2;

// Law: the cuvette numbers in row 6, the concentrations in row 7 and the absorbances in
// row 8; the pairs packed in C..I, the hidden zero in J7, the X history from column K; the
// concentration title "Concentration (unit)" in B7.
inline constexpr int kLawHeaderRow = 5;
inline constexpr int kLawConcentrationRow = 6;
inline constexpr int kLawAbsorbanceRow = 7;
inline constexpr int kLawTitleCol = 1;
inline constexpr int kLawFirstPairCol = 2;
inline constexpr int kLawHiddenZeroCol = 9;
inline constexpr int kLawFirstXCol = 10;

// Kinetics: the times in column B and the absorbances in column C, from row 7.
inline constexpr int kKineticsFirstRow = 6;
inline constexpr int kKineticsTimeCol = 1;
inline constexpr int kKineticsAbsorbanceCol = 2;

}  // namespace ocrelis::export_
