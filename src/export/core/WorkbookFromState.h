#pragma once

#include "core/Lesson.h"
#include "export/core/LessonRecord.h"
#include "export/core/WorkbookContent.h"

namespace ocrelis::export_ {

// The workbook of everything the lesson holds now: a sheet for each kind of data that exists,
// the wavelength label and the unit as selected at this moment. For a rescue workbook the X
// history alone also makes a law sheet, so that no reading is lost. The visible sheets only:
// the caller adds the lesson for the hidden sheet.
WorkbookContent workbookFromState(const core::Lesson& state, bool rescue = false);

// The lesson the state holds, for the hidden sheet, when the widgets' texts are not at hand:
// the entries read as their concentrations.
LessonRecord lessonOfState(const core::Lesson& state);

// The workbook of a lesson as the state would hold it, the lesson's own texts included.
WorkbookContent workbookFromLesson(const LessonRecord& lesson);

// Whether anything was measured that a rescue workbook would keep: a spectrum, a complete pair
// or an X reading, a kinetics point.
bool hasMeasurements(const core::Lesson& state);

}  // namespace ocrelis::export_
