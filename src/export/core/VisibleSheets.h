#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/core/WorkbookCells.h"

// The data of the visible sheets, as a spreadsheet may have left them: numbers, or texts that
// read as numbers in either decimal form ("0,524" or "0.524"). Everything else in a data cell
// is refused with the cell's name.
namespace ocrelis::export_ {

struct VisibleSpectrum {
  std::vector<int> wavelengths;
  std::vector<double> absorbances;
};

struct VisibleLaw {
  std::optional<std::string> unit;  // none when the title no longer names a known unit
  std::vector<double> concentrations;
  std::vector<double> absorbances;
  std::vector<double> xConcentrations;
  std::vector<double> xAbsorbances;
};

struct VisibleKinetics {
  std::vector<int> times;
  std::vector<double> absorbances;
};

// A number of a data cell: a number cell, or a text of one number with a point or a comma.
std::optional<double> cellNumber(const Cell& cell);

// Each reads its sheet's table; an empty table is one with no value (what a spreadsheet
// leaves when the values were deleted). They throw Unreadable.
VisibleSpectrum readVisibleSpectrum(const SheetCells& sheet);
VisibleLaw readVisibleLaw(const SheetCells& sheet);
VisibleKinetics readVisibleKinetics(const SheetCells& sheet);

}  // namespace ocrelis::export_
