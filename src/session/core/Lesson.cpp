#include "session/core/Lesson.h"

#include <QDateTime>
#include <QStringList>

namespace ocrelis::session {

Lesson lessonFromState(const core::AppState& state) {
  Lesson l;
  l.liste_longueurs_onde = state.liste_longueurs_onde;
  l.longueur_onde_selection = state.longueur_onde_selection;
  l.liste_absorbances_spectre = state.liste_absorbances_spectre;
  l.unite = state.unite;
  l.concentrations = state.concentrations;
  l.absorbances = state.absorbances;
  l.liste_concentrations = state.liste_concentrations;
  l.liste_absorbances = state.liste_absorbances;
  l.valeur_abs_cuveX = state.valeur_abs_cuveX;
  l.valeur_concentration_cuveX = state.valeur_concentration_cuveX;
  l.liste_valeur_abs_cuveX = state.liste_valeur_abs_cuveX;
  l.liste_valeur_concentration_cuveX = state.liste_valeur_concentration_cuveX;
  l.ajouter_valeur_cuveX = state.ajouter_valeur_cuveX;
  l.delai_saisie = state.delai_saisie;
  l.intervalle_saisie = state.intervalle_saisie;
  l.duree_totale_saisie = state.duree_totale_saisie;
  l.delai = state.delai;
  l.intervalle = state.intervalle;
  l.duree_totale = state.duree_totale;
  l.liste_temps = state.liste_temps;
  l.liste_absorbance_cinetique = state.liste_absorbance_cinetique;
  return l;
}

void applyLesson(const Lesson& l, core::AppState& state, bool withSpectrum) {
  if (withSpectrum) state.liste_absorbances_spectre = l.liste_absorbances_spectre;
  state.unite = l.unite;
  state.concentrations = l.concentrations;
  state.absorbances = l.absorbances;
  state.liste_concentrations = l.liste_concentrations;
  state.liste_absorbances = l.liste_absorbances;
  state.valeur_abs_cuveX = l.valeur_abs_cuveX;
  state.valeur_concentration_cuveX = l.valeur_concentration_cuveX;
  state.liste_valeur_abs_cuveX = l.liste_valeur_abs_cuveX;
  state.liste_valeur_concentration_cuveX = l.liste_valeur_concentration_cuveX;
  state.ajouter_valeur_cuveX = l.ajouter_valeur_cuveX;
  state.delai_saisie = l.delai_saisie;
  state.intervalle_saisie = l.intervalle_saisie;
  state.duree_totale_saisie = l.duree_totale_saisie;
  state.delai = l.delai;
  state.intervalle = l.intervalle;
  state.duree_totale = l.duree_totale;
  state.liste_temps = l.liste_temps;
  state.liste_temps_min.clear();
  for (int seconds : l.liste_temps) state.liste_temps_min.push_back(seconds / 60.0);
  state.liste_absorbance_cinetique = l.liste_absorbance_cinetique;
}

bool sameModel(const Lesson& lesson, const std::vector<int>& wavelengths) {
  return lesson.liste_longueurs_onde == wavelengths;
}

LessonContents contentsOf(const Lesson& l) {
  LessonContents c;
  c.spectrum = !l.liste_absorbances_spectre.empty();
  for (const auto& a : l.absorbances) c.standards += a ? 1 : 0;
  c.xReadings = static_cast<int>(l.liste_valeur_abs_cuveX.size());
  if (c.xReadings == 0 && l.valeur_abs_cuveX.value() > core::kNoValue) c.xReadings = 1;
  c.kineticsPoints = static_cast<int>(l.liste_absorbance_cinetique.size());
  return c;
}

namespace {

QString counted(int n, const char* one, const char* many) {
  return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
}

}  // namespace

QString offerText(const Lesson& lesson) {
  const LessonContents c = contentsOf(lesson);
  QStringList parts;
  if (c.spectrum) parts << QStringLiteral("spectre");
  if (c.standards > 0) parts << counted(c.standards, "étalon", "étalons");
  if (c.xReadings > 0) parts << counted(c.xReadings, "mesure de X", "mesures de X");
  if (c.kineticsPoints > 0) {
    parts << counted(c.kineticsPoints, "point de cinétique", "points de cinétique");
  }
  const QDateTime at = QDateTime::fromMSecsSinceEpoch(lesson.savedAtMs).toLocalTime();
  QString text = QStringLiteral("Une séance interrompue le %1 à %2 contient des mesures (%3)")
                     .arg(at.toString(QStringLiteral("dd/MM/yyyy")),
                          at.toString(QStringLiteral("HH:mm")), parts.join(QStringLiteral(", ")));
  if (!lesson.longueur_onde_selection.empty()) {
    text += QStringLiteral(" à ") + QString::fromStdString(lesson.longueur_onde_selection);
  }
  return text + QStringLiteral(".\nVoulez-vous les reprendre ?");
}

}  // namespace ocrelis::session
