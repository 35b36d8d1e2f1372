#include "export/core/LessonFromCells.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/LessonBounds.h"
#include "export/core/CommaNumbers.h"
#include "export/core/LessonSheet.h"
#include "export/core/VisibleSheets.h"
#include "export/core/WorkbookLayout.h"
#include "instrument/InstrumentModel.h"

namespace ocrelis::export_ {

namespace {

using core::Absorbance;

// A visible number still shows the exact one when they agree to the digits a spreadsheet
// writes (the writer library and LibreOffice round to 16 or 17 of them).
bool same(double visible, double exact) {
  return visible == exact ||
         std::abs(visible - exact) <= 1e-12 * std::max(std::abs(visible), std::abs(exact));
}

bool sameList(const std::vector<double>& visible, const std::vector<double>& exact) {
  return visible.size() == exact.size() &&
         std::equal(visible.begin(), visible.end(), exact.begin(),
                    [](double v, double e) { return same(v, e); });
}

bool sameList(const std::vector<double>& visible, const std::vector<Absorbance>& exact) {
  return visible.size() == exact.size() &&
         std::equal(visible.begin(), visible.end(), exact.begin(),
                    [](double v, const Absorbance& e) { return same(v, e.value()); });
}

// The visible absorbances, each keeping the exact value (and a replaced zero) it still shows.
std::vector<Absorbance> kept(const std::vector<double>& visible,
                             const std::vector<Absorbance>& exact) {
  std::vector<Absorbance> out;
  for (std::size_t i = 0; i < visible.size(); ++i) {
    const bool shown = i < exact.size() && same(visible[i], exact[i].value());
    out.push_back(shown ? exact[i] : Absorbance::measured(visible[i]));
  }
  return out;
}

std::vector<Absorbance> measured(const std::vector<double>& values) { return kept(values, {}); }

const std::vector<int>& modelWavelengths(char byte) {
  static const std::vector<int> a = instrument::modelForByte('A')->wavelengths;
  static const std::vector<int> b = instrument::modelForByte('B')->wavelengths;
  return byte == 'A' ? a : b;
}

bool knownModel(const std::vector<int>& nm) {
  return nm == modelWavelengths('A') || nm == modelWavelengths('B');
}

bool isLabelOf(const std::string& label, const std::vector<int>& nm) {
  return std::any_of(nm.begin(), nm.end(),
                     [&](int v) { return label == std::to_string(v) + " nm"; });
}

// A value of a kinetics spin box: first, first + 5, ..., 60.
bool spinValue(int v, int first) { return v >= first && v <= 60 && v % 5 == 0; }
bool spinText(const std::string& text, int first) {
  for (int v = first; v <= 60; v += 5) {
    if (text == std::to_string(v)) return true;
  }
  return false;
}

void check(bool ok, const char* reason) {
  if (!ok) throw Unreadable{reason};
}

// What the screens and the exports rely on in a lesson.
void checkLesson(const LessonRecord& l) {
  const auto& nm = l.liste_longueurs_onde;
  check(nm.empty() || knownModel(nm), "les longueurs d'onde ne sont celles d'aucun instrument");
  check(l.longueur_onde_selection.empty() || isLabelOf(l.longueur_onde_selection, nm),
        "la longueur d'onde choisie n'est pas une de celles de l'instrument");
  check(l.liste_absorbances_spectre.empty() || l.liste_absorbances_spectre.size() == nm.size(),
        "le spectre n'a pas une absorbance par longueur d'onde");
  check(std::find(core::liste_unite.begin(), core::liste_unite.end(), l.unite) !=
            core::liste_unite.end(),
        "son unité de concentration n'est pas une de celles d'Ocrelis");
  check(l.liste_concentrations.size() == l.liste_absorbances.size(),
        "les concentrations et les absorbances des couples ne sont pas en même nombre");
  check(l.liste_concentrations.size() <= static_cast<std::size_t>(core::kCuvetteCount),
        "il contient plus de 7 étalons");
  check(l.liste_valeur_abs_cuveX.size() == l.liste_valeur_concentration_cuveX.size(),
        "l'historique de X n'a pas autant de concentrations que d'absorbances");
  check(l.liste_temps.size() == l.liste_absorbance_cinetique.size(),
        "les temps et les absorbances de la cinétique ne sont pas en même nombre");
  check(std::adjacent_find(l.liste_temps.begin(), l.liste_temps.end(), std::greater_equal<int>()) ==
                l.liste_temps.end() &&
            (l.liste_temps.empty() || l.liste_temps.front() >= 0),
        "les temps de la cinétique ne croissent pas");
  check(spinText(l.delai_saisie, 0) && spinText(l.intervalle_saisie, 5) &&
            spinText(l.duree_totale_saisie, 5) && (!l.delai || spinValue(*l.delai, 0)) &&
            (!l.intervalle || spinValue(*l.intervalle, 5)) &&
            (!l.duree_totale || spinValue(*l.duree_totale, 5)),
        "un réglage de la cinétique n'est pas une valeur de son compteur");
  const std::string bounds = core::physicalBoundsBroken(l);
  if (!bounds.empty()) throw Unreadable{bounds};
}

// The run's settings as its nominal times show them (d, d + I, d + 2I, ...): the delay and
// the interval when they are values of their spin boxes, and the shortest duration that covers
// the points, which the graph's time axis needs.
void settingsFromTimes(LessonRecord& l) {
  l.delai.reset();
  l.intervalle.reset();
  l.duree_totale.reset();
  if (l.liste_temps.empty()) return;
  const std::vector<int>& t = l.liste_temps;
  if (spinValue(t.front(), 0)) l.delai = t.front();
  if (t.size() >= 2) {
    const int step = t[1] - t[0];
    bool regular = spinValue(step, 5);
    for (std::size_t i = 2; regular && i < t.size(); ++i) regular = t[i] - t[i - 1] == step;
    if (regular) l.intervalle = step;
  }
  const int span = t.back() - l.delai.value_or(t.front());
  int minutes = 5;
  while (minutes < 60 && minutes * 60 < span) minutes += 5;
  l.duree_totale = minutes;
  if (l.delai) l.delai_saisie = std::to_string(*l.delai);
  if (l.intervalle) l.intervalle_saisie = std::to_string(*l.intervalle);
  l.duree_totale_saisie = std::to_string(minutes);
}

// The settings still describe the run when every time stamp is one of theirs.
bool settingsFit(const LessonRecord& l) {
  if (!l.delai || !l.intervalle || !l.duree_totale) return l.liste_temps.empty();
  for (std::size_t k = 0; k < l.liste_temps.size(); ++k) {
    if (l.liste_temps[k] != *l.delai + static_cast<int>(k) * *l.intervalle) return false;
  }
  return l.liste_temps.empty() || l.liste_temps.back() - *l.delai <= 60 * *l.duree_totale;
}

// The pairs in cuvettes 1, 2, ... as a workbook without the hidden sheet shows them.
void pairsInFirstCuvettes(LessonRecord& l) {
  l.saisies = {};
  l.concentrations = {};
  l.absorbances = {};
  for (std::size_t i = 0; i < l.liste_concentrations.size(); ++i) {
    l.concentrations[i] = l.liste_concentrations[i];
    l.absorbances[i] = l.liste_absorbances[i];
    l.saisies[i] = core::plainNumberText(l.liste_concentrations[i]);
  }
}

// X shows its last reading, as after a deletion; nothing is appended until X is measured.
void xFromHistory(LessonRecord& l) {
  if (l.liste_valeur_abs_cuveX.empty()) {
    l.valeur_abs_cuveX = Absorbance::measured(core::kNoValue);
    l.valeur_concentration_cuveX = core::kNoValue;
    l.texte_concentration_cuveX = XConcentrationText::Blank;
    return;
  }
  l.valeur_abs_cuveX = l.liste_valeur_abs_cuveX.back();
  l.valeur_concentration_cuveX = l.liste_valeur_concentration_cuveX.back();
  l.texte_concentration_cuveX = XConcentrationText::TwoDecimals;
  l.ajouter_valeur_cuveX = false;
}

void clearCalibration(LessonRecord& l) {
  const std::string unit = l.unite;
  LessonRecord fresh;
  l.saisies = fresh.saisies;
  l.concentrations = fresh.concentrations;
  l.absorbances = fresh.absorbances;
  l.liste_concentrations.clear();
  l.liste_absorbances.clear();
  l.liste_valeur_abs_cuveX.clear();
  l.liste_valeur_concentration_cuveX.clear();
  xFromHistory(l);
  l.ajouter_valeur_cuveX = true;
  l.unite = unit;
}

std::string removed(const char* sheet, const char* what) {
  return std::string("La feuille « ") + sheet + " » a été retirée du classeur : " + what +
         " n'est pas repris.";
}

std::string changed(const char* what, bool feminine = false) {
  return std::string(what) + (feminine ? " a été modifiée" : " a été modifié") +
         " dans le tableur : ses valeurs visibles sont reprises.";
}

struct Visible {
  std::optional<VisibleSpectrum> spectrum;
  std::optional<VisibleLaw> law;
  std::optional<VisibleKinetics> kinetics;
};

Visible readVisible(const WorkbookCells& cells) {
  Visible v;
  if (const SheetCells* s = cells.sheet(kSpectrumSheetName)) v.spectrum = readVisibleSpectrum(*s);
  if (const SheetCells* s = cells.sheet(kLawSheetName)) v.law = readVisibleLaw(*s);
  if (const SheetCells* s = cells.sheet(kKineticsSheetName)) v.kinetics = readVisibleKinetics(*s);
  if (v.spectrum && !v.spectrum->wavelengths.empty() && !knownModel(v.spectrum->wavelengths))
    throw Unreadable{"les longueurs d'onde du spectre ne sont celles d'aucun instrument"};
  return v;
}

void reconcileSpectrum(LessonRecord& l, const Visible& v, std::vector<std::string>& notices) {
  if (!v.spectrum) {
    if (!l.liste_absorbances_spectre.empty())
      notices.push_back(removed(kSpectrumSheetName, "le spectre"));
    l.liste_absorbances_spectre.clear();
    return;
  }
  const VisibleSpectrum& s = *v.spectrum;
  if (s.wavelengths.empty()) {
    notices.push_back(
        "Le tableau du spectre a été vidé dans le tableur : le spectre n'est pas repris.");
    l.liste_absorbances_spectre.clear();
    return;
  }
  bool edited = s.wavelengths != l.liste_longueurs_onde;
  if (edited) {
    l.liste_absorbances_spectre.clear();
    l.liste_longueurs_onde = s.wavelengths;
    if (!l.longueur_onde_selection.empty() &&
        !isLabelOf(l.longueur_onde_selection, s.wavelengths)) {
      notices.push_back("La longueur d'onde choisie, " + l.longueur_onde_selection +
                        ", n'est pas une de celles du spectre : elle n'est pas reprise.");
      l.longueur_onde_selection.clear();
    }
  }
  edited = edited || !sameList(s.absorbances, l.liste_absorbances_spectre);
  l.liste_absorbances_spectre = kept(s.absorbances, l.liste_absorbances_spectre);
  if (edited) notices.push_back(changed("Le spectre"));
}

void reconcileLaw(LessonRecord& l, const Visible& v, std::vector<std::string>& notices) {
  if (!v.law) {
    // The sheet is written whenever a pair exists.
    if (!l.liste_concentrations.empty()) {
      notices.push_back(removed(kLawSheetName, "l'étalonnage"));
      clearCalibration(l);
    }
    return;
  }
  const VisibleLaw& law = *v.law;
  if (law.unit)
    l.unite = *law.unit;
  else
    notices.push_back(
        "La cellule B7 de la feuille « Loi_de_Beer_Lambert » ne nomme plus une "
        "unité d'Ocrelis : l'unité " +
        l.unite + " est gardée.");
  if (!sameList(law.concentrations, l.liste_concentrations) ||
      !sameList(law.absorbances, l.liste_absorbances)) {
    l.liste_concentrations = law.concentrations;
    l.liste_absorbances = measured(law.absorbances);
    pairsInFirstCuvettes(l);
    notices.push_back(
        "Les couples de l'étalonnage ont été modifiés dans le tableur : ils sont "
        "repris dans les cuves 1 à " +
        std::to_string(law.concentrations.size()) +
        ", sans les cuves d'origine ni les mesures sans couple.");
  }
  if (!sameList(law.xConcentrations, l.liste_valeur_concentration_cuveX) ||
      !sameList(law.xAbsorbances, l.liste_valeur_abs_cuveX)) {
    l.liste_valeur_concentration_cuveX = law.xConcentrations;
    l.liste_valeur_abs_cuveX = kept(law.xAbsorbances, l.liste_valeur_abs_cuveX);
    xFromHistory(l);
    notices.push_back(changed("L'historique de X"));
  }
}

void reconcileKinetics(LessonRecord& l, const Visible& v, std::vector<std::string>& notices) {
  if (!v.kinetics) {
    if (!l.liste_temps.empty()) {
      notices.push_back(removed(kKineticsSheetName, "la cinétique"));
      l.liste_temps.clear();
      l.liste_absorbance_cinetique.clear();
    }
    return;
  }
  const VisibleKinetics& k = *v.kinetics;
  const bool sameTimes = k.times == l.liste_temps;
  if (sameTimes && sameList(k.absorbances, l.liste_absorbance_cinetique)) return;
  l.liste_absorbance_cinetique =
      kept(k.absorbances, sameTimes ? l.liste_absorbance_cinetique : std::vector<Absorbance>{});
  l.liste_temps = k.times;
  if (!settingsFit(l)) settingsFromTimes(l);
  notices.push_back(changed("La cinétique", true));
}

std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += i + 1 == parts.size() ? " ni " : ", ";
    out += parts[i];
  }
  return out;
}

