#pragma once

#include <string>

#include "core/Lesson.h"

namespace ocrelis::core {

// The largest absorbance an instrument reports: its 16-bit sensor reads at most log10(65535),
// about 4.8. The protocol refuses a reply beyond it, and the readers of files a lesson beyond
// it, so that nothing from outside makes a result or a class statistic overflow.
inline constexpr double kMaxAbsorbance = 10.0;

// Why a lesson read from a file holds a value no measurement gives (an absorbance below 0 or
// above kMaxAbsorbance, X's "no value" aside), in French; empty when it holds none.
std::string physicalBoundsBroken(const Lesson& lesson);

}  // namespace ocrelis::core
