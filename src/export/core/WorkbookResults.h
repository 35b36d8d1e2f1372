#pragma once

#include <xlsxwriter.h>

#include "export/core/WorkbookContent.h"

// The result blocks of the law and kinetics sheets: labelled cells beside the charts, in
// cells the tables and charts of those sheets leave empty, written only when the result
// exists. Numbers are written as numbers; the labels take the sheet's header format.
namespace ocrelis::export_ {

// Where the blocks stand (zero-based row and column of the first label): the law block in
// M10 right of the chart that ends in column K, below the X columns of rows 6 to 8; the
// kinetics block in P6 right of the chart that ends in column N.
inline constexpr lxw_row_t kLawResultsRow = 9;
inline constexpr lxw_col_t kLawResultsCol = 12;
inline constexpr lxw_row_t kKineticsResultsRow = 5;
inline constexpr lxw_col_t kKineticsResultsCol = 15;

// Each returns the first error of its writes, LXW_NO_ERROR when all went well.
lxw_error writeLawResults(lxw_workbook* wb, lxw_worksheet* ws, lxw_format* label,
                          const LawSheet& data);
lxw_error writeKineticsResults(lxw_workbook* wb, lxw_worksheet* ws, lxw_format* label,
                               const KineticsSheet& data);

}  // namespace ocrelis::export_
