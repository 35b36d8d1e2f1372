/*
 * Session-side helpers around core::Lesson, which the session Lesson extends with the time it was
 * saved. The helpers copy a lesson out of the application state and put one back, keeping the
 * running instrument's wavelengths. They also count what a lesson measured and build the French
 * question offering an interrupted session back. offerText joins savedAtText and contentsText, the
 * latter built on contentsOf.
 */
#include "session/core/Lesson.h"

#include <QDateTime>
#include <QStringList>

namespace ocrelis::session {

Lesson lessonFromState(const core::AppState& state) {
  Lesson l;
  // Assigning through the base reference copies only the core::Lesson part, leaving savedAtMs at
  // 0.
  static_cast<core::Lesson&>(l) = state.lesson();
  return l;
}

void applyLesson(const Lesson& l, core::AppState& state, bool withSpectrum) {
  core::Lesson taken = l;
  // The copy takes the running state's wavelengths and selection before it is assigned, so these
  // survive the assignment.
  taken.liste_longueurs_onde = state.liste_longueurs_onde;
  taken.longueur_onde_selection = state.longueur_onde_selection;
  // Without the spectrum the state keeps its current spectrum rather than losing it.
  if (!withSpectrum) taken.liste_absorbances_spectre = state.liste_absorbances_spectre;
  state.lesson() = std::move(taken);
  // The minutes are rebuilt from the restored seconds, cleared first so nothing is appended to the
  // old list: 90 s gives 1.5 min.
  state.liste_temps_min.clear();
  for (int seconds : state.liste_temps) state.liste_temps_min.push_back(seconds / 60.0);
}

bool sameModel(const Lesson& lesson, const std::vector<int>& wavelengths) {
  // Vector equality, so the same wavelengths in another order count as another model.
  return lesson.liste_longueurs_onde == wavelengths;
}

LessonContents contentsOf(const Lesson& l) {
  LessonContents c;
  c.spectrum = !l.liste_absorbances_spectre.empty();
  for (const auto& a : l.absorbances) c.standards += a ? 1 : 0;
  c.xReadings = static_cast<int>(l.liste_valeur_abs_cuveX.size());
  // With an empty history, a current X absorbance above kNoValue counts as one reading.
  if (c.xReadings == 0 && l.valeur_abs_cuveX.value() > core::kNoValue) c.xReadings = 1;
  c.kineticsPoints = static_cast<int>(l.liste_absorbance_cinetique.size());
  return c;
}

namespace {

QString counted(int n, const char* one, const char* many) {
  // Only 1 takes the singular; the callers pass only counts above zero.
  return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
}

}  // namespace

QString contentsText(const Lesson& lesson) {
  const LessonContents c = contentsOf(lesson);
  QStringList parts;
  if (c.spectrum) parts << QStringLiteral("spectre");
  if (c.standards > 0) parts << counted(c.standards, "étalon", "étalons");
  if (c.xReadings > 0) parts << counted(c.xReadings, "mesure de X", "mesures de X");
  if (c.kineticsPoints > 0) {
    parts << counted(c.kineticsPoints, "point de cinétique", "points de cinétique");
  }
  return parts.join(QStringLiteral(", "));
}

QString savedAtText(const Lesson& lesson) {
  // The date comes from the file: one before the epoch or past year 9999 (no date format
  // writes it, local time may not exist then) reads as no date at all.
  const QDateTime at = QDateTime::fromMSecsSinceEpoch(lesson.savedAtMs).toLocalTime();
  if (!at.isValid() || lesson.savedAtMs < 0 || at.date().year() > 9999) return {};
  return QStringLiteral("%1 à %2").arg(at.toString(QStringLiteral("dd/MM/yyyy")),
                                       at.toString(QStringLiteral("HH:mm")));
}

QString offerText(const Lesson& lesson) {
  const QString at = savedAtText(lesson);
  QString text =
      QStringLiteral("Une séance interrompue %1 contient des mesures (%2)")
          .arg(at.isEmpty() ? QStringLiteral("à une date inconnue") : QStringLiteral("le ") + at,
               contentsText(lesson));
  if (!lesson.longueur_onde_selection.empty()) {
    // The selection is appended as stored, e.g. " à 630 nm".
    text += QStringLiteral(" à ") + QString::fromStdString(lesson.longueur_onde_selection);
  }
  return text + QStringLiteral(".\nVoulez-vous les reprendre ?");
}

}  // namespace ocrelis::session
