#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Absorbance.h"
#include "platform/InstrumentPort.h"

namespace ocrelis::core {

inline constexpr int kCuvetteCount = 7;
// Sentinel of the cuvette X values: any negative value means "no value".
inline constexpr double kNoValue = -1.0;

inline constexpr std::array<std::string_view, 4> liste_unite = {"mol/L", "mmol/L", "g/L", "mg/L"};

// The record is split by subsystem; AppState joins the groups, so every field keeps its one
// name (`state.unite`, `state.connexion`, ...). The pure pieces take only the group they use:
// the port scan and the instrument link a LinkState, the kinetic run a KineticsState (and the
// port); the calibration core takes plain values. The screens and the workbook, which read
// across groups, take the whole AppState.

// Instrument link. Threads: `connexion` is atomic and read everywhere. The link workers write
// `liste_longueurs_onde` and `image_spectre_fond` before they post the menu enabling to the GUI
// thread, which orders those writes before the GUI thread reads them; afterwards only the GUI
// thread reads them. `port_serie` is used by one thread at a time (see InstrumentPort).
struct LinkState {
  std::atomic<bool> connexion{false};
  // Created once at start-up and never replaced, so that the application end can interrupt
  // it from the GUI thread while a worker is blocked on it. "No port" is !connexion.
  std::unique_ptr<platform::InstrumentPort> port_serie;
  std::vector<int> liste_longueurs_onde;
  std::optional<std::string> image_spectre_fond;
};

// Progress flags and main menu. GUI thread only.
struct ProgressState {
  bool blanc = false;
  std::string longueur_onde_selection;  // "" while no wavelength is selected
  bool survol_btn = true;
};

// Spectrum: empty, or one entry per wavelength of liste_longueurs_onde. GUI thread only.
struct SpectrumState {
  std::vector<Absorbance> liste_absorbances_spectre;
};

// Calibration; an empty optional is the empty slot "". GUI thread only.
struct CalibrationState {
  std::string unite{liste_unite[0]};
  std::array<std::optional<double>, kCuvetteCount> concentrations{};
  std::array<std::optional<Absorbance>, kCuvetteCount> absorbances{};
  std::vector<double> liste_concentrations;
  std::vector<Absorbance> liste_absorbances;
  Absorbance valeur_abs_cuveX = Absorbance::measured(kNoValue);
  double valeur_concentration_cuveX = kNoValue;
  std::vector<Absorbance> liste_valeur_abs_cuveX;
  std::vector<double> liste_valeur_concentration_cuveX;
  bool ajouter_valeur_cuveX = true;
  bool affichage_graphique_loi = false;
  bool afficher_modelisation = false;
};

// Kinetics settings (the spin boxes' texts) and run. `stop_cinetique` is atomic and read by
// the kinetic worker. The worker owns the run fields (`temps`, `mesure_en_cours`, ...) while it
// runs; the three sequences belong to the GUI thread, which appends the points it is handed.
struct KineticsState {
  std::string delai_saisie = "0";
  std::string intervalle_saisie = "10";
  std::string duree_totale_saisie = "20";
  std::optional<int> delai;
  std::optional<int> intervalle;
  std::optional<int> duree_totale;
  std::atomic<bool> stop_cinetique{false};
  std::optional<bool> mesure_en_cours;
  std::optional<int> temps;
  std::vector<int> liste_temps;
  std::vector<double> liste_temps_min;
  std::vector<Absorbance> liste_absorbance_cinetique;
};

// Layout values, computed once at start-up from the screen. GUI thread only.
struct LayoutMetrics {
  double scale = 1.0;
  int h = 828;
  int pad_y = 26;
  int margey = 36;
  int decalage = 0;
};

// Everything the application knows while it runs. One instance, owned by the application and
// passed by reference; the defaults above are the start-up defaults.
struct AppState : LinkState,
                  ProgressState,
                  SpectrumState,
                  CalibrationState,
                  KineticsState,
                  LayoutMetrics {
  AppState() = default;
  AppState(const AppState&) = delete;
  AppState& operator=(const AppState&) = delete;
};

}  // namespace ocrelis::core