// A workbook written before the hidden sheet: what its visible cells hold.
LessonRecord fromVisibleOnly(const Visible& v, std::vector<std::string>& notices) {
  LessonRecord l;
  std::vector<std::string> missing = {"la longueur d'onde choisie"};
  bool absorbances = false;
  if (v.spectrum && !v.spectrum->wavelengths.empty()) {
    l.liste_longueurs_onde = v.spectrum->wavelengths;
    l.liste_absorbances_spectre = measured(v.spectrum->absorbances);
    absorbances = true;
  } else {
    missing.push_back("les longueurs d'onde de l'instrument");
  }
  if (v.law) {
    if (v.law->unit) l.unite = *v.law->unit;
    l.liste_concentrations = v.law->concentrations;
    l.liste_absorbances = measured(v.law->absorbances);
    pairsInFirstCuvettes(l);
    l.liste_valeur_concentration_cuveX = v.law->xConcentrations;
    l.liste_valeur_abs_cuveX = measured(v.law->xAbsorbances);
    xFromHistory(l);
    missing.push_back("les cuves des couples");
    missing.push_back("les mesures sans couple");
    absorbances = absorbances || !l.liste_absorbances.empty() || !l.liste_valeur_abs_cuveX.empty();
  }
  if (v.kinetics) {
    l.liste_temps = v.kinetics->times;
    l.liste_absorbance_cinetique = measured(v.kinetics->absorbances);
    settingsFromTimes(l);
    missing.push_back("les réglages de la cinétique (déduits de ses temps)");
    absorbances = absorbances || !l.liste_temps.empty();
  }
  if (absorbances)
    missing.push_back("les absorbances remplacées par zéro (lues comme des zéros mesurés)");
  notices.push_back(
      "Ce classeur a été écrit par une version d'Ocrelis qui n'y gardait pas toute "
      "la séance : il ne contient pas " +
      joined(missing) + ".");
  return l;
}

}  // namespace

