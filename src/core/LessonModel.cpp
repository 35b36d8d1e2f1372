#include "core/LessonModel.h"

#include "core/LessonRules.h"

namespace ocrelis::core {

namespace {

bool isCuvette(int i) { return i >= 0 && i < kCuvetteCount; }

}  // namespace

LessonModel::LessonModel() = default;

void LessonModel::changed() {
  for (const auto& listener : m_listeners) listener();
}

void LessonModel::minutesFromTimes() {
  m_minutes.clear();
  for (int seconds : m_lesson.liste_temps) m_minutes.push_back(seconds / 60.0);
}

LessonModel::ModelKnown LessonModel::setModel(std::vector<int> wavelengths) {
  m_lesson.liste_longueurs_onde = std::move(wavelengths);
  ModelKnown known;
  if (m_waiting) {
    known.lesson = std::move(m_waiting);
    m_waiting.reset();
    const Lesson& waited = *known.lesson;
    known.waited = waited.liste_longueurs_onde == m_lesson.liste_longueurs_onde
                       ? Waited::SameModel
                       : Waited::OtherModel;
    if (known.waited == Waited::SameModel && !waited.liste_absorbances_spectre.empty()) {
      m_lesson.liste_absorbances_spectre = waited.liste_absorbances_spectre;
    }
  }
  changed();
  return known;
}

void LessonModel::selectWavelength(std::string label) {
  m_lesson.longueur_onde_selection = std::move(label);
  changed();
}

void LessonModel::measureSpectrum(std::vector<Absorbance> spectrum) {
  m_lesson.liste_absorbances_spectre = std::move(spectrum);
  changed();
}

void LessonModel::selectUnit(std::string unit) {
  m_lesson.unite = std::move(unit);
  changed();
}

void LessonModel::typeEntry(int i, std::string text) {
  if (!isCuvette(i)) return;
  m_lesson.saisies[static_cast<std::size_t>(i)] = std::move(text);
  changed();
}

void LessonModel::setConcentration(int i, std::optional<double> value) {
  if (!isCuvette(i)) return;
  m_lesson.concentrations[static_cast<std::size_t>(i)] = value;
  changed();
}

void LessonModel::eraseStandard(int i) {
  if (!isCuvette(i)) return;
  m_lesson.concentrations[static_cast<std::size_t>(i)].reset();
  m_lesson.absorbances[static_cast<std::size_t>(i)].reset();
  changed();
}

void LessonModel::measureStandard(int i, Absorbance absorbance) {
  if (!isCuvette(i)) return;
  m_lesson.absorbances[static_cast<std::size_t>(i)] = absorbance;
  changed();
}

void LessonModel::validateTable() {
  m_lesson.liste_concentrations.clear();
  m_lesson.liste_absorbances.clear();
  for (std::size_t i = 0; i < m_lesson.concentrations.size(); ++i) {
    if (m_lesson.concentrations[i] && m_lesson.absorbances[i]) {
      m_lesson.liste_concentrations.push_back(*m_lesson.concentrations[i]);
      m_lesson.liste_absorbances.push_back(*m_lesson.absorbances[i]);
    }
  }
  changed();
}

void LessonModel::clearTable() {
  m_lesson.liste_concentrations.clear();
  m_lesson.liste_absorbances.clear();
  m_lesson.concentrations.fill(std::nullopt);
  m_lesson.absorbances.fill(std::nullopt);
  m_lesson.saisies.fill(std::string());
  m_lesson.valeur_abs_cuveX = Absorbance::measured(kNoValue);
  m_lesson.valeur_concentration_cuveX = kNoValue;
  m_lesson.texte_concentration_cuveX = XConcentrationText::Blank;
  changed();
}

void LessonModel::measureX(Absorbance absorbance) {
  m_lesson.valeur_abs_cuveX = absorbance;
  m_lesson.ajouter_valeur_cuveX = true;
  m_lesson.texte_concentration_cuveX = XConcentrationText::Blank;
  changed();
}

void LessonModel::readX(std::optional<double> concentration) {
  if (!concentration) {
    m_lesson.valeur_concentration_cuveX = kNoValue;
    m_lesson.texte_concentration_cuveX = XConcentrationText::Blank;
    changed();
    return;
  }
  m_lesson.valeur_concentration_cuveX = *concentration;
  m_lesson.texte_concentration_cuveX = XConcentrationText::OneDecimal;
  // Only a measured X joins the history: the "no value" absorbance is no reading.
  if (m_lesson.ajouter_valeur_cuveX && m_lesson.valeur_abs_cuveX.value() >= 0.0) {
    m_lesson.liste_valeur_abs_cuveX.push_back(m_lesson.valeur_abs_cuveX);
    m_lesson.liste_valeur_concentration_cuveX.push_back(*concentration);
  }
  changed();
}

void LessonModel::deleteLastX() {
  Lesson& l = m_lesson;
  l.ajouter_valeur_cuveX = false;
  if (!l.liste_valeur_abs_cuveX.empty() && !l.liste_valeur_concentration_cuveX.empty()) {
    l.liste_valeur_abs_cuveX.pop_back();
    l.liste_valeur_concentration_cuveX.pop_back();
  }
  if (!l.liste_valeur_abs_cuveX.empty() && !l.liste_valeur_concentration_cuveX.empty()) {
    l.valeur_abs_cuveX = l.liste_valeur_abs_cuveX.back();
    l.valeur_concentration_cuveX = l.liste_valeur_concentration_cuveX.back();
    l.texte_concentration_cuveX = XConcentrationText::TwoDecimals;
  } else {
    l.valeur_abs_cuveX = Absorbance::measured(kNoValue);
    l.valeur_concentration_cuveX = kNoValue;
    l.texte_concentration_cuveX = XConcentrationText::Blank;
  }
  changed();
}

void LessonModel::typeSetting(Setting setting, std::string text) {
  switch (setting) {
    case Setting::Delai:
      m_lesson.delai_saisie = std::move(text);
      break;
    case Setting::Intervalle:
      m_lesson.intervalle_saisie = std::move(text);
      break;
    case Setting::DureeTotale:
      m_lesson.duree_totale_saisie = std::move(text);
      break;
  }
  changed();
}

void LessonModel::startKinetics(int delay, int interval, int duration) {
  m_lesson.delai = delay;
  m_lesson.intervalle = interval;
  m_lesson.duree_totale = duration;
  m_lesson.liste_temps.clear();
  m_lesson.liste_absorbance_cinetique.clear();
  m_minutes.clear();
  changed();
}

void LessonModel::appendKineticPoint(int seconds, Absorbance absorbance) {
  // One step for the three sequences, so that they always have the same length.
  m_lesson.liste_absorbance_cinetique.push_back(absorbance);
  m_minutes.push_back(seconds / 60.0);
  m_lesson.liste_temps.push_back(seconds);
  changed();
}

bool LessonModel::take(const Lesson& lesson) {
  if (brokenRule(lesson)) return false;
  Lesson taken = lesson;
  taken.liste_longueurs_onde = m_lesson.liste_longueurs_onde;
  taken.longueur_onde_selection = m_lesson.longueur_onde_selection;
  // This one's spectrum waits for the instrument's model; nothing of the one before stays.
  taken.liste_absorbances_spectre.clear();
  // A negative concentration is the X column's "no value": nothing is shown of it.
  if (taken.valeur_concentration_cuveX < 0) {
    taken.texte_concentration_cuveX = XConcentrationText::Blank;
  }
  m_lesson = std::move(taken);
  minutesFromTimes();
  // A lesson that does not say its model (an older workbook without spectrum) is not checked.
  m_waiting.reset();
  if (!lesson.liste_absorbances_spectre.empty() || !lesson.liste_longueurs_onde.empty()) {
    m_waiting = lesson;
  }
  changed();
  return true;
}

Lesson LessonModel::lessonToKeep() const {
  Lesson l = m_lesson;
  if (!m_waiting || !l.liste_longueurs_onde.empty()) return l;
  l.liste_longueurs_onde = m_waiting->liste_longueurs_onde;
  if (l.longueur_onde_selection.empty()) {
    l.longueur_onde_selection = m_waiting->longueur_onde_selection;
  }
  l.liste_absorbances_spectre = m_waiting->liste_absorbances_spectre;
  return l;
}

bool LessonModel::replace(const Lesson& lesson) {
  if (brokenRule(lesson)) return false;
  m_lesson = lesson;
  m_waiting.reset();
  minutesFromTimes();
  changed();
  return true;
}

}  // namespace ocrelis::core
