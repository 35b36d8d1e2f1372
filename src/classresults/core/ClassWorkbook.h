#pragma once

#include <string>

#include "classresults/core/ClassStatistics.h"
#include "export/core/WorkbookWriter.h"

// The class's workbook: one sheet with the table (numbers as numbers), the class's result,
// the reference block and a native chart of the groups' C_X with each group's ±U bar, the
// mean and its ±U band, and the reference.
namespace ocrelis::classresults {

inline constexpr const char* kClassSheetName = "Résultats de la classe";

// Where the blocks stand (zero-based rows and columns).
inline constexpr int kClassHeaderRow = 3;  // the table's header; one row a group below it
inline constexpr int kChartDataCol = 14;   // O: the chart's own cells, right of the chart

// The row of the first line of the class block below a table of `groups` rows.
constexpr int classBlockRow(int groups) { return kClassHeaderRow + 1 + groups + 1; }

// Written through a temporary file of the target's folder, renamed over the target only when
// whole (see export_::writeThroughTemporary).
export_::WriteResult writeClassWorkbook(const ClassResult& result, const std::string& target,
                                        export_::Replace replace = export_::Replace::Allowed);

}  // namespace ocrelis::classresults
