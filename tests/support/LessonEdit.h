#pragma once

#include <cstdio>
#include <cstdlib>

#include "core/LessonModel.h"
#include "core/LessonRules.h"

namespace ocrelis::test {

// Sets up a lesson for a test or a picture: `edit` changes a copy, which replaces the model's
// lesson through its operation (one notice). A copy that breaks a rule is a fault of the test.
template <class Edit>
void editLesson(core::LessonModel& model, Edit edit) {
  core::Lesson lesson = model.lesson();
  edit(lesson);
  if (const auto rule = core::brokenRule(lesson)) {
    std::fprintf(stderr, "editLesson: the lesson breaks a rule: %s\n", core::ruleReason(*rule));
    std::abort();
  }
  (void)model.replace(lesson);
}

}  // namespace ocrelis::test
