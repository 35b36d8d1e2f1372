#pragma once

#include <optional>
#include <string>
#include <vector>

#include "export/core/LessonRecord.h"
#include "export/core/WorkbookCells.h"

namespace ocrelis::export_ {

// Why a workbook of someone else's is refused: it has none of our sheets.
inline constexpr const char* kNoSheetOfOursReason = "il ne contient aucune feuille d'Ocrelis";

// The sheets whose cells the lesson is read from.
std::vector<std::string> lessonSheetNames();

struct LessonFromCells {
  std::optional<LessonRecord> lesson;
  std::string reason;                // why there is no lesson, in French
  std::vector<std::string> notices;  // what of the workbook the lesson does not hold, and why
};

// The lesson of a workbook's cells: the hidden sheet's, where the visible numbers win over it
// when a spreadsheet changed them (what no longer matches them is dropped, with a notice); or,
// for a workbook written before the hidden sheet existed, what its visible sheets hold, with a
// notice listing what they cannot. With `commaNumbers` (the visible numbers were written with a
// decimal comma and read wrong) only the hidden sheet is read, and without it the workbook is
// refused.
LessonFromCells lessonFromCells(const WorkbookCells& cells, bool commaNumbers = false);

}  // namespace ocrelis::export_
