#include "app/LessonRestore.h"

#include <iostream>

#include "app/Application.h"
#include "ui/Dialogs.h"
#include "ui/MainWindow.h"

namespace ocrelis::app {

namespace {

bool hasCalibrationOrKinetics(const session::Lesson& l) {
  const session::LessonContents c = session::contentsOf(l);
  return c.standards > 0 || c.xReadings > 0 || c.kineticsPoints > 0;
}

}  // namespace

LessonRestore::LessonRestore(Application& app, std::function<void()> changed)
    : m_app(app), m_changed(std::move(changed)) {}

void LessonRestore::restore(const session::Lesson& lesson) {
  core::AppState& state = m_app.state();
  session::applyLesson(lesson, state, false);
  m_app.showLesson();
  if (hasCalibrationOrKinetics(lesson)) m_restoredWavelength = lesson.longueur_onde_selection;
  if (!lesson.liste_absorbances_spectre.empty()) {
    m_pendingSpectrum = lesson;
    if (!state.liste_longueurs_onde.empty()) modelKnown();
  }
}

void LessonRestore::modelKnown() {
  if (!m_pendingSpectrum || m_app.window()->isDestroyed()) return;
  const session::Lesson lesson = std::move(*m_pendingSpectrum);
  m_pendingSpectrum.reset();
  core::AppState& state = m_app.state();
  if (!session::sameModel(lesson, state.liste_longueurs_onde)) {
    m_app.dialogs().information(
        m_app.window(), QStringLiteral("Ocrelis"),
        QStringLiteral("Le ocrelis branché n'est pas du même modèle que celui de la séance "
                       "reprise : son spectre n'est pas repris, ses longueurs d'onde ne "
                       "correspondent pas.\nL'étalonnage et la cinétique sont repris."));
    return;
  }
  state.liste_absorbances_spectre = lesson.liste_absorbances_spectre;
  if (!m_app.showLesson()) {
    std::cerr << "ocrelis: the restored spectrum cannot be drawn; its data are kept.\n";
  }
  m_changed();
}

void LessonRestore::sayWavelengthDifference() {
  const std::string& chosen = m_app.state().longueur_onde_selection;
  if (m_restoredWavelength.empty() || chosen.empty() || chosen == m_restoredWavelength ||
      chosen == m_wavelengthTold) {
    return;
  }
  m_wavelengthTold = chosen;
  m_app.showStatus(
      QStringLiteral("Attention : les mesures reprises ont été faites à %1, la longueur d'onde "
                     "choisie est %2.")
          .arg(QString::fromStdString(m_restoredWavelength), QString::fromStdString(chosen)));
}

}  // namespace ocrelis::app
