#pragma once

#include <string>

#include "classresults/core/ClassStatistics.h"

namespace ocrelis::classresults {

// The class's table for a spreadsheet: a header line, one line a group (refused ones too, with
// the reason in the remark), then the class's lines: n, the mean of C_X, s, u, U and, with a
// reference, the reference and the mean's z. Tab-separated, numbers in full with a decimal
// comma, a field left empty where there is no value.
std::string classClipboardText(const ClassResult& result);

}  // namespace ocrelis::classresults
