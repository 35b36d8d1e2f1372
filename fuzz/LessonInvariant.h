#pragma once

#include "Invariant.h"
#include "core/LessonRules.h"

namespace ocrelis::fuzz {

// What every reader of a lesson (the session file, a workbook) hands the application: a
// lesson that keeps the rules of every lesson (lists of matching lengths, finite numbers, a
// spectrum for the instrument's wavelengths, kinetics times that increase ...).
inline void checkTakeableLesson(const core::Lesson& l) {
  const auto rule = core::brokenRule(l);
  check(!rule, rule ? core::ruleReason(*rule) : "");
}

}  // namespace ocrelis::fuzz
