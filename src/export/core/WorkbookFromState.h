#pragma once

#include "core/AppState.h"
#include "export/core/WorkbookContent.h"

namespace ocrelis::export_ {

// The workbook of everything the state holds now: a sheet for each kind of data that exists,
// the wavelength label and the unit as selected at this moment. For a rescue workbook the X
// history alone also makes a law sheet, so that no reading is lost. The visible sheets only:
// the caller adds the lesson for the hidden sheet.
WorkbookContent workbookFromState(const core::AppState& state, bool rescue = false);

// The lesson the state holds, for the hidden sheet, when the widgets' texts are not at hand:
// the entries read as their concentrations.
LessonRecord lessonOfState(const core::AppState& state);

// The workbook of a lesson as the state would hold it, the lesson's own texts included.
WorkbookContent workbookFromLesson(const LessonRecord& lesson);

// Whether anything was measured that a rescue workbook would keep: a spectrum, a complete pair
// or an X reading, a kinetics point.
bool hasMeasurements(const core::AppState& state);

}  // namespace ocrelis::export_
