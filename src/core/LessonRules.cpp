#include "core/LessonRules.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/LessonBounds.h"
#include "core/ModelWavelengths.h"

namespace ocrelis::core {

namespace {

bool isLabelOf(const std::string& label, const std::vector<int>& nm) {
  return std::any_of(nm.begin(), nm.end(),
                     [&](int v) { return label == std::to_string(v) + " nm"; });
}

bool finite(const Absorbance& a) { return std::isfinite(a.value()); }

bool allFinite(const Lesson& l) {
  const auto finiteList = [](const std::vector<Absorbance>& list) {
    return std::all_of(list.begin(), list.end(), finite);
  };
  const auto finiteValues = [](const std::vector<double>& list) {
    return std::all_of(list.begin(), list.end(), [](double v) { return std::isfinite(v); });
  };
  return finiteList(l.liste_absorbances_spectre) && finiteList(l.liste_absorbances) &&
         finiteValues(l.liste_concentrations) && finiteList(l.liste_valeur_abs_cuveX) &&
         finiteValues(l.liste_valeur_concentration_cuveX) &&
         finiteList(l.liste_absorbance_cinetique) && finite(l.valeur_abs_cuveX) &&
         std::isfinite(l.valeur_concentration_cuveX) &&
         std::all_of(l.concentrations.begin(), l.concentrations.end(),
                     [](const auto& c) { return !c || std::isfinite(*c); }) &&
         std::all_of(l.absorbances.begin(), l.absorbances.end(),
                     [](const auto& a) { return !a || finite(*a); });
}

}  // namespace

bool isSettingValue(int value, int first) {
  return value >= first && value <= 60 && value % 5 == 0;
}

bool isSettingText(const std::string& text, int first) {
  for (int v = first; v <= 60; v += 5) {
    if (text == std::to_string(v)) return true;
  }
  return false;
}

std::optional<LessonRule> brokenRule(const Lesson& l) {
  const auto& nm = l.liste_longueurs_onde;
  if (!nm.empty() && !isModelWavelengths(nm)) return LessonRule::ModelWavelengths;
  if (!l.longueur_onde_selection.empty() && !isLabelOf(l.longueur_onde_selection, nm)) {
    return LessonRule::SelectionOfTheModel;
  }
  if (!l.liste_absorbances_spectre.empty() && l.liste_absorbances_spectre.size() != nm.size()) {
    return LessonRule::SpectrumPerWavelength;
  }
  if (std::find(liste_unite.begin(), liste_unite.end(), l.unite) == liste_unite.end()) {
    return LessonRule::KnownUnit;
  }
  if (l.liste_concentrations.size() != l.liste_absorbances.size()) {
    return LessonRule::PairsOfEqualLengths;
  }
  if (l.liste_concentrations.size() > static_cast<std::size_t>(kCuvetteCount)) {
    return LessonRule::AtMostSevenPairs;
  }
  if (l.liste_valeur_abs_cuveX.size() != l.liste_valeur_concentration_cuveX.size()) {
    return LessonRule::XHistoryOfEqualLengths;
  }
  const auto& t = l.liste_temps;
  if (t.size() != l.liste_absorbance_cinetique.size()) return LessonRule::KineticsOfEqualLengths;
  if (!t.empty() && t.front() < 0) return LessonRule::KineticsTimesFromZero;
  if (std::adjacent_find(t.begin(), t.end(), std::greater_equal<int>()) != t.end()) {
    return LessonRule::KineticsTimesIncrease;
  }
  if (!isSettingText(l.delai_saisie, 0) || !isSettingText(l.intervalle_saisie, 5) ||
      !isSettingText(l.duree_totale_saisie, 5)) {
    return LessonRule::SettingTexts;
  }
  if ((l.delai && !isSettingValue(*l.delai, 0)) ||
      (l.intervalle && !isSettingValue(*l.intervalle, 5)) ||
      (l.duree_totale && !isSettingValue(*l.duree_totale, 5))) {
    return LessonRule::SettingValues;
  }
  if (!allFinite(l)) return LessonRule::FiniteNumbers;
  if (!measurableAbsorbances(l)) return LessonRule::MeasurableAbsorbances;
  return std::nullopt;
}

const char* ruleReason(LessonRule rule) {
  switch (rule) {
    case LessonRule::ModelWavelengths:
      return "wavelengths that no instrument has";
    case LessonRule::SelectionOfTheModel:
      return "a selected wavelength that is not one of the instrument's";
    case LessonRule::SpectrumPerWavelength:
      return "a spectrum of another length than the wavelengths";
    case LessonRule::KnownUnit:
      return "an unknown unit";
    case LessonRule::PairsOfEqualLengths:
      return "calibration pairs of unequal lengths";
    case LessonRule::AtMostSevenPairs:
      return "more than 7 calibration pairs";
    case LessonRule::XHistoryOfEqualLengths:
      return "an X history of unequal lengths";
    case LessonRule::KineticsOfEqualLengths:
      return "kinetics sequences of unequal lengths";
    case LessonRule::KineticsTimesFromZero:
      return "a negative kinetics time stamp";
    case LessonRule::KineticsTimesIncrease:
      return "kinetics time stamps that do not increase";
    case LessonRule::SettingTexts:
      return "a kinetics setting that its spin box does not offer";
    case LessonRule::SettingValues:
      return "a kinetics setting out of its range";
    case LessonRule::FiniteNumbers:
      return "a non-finite number";
    case LessonRule::MeasurableAbsorbances:
      return "an absorbance below 0 or above 10, which no instrument measures";
  }
  return "an unknown rule";
}

const char* ruleReasonFr(LessonRule rule) {
  switch (rule) {
    case LessonRule::ModelWavelengths:
      return "les longueurs d'onde ne sont celles d'aucun instrument";
    case LessonRule::SelectionOfTheModel:
      return "la longueur d'onde choisie n'est pas une de celles de l'instrument";
    case LessonRule::SpectrumPerWavelength:
      return "le spectre n'a pas une absorbance par longueur d'onde";
    case LessonRule::KnownUnit:
      return "son unité de concentration n'est pas une de celles d'Ocrelis";
    case LessonRule::PairsOfEqualLengths:
      return "les concentrations et les absorbances des couples ne sont pas en même nombre";
    case LessonRule::AtMostSevenPairs:
      return "il contient plus de 7 étalons";
    case LessonRule::XHistoryOfEqualLengths:
      return "l'historique de X n'a pas autant de concentrations que d'absorbances";
    case LessonRule::KineticsOfEqualLengths:
      return "les temps et les absorbances de la cinétique ne sont pas en même nombre";
    case LessonRule::KineticsTimesFromZero:
    case LessonRule::KineticsTimesIncrease:
      return "les temps de la cinétique ne croissent pas";
    case LessonRule::SettingTexts:
    case LessonRule::SettingValues:
      return "un réglage de la cinétique n'est pas une valeur de son compteur";
    case LessonRule::FiniteNumbers:
      return "il contient un nombre qui n'est pas fini";
    case LessonRule::MeasurableAbsorbances:
      return "une absorbance est négative ou dépasse 10, ce qu'aucun instrument ne mesure";
  }
  return "une règle inconnue";
}

}  // namespace ocrelis::core