std::vector<std::string> lessonSheetNames() {
  return {kSpectrumSheetName, kLawSheetName, kKineticsSheetName, kLessonSheetName};
}

LessonFromCells lessonFromCells(const WorkbookCells& cells, bool commaNumbers) {
  LessonFromCells r;
  try {
    bool ours = false;
    for (const std::string& name : lessonSheetNames()) {
      if (!cells.hasSheet(name)) continue;
      ours = true;
      // A sheet we wrote always has cells: one that reads empty was not read at all.
      const SheetCells* sheet = cells.sheet(name);
      if (!sheet || sheet->empty()) throw Unreadable{"la feuille « " + name + " » se lit vide"};
    }
    if (!ours) throw Unreadable{kNoSheetOfOursReason};
    const SheetCells* hidden = cells.sheet(kLessonSheetName);
    if (commaNumbers && !hidden) throw Unreadable{kCommaNumbersReason};
    // The visible numbers of a workbook written with commas read as zeros: never compared.
    const std::optional<Visible> visible =
        commaNumbers ? std::nullopt : std::optional<Visible>(readVisible(cells));
    LessonRecord lesson;
    if (hidden) {
      LessonSheetRead read = readLessonSheet(*hidden);
      if (!read.lesson) throw Unreadable{read.reason};
      lesson = std::move(*read.lesson);
      checkLesson(lesson);
      if (visible) {
        reconcileSpectrum(lesson, *visible, r.notices);
        reconcileLaw(lesson, *visible, r.notices);
        reconcileKinetics(lesson, *visible, r.notices);
      } else {
        r.notices.emplace_back(kCommaNumbersNotice);
      }
    } else {
      lesson = fromVisibleOnly(*visible, r.notices);
    }
    checkLesson(lesson);
    r.lesson = std::move(lesson);
  } catch (const Unreadable& e) {
    r.notices.clear();
    r.reason = e.reason;
  }
  return r;
}

}  // namespace ocrelis::export_
