#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "session/core/Lesson.h"

namespace ocrelis::app {

class Application;

// Brings a lesson into the state, an interrupted one or one opened from a workbook, and has
// the screens redraw it: one path for both. The spectrum waits for the instrument's model and
// is kept only when the models agree; the information bar says once when the chosen wavelength
// is not the one the lesson's measurements were made at.
class LessonRestore : public QObject {
  Q_OBJECT
 public:
  explicit LessonRestore(Application& app);

  // An interrupted lesson, found at start-up.
  void restore(const session::Lesson& lesson);
  // A lesson opened from the workbook `fileName`: nothing of the current lesson stays. The
  // screen on show is left and entered again, so that it shows the lesson.
  void open(const session::Lesson& lesson, const QString& fileName);
  // The instrument's model was set in the lesson: a lesson of another model is said, a
  // waiting spectrum that was taken is drawn.
  void modelKnown(const core::LessonModel::ModelKnown& known);
  // After a change: tells once about a chosen wavelength other than the lesson's.
  void sayWavelengthDifference();
  // The same once the event loop is back (the handler that changed it has drawn its screen).
  void sayWavelengthDifferenceLater();

 private:
  // The lesson and how the notices name where it came from ("de la séance reprise").
  void take(const session::Lesson& lesson, const QString& from);

  Application& m_app;
  // How the notices name where the waiting lesson came from.
  QString m_pendingFrom;
  // The wavelength the calibration or kinetics taken were measured at, "" when none.
  std::string m_lessonWavelength;
  std::string m_wavelengthTold;
  bool m_sayQueued = false;
};

// The notice for a lesson of another instrument model; "" when it holds nothing of a model.
QString otherModelNotice(const session::Lesson& lesson, const QString& from);

}  // namespace ocrelis::app
