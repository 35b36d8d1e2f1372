#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Lesson.h"

namespace ocrelis::core {

// The owner of the lesson. It exposes the record by the names the screens know
// (`liste_concentrations`, `unite` ...), read-only, and changes it only through named
// operations; each operation announces one change to the listeners (the session keeper, the
// information bar), so that no writer has to remember it. The GUI thread alone calls the
// operations: workers hand their values to it.
class LessonModel {
 public:
  LessonModel();
  LessonModel(const LessonModel&) = delete;
  LessonModel& operator=(const LessonModel&) = delete;

  const Lesson& lesson() const { return m_lesson; }

  // Called after every operation. GUI thread.
  void listen(std::function<void()> listener) { m_listeners.push_back(std::move(listener)); }

  // The instrument.
  // What a known model did to a lesson that waited for it (a restore, an opening).
  enum class Waited : std::uint8_t { Nothing, SameModel, OtherModel };
  struct ModelKnown {
    Waited waited = Waited::Nothing;
    std::optional<Lesson> lesson;  // the lesson that waited
  };
  // The instrument reported its model: a waiting lesson's spectrum is taken when its
  // wavelengths are the same, and the lesson waits no more. Called again with the same
  // wavelengths, it settles a lesson taken after the model was known.
  ModelKnown setModel(std::vector<int> wavelengths);
  void selectWavelength(std::string label);

  // The spectrum, one absorbance per wavelength.
  void measureSpectrum(std::vector<Absorbance> spectrum);

  // The calibration table.
  void selectUnit(std::string unit);
  // The entry of cuvette `i` as typed.
  void typeEntry(int i, std::string text);
  // The value of cuvette `i`'s entry, read at validation; nothing for an empty entry.
  void setConcentration(int i, std::optional<double> value);
  // Return in an empty entry: the cuvette's value and measurement go.
  void eraseStandard(int i);
  void measureStandard(int i, Absorbance absorbance);
  // « valider le tableau »: the complete pairs are rebuilt from the cuvettes. Until the next
  // successful validation they stay as this one left them.
  void validateTable();
  // « effacer le tableau »: the cuvettes, the pairs and the X reading go (its history stays).
  void clearTable();

  // The X cuvette.
  void measureX(Absorbance absorbance);
  // The drawing of the model reads X off it (`concentration`, or nothing without a slope):
  // shown with one decimal, and added to the history after a new measurement.
  void readX(std::optional<double> concentration);
  // The last reading of the history goes; the one before is shown with two decimals.
  void deleteLastX();

  // The kinetics.
  enum class Setting : std::uint8_t { Delai, Intervalle, DureeTotale };
  // A spin box's text.
  void typeSetting(Setting setting, std::string text);
  // A run starts with these settings and no points.
  void startKinetics(int delay, int interval, int duration);
  void appendKineticPoint(int seconds, Absorbance absorbance);

  // A lesson comes in whole (a restore, an opening): nothing of the current one stays. Its
  // spectrum and its instrument model wait for the instrument's while that is not known; the
  // instrument's wavelengths and selected wavelength stay (they are this run's).
  // False, and nothing changes, for a lesson that breaks a rule (LessonRules).
  [[nodiscard]] bool take(const Lesson& lesson);
  // The lesson that waits for the instrument's model, if any.
  const std::optional<Lesson>& waiting() const { return m_waiting; }
  // The lesson to keep (the session file, a workbook): while the instrument's model is not
  // known, with the waiting lesson's wavelengths, selected wavelength and spectrum, so that an
  // end meanwhile loses none of them.
  Lesson lessonToKeep() const;
  // Replaces the lesson as it stands, wavelengths included (a workbook's lesson in a tool,
  // a test's fixture). Nothing waits afterwards. False, and nothing changes, for a lesson
  // that breaks a rule.
  [[nodiscard]] bool replace(const Lesson& lesson);

 private:
  void changed();
  void minutesFromTimes();

  Lesson m_lesson;
  std::optional<Lesson> m_waiting;
  std::vector<std::function<void()>> m_listeners;
  std::vector<double> m_minutes;

 public:
  // The record, read-only, by its names.
  const std::vector<int>& liste_longueurs_onde = m_lesson.liste_longueurs_onde;
  const std::string& longueur_onde_selection = m_lesson.longueur_onde_selection;
  const std::vector<Absorbance>& liste_absorbances_spectre = m_lesson.liste_absorbances_spectre;
  const std::string& unite = m_lesson.unite;
  const std::array<std::string, kCuvetteCount>& saisies = m_lesson.saisies;
  const std::array<std::optional<double>, kCuvetteCount>& concentrations = m_lesson.concentrations;
  const std::array<std::optional<Absorbance>, kCuvetteCount>& absorbances = m_lesson.absorbances;
  const std::vector<double>& liste_concentrations = m_lesson.liste_concentrations;
  const std::vector<Absorbance>& liste_absorbances = m_lesson.liste_absorbances;
  const Absorbance& valeur_abs_cuveX = m_lesson.valeur_abs_cuveX;
  const double& valeur_concentration_cuveX = m_lesson.valeur_concentration_cuveX;
  const XConcentrationText& texte_concentration_cuveX = m_lesson.texte_concentration_cuveX;
  const std::vector<Absorbance>& liste_valeur_abs_cuveX = m_lesson.liste_valeur_abs_cuveX;
  const std::vector<double>& liste_valeur_concentration_cuveX =
      m_lesson.liste_valeur_concentration_cuveX;
  const bool& ajouter_valeur_cuveX = m_lesson.ajouter_valeur_cuveX;
  const std::string& delai_saisie = m_lesson.delai_saisie;
  const std::string& intervalle_saisie = m_lesson.intervalle_saisie;
  const std::string& duree_totale_saisie = m_lesson.duree_totale_saisie;
  const std::optional<int>& delai = m_lesson.delai;
  const std::optional<int>& intervalle = m_lesson.intervalle;
  const std::optional<int>& duree_totale = m_lesson.duree_totale;
  const std::vector<int>& liste_temps = m_lesson.liste_temps;
  const std::vector<Absorbance>& liste_absorbance_cinetique = m_lesson.liste_absorbance_cinetique;
  // The time stamps in minutes, for the graph and the fit: always liste_temps over 60.
  const std::vector<double>& liste_temps_min = m_minutes;
};

}  // namespace ocrelis::core
