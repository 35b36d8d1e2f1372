#pragma once

#include "core/Lesson.h"

namespace ocrelis::core {

// The largest absorbance an instrument reports: its 16-bit sensor reads at most log10(65535),
// about 4.8. The protocol refuses a reply beyond it, and the readers of files a lesson beyond
// it, so that nothing from outside makes a result or a class statistic overflow.
inline constexpr double kMaxAbsorbance = 10.0;

// Whether every absorbance of a lesson is one a measurement gives: from 0 to kMaxAbsorbance
// (X's negative "no value" aside). One of the rules of every lesson (LessonRules.h).
bool measurableAbsorbances(const Lesson& lesson);

}  // namespace ocrelis::core
