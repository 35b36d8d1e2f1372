#pragma once

#include <xlsxwriter.h>

#include "export/core/WorkbookContent.h"
#include "export/core/WorkbookLayout.h"

// The result blocks of the law and kinetics sheets: labelled cells beside the charts, in
// cells the tables and charts of those sheets leave empty, written only when the result
// exists. Numbers are written as numbers; the labels take the sheet's header format.
namespace ocrelis::export_ {

// The blocks stand where layout::kLawResults and layout::kKineticsResults put them: the law
// block in M10, right of the chart that ends in column K and below the X columns of rows 6 to
// 8; the kinetics block in P6, right of the chart that ends in column N. Each label has a row of
// its own (layout's row lists), left empty when the result has no such value; the remarks of
// the result box follow, one a row, labelled "Remarque".
// Each returns the first error of its writes, LXW_NO_ERROR when all went well.
lxw_error writeLawResults(lxw_workbook* wb, lxw_worksheet* ws, lxw_format* label,
                          const LawSheet& data);
lxw_error writeKineticsResults(lxw_workbook* wb, lxw_worksheet* ws, lxw_format* label,
                               const KineticsSheet& data);

}  // namespace ocrelis::export_
