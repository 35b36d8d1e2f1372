#pragma once

#include <QString>

#include "classresults/core/ClassStatistics.h"

class QTableWidget;

namespace ocrelis::classresults {

// The table's columns, in order.
enum ClassColumn : int {
  kCountedColumn = 0,  // the check box that counts a usable row
  kGroupColumn,        // editable
  kWavelengthColumn,
  kUnitColumn,
  kStandardsColumn,
  kKColumn,
  kR2Column,
  kCxColumn,
  kZColumn,
  kRemarkColumn,
  kColumnCount
};

// The group column is at most this many characters wide; a longer name is cut.
inline constexpr int kGroupColumnChars = 24;

// Sets up the columns and their headers.
void setUpClassTable(QTableWidget& table);
// The headers of k and C_X name the class's units.
void fillClassTable(QTableWidget& table, const ClassResult& result);

// "(5.320 ± 0.040)·10⁻⁶", as the result box writes a value with its U.
QString resultCellText(double value, std::optional<double> expanded);
// The X readings of a row, oldest first, one a line ("1 : A = 0.524, C_X = ..."), for the
// C_X cell's tooltip.
QString xHistoryText(const GroupRow& row, const std::string& unit);

}  // namespace ocrelis::classresults
