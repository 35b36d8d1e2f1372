#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

#include "export/core/PackageParts.h"
#include "export/core/WorkbookCells.h"

// Our own streaming pass over every markup part of a package, before liborcus reads any:
// liborcus 0.17 trusts its input (it reads past the end of a part cut inside an attribute
// name, keeps a context per nesting level, expands an .ods cell repeated two billion times,
// sizes an array formula's results by its range), so it is only ever given markup that this
// pass has read whole and written again within the bounds below.
namespace ocrelis::export_ {

// Elements nested deeper than this: a workbook's markup nests about fifteen.
inline constexpr int kMaxMarkupDepth = 64;
// Elements over the whole package: the largest lesson's workbook re-saved by a spreadsheet has
// some tens of thousands; half a million read in about a second.
inline constexpr std::size_t kMaxMarkupElements = 500'000;
// One attribute's value, and the attributes of one element.
inline constexpr std::size_t kMaxAttributeChars = 64 * 1024;
inline constexpr std::size_t kMaxAttributes = 256;
// The cells with content that the repetitions of an .ods and the ranges of array formulas may
// make, over the package: five times what the cell reader keeps.
inline constexpr std::size_t kMaxRepeatedCells = 5 * kMaxKeptCells;
// A sheet's size, as liborcus is told it: repetitions never reach past it.
inline constexpr long kSheetRows = 1048576;
inline constexpr long kSheetColumns = 16384;

// Checks every XML part (".xml", ".rels") of `parts` and replaces its bytes by the same markup
// written again: no document type declaration, comment or processing instruction, the
// repetitions of an .ods clamped to the sheet's edges. Throws Unreadable with the reason for
// markup that is not well formed, too deep, too large, or that would make more cells than a
// lesson; `cancel` set stops it with a reason as well.
void checkMarkupParts(std::vector<PackagePart>& parts, WorkbookFormat format,
                      const std::atomic<bool>* cancel = nullptr);

}  // namespace ocrelis::export_
