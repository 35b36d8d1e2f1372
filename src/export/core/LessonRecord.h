#pragma once

#include "session/core/Lesson.h"

namespace ocrelis::export_ {

// The lesson record that a workbook keeps and gives back: the one record of the session file.
// The workbook code names it only through this alias.
using LessonRecord = session::Lesson;
using XConcentrationText = session::XConcentrationText;

// The lesson the state holds now; the entry texts and the X text form are the caller's.
inline LessonRecord lessonRecordFromState(const core::AppState& state) {
  return session::lessonFromState(state);
}

// Puts the lesson's data into the state, its wavelengths and selected wavelength included.
inline void applyLessonRecord(const LessonRecord& lesson, core::AppState& state) {
  state.liste_longueurs_onde = lesson.liste_longueurs_onde;
  state.longueur_onde_selection = lesson.longueur_onde_selection;
  session::applyLesson(lesson, state, true);
}

}  // namespace ocrelis::export_
