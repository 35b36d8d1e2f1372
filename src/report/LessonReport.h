#pragma once

#include <QDateTime>
#include <QString>

#include "report/ReportDocument.h"
#include "ui/AppContext.h"

namespace ocrelis::core {
struct AppState;
}
namespace ocrelis::ui {
class Pictures;
}

namespace ocrelis::report {

// The lesson's report: the header, then what exists of the spectrum, the calibration and the
// kinetics, each drawn again for paper from the state.
ReportDocument lessonReport(const core::AppState& state, const ui::Pictures& pictures,
                            const QDateTime& when, const QString& group);

// « Imprimer le compte rendu… » and Ctrl+P of the main window.
class LessonReport {
 public:
  explicit LessonReport(ui::AppContext context) : m_ctx(std::move(context)) {}
  // Opens the window « Compte rendu » on the lesson as it is now, named after the last
  // workbook.
  void imprimer_compte_rendu();

 private:
  ui::AppContext m_ctx;
};

}  // namespace ocrelis::report
