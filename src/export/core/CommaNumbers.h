#pragma once

#include <string_view>

// An earlier build let the writer library format its numbers under the desktop's French locale,
// so its workbooks hold "<v>0,278</v>": a number no reader takes (liborcus reads it as 0). Such
// a workbook is told apart before its cells are read, and opened from the hidden sheet's exact
// values, which are texts and came through intact.
namespace ocrelis::export_ {

// True when a worksheet part of a .xlsx holds a number cell whose value has a decimal comma.
// Text cells (shared strings, formula strings, inline texts) may hold commas and are not looked at.
bool holdsCommaNumbers(std::string_view worksheetXml);

inline constexpr const char* kCommaNumbersNotice =
    "Ce classeur a été écrit par une version d'Ocrelis qui écrivait ses nombres avec une "
    "virgule : il est rouvert à partir de ses valeurs exactes.";
inline constexpr const char* kCommaNumbersReason =
    "ses nombres ont été écrits avec une virgule et ne peuvent pas être relus";

}  // namespace ocrelis::export_
