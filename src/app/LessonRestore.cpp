#include "app/LessonRestore.h"

#include <QTimer>
#include <iostream>

#include "app/Application.h"
#include "ui/Dialogs.h"
#include "ui/MainWindow.h"

namespace ocrelis::app {

namespace {

bool hasCalibration(const session::LessonContents& c) { return c.standards > 0 || c.xReadings > 0; }

}  // namespace

QString otherModelNotice(const session::Lesson& lesson, const QString& from) {
  const session::LessonContents c = session::contentsOf(lesson);
  const bool calibration = hasCalibration(c);
  const bool kinetics = c.kineticsPoints > 0;
  if (!c.spectrum && !calibration && !kinetics) return {};
  QString text = QStringLiteral("Le ocrelis branché n'est pas du même modèle que celui ") + from;
  text += c.spectrum ? QStringLiteral(
                           " : son spectre n'est pas repris, ses longueurs d'onde ne "
                           "correspondent pas.")
                     : QStringLiteral(".");
  if (calibration && kinetics) {
    text += QStringLiteral("\nL'étalonnage et la cinétique sont gardés pour mémoire.");
  } else if (calibration) {
    text += QStringLiteral("\nL'étalonnage est gardé pour mémoire.");
  } else if (kinetics) {
    text += QStringLiteral("\nLa cinétique est gardée pour mémoire.");
  }
  // Its k was measured at a wavelength of the other model: an X needs standards of this one.
  if (calibration) {
    text += QStringLiteral(
        " Pour mesurer un nouvel X, refaites la gamme d'étalons à une "
        "longueur d'onde de ce ocrelis.");
  }
  return text;
}

LessonRestore::LessonRestore(Application& app) : m_app(app) {}

void LessonRestore::restore(const session::Lesson& lesson) {
  take(lesson, QStringLiteral("de la séance reprise"));
}

void LessonRestore::open(const session::Lesson& lesson, const QString& fileName) {
  const Application::Screen shown = m_app.leaveScreen();
  take(lesson, QStringLiteral("du classeur « %1 »").arg(fileName));
  m_app.enterScreen(shown);
}

void LessonRestore::take(const session::Lesson& lesson, const QString& from) {
  core::AppState& state = m_app.state();
  m_wavelengthTold.clear();
  const session::LessonContents c = session::contentsOf(lesson);
  m_lessonWavelength =
      hasCalibration(c) || c.kineticsPoints > 0 ? lesson.longueur_onde_selection : std::string();
  // Both readers keep the rules of every lesson: a refusal here is a fault of ours.
  if (!state.take(lesson)) {
    std::cerr << "ocrelis: a lesson that breaks the rules of a lesson was not taken.\n";
    return;
  }
  m_pendingFrom = from;
  m_app.showLesson();
  // Known already: the waiting lesson is settled at once.
  if (state.waiting() && !state.liste_longueurs_onde.empty()) {
    modelKnown(state.setModel(state.liste_longueurs_onde));
  }
}

void LessonRestore::modelKnown(const core::LessonModel::ModelKnown& known) {
  if (!known.lesson || m_app.window()->isDestroyed()) return;
  if (known.waited == core::LessonModel::Waited::OtherModel) {
    session::Lesson waited;
    static_cast<core::Lesson&>(waited) = *known.lesson;
    const QString notice = otherModelNotice(waited, m_pendingFrom);
    if (!notice.isEmpty()) {
      m_app.dialogs().information(m_app.window(), QStringLiteral("Ocrelis"), notice);
    }
    return;
  }
  if (known.lesson->liste_absorbances_spectre.empty()) return;
  if (!m_app.showLesson()) {
    std::cerr << "ocrelis: the lesson's spectrum cannot be drawn; its data are kept.\n";
  }
}

void LessonRestore::sayWavelengthDifference() {
  const std::string& chosen = m_app.state().longueur_onde_selection;
  if (m_lessonWavelength.empty() || chosen.empty() || chosen == m_lessonWavelength ||
      chosen == m_wavelengthTold) {
    return;
  }
  m_wavelengthTold = chosen;
  m_app.showStatus(
      QStringLiteral("Attention : les mesures reprises ont été faites à %1, la longueur d'onde "
                     "choisie est %2.")
          .arg(QString::fromStdString(m_lessonWavelength), QString::fromStdString(chosen)));
}

void LessonRestore::sayWavelengthDifferenceLater() {
  if (m_sayQueued) return;
  m_sayQueued = true;
  QTimer::singleShot(0, this, [this] {
    m_sayQueued = false;
    if (!m_app.window()->isDestroyed()) sayWavelengthDifference();
  });
}

}  // namespace ocrelis::app
