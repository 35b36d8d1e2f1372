#pragma once

#include "session/core/Lesson.h"

namespace ocrelis::export_ {

// The lesson record that a workbook keeps and gives back: the one record of the session file.
// The workbook code names it only through this alias.
using LessonRecord = session::Lesson;
using XConcentrationText = session::XConcentrationText;

// The lesson the state holds now; the entry texts and the X text form are the caller's.
inline LessonRecord lessonRecordFromState(const core::LessonModel& state) {
  return session::lessonFromState(state);
}

}  // namespace ocrelis::export_
