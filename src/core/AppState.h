#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Lesson.h"
#include "platform/InstrumentPort.h"

namespace ocrelis::core {

// AppState joins the lesson (core::Lesson: what is measured and typed) and the groups of the
// running program, so every field keeps its one name (`state.unite`, `state.connexion`, ...).
// The port scan takes only the LinkState; the calibration core takes plain values. The
// instrument link, the kinetic run, the screens and the workbook take the whole AppState.
//
// Threads. The lesson belongs to the GUI thread, except two moments: the link worker writes
// `liste_longueurs_onde` (and `image_spectre_fond`) before it posts the menu enabling to the
// GUI thread, which orders those writes before the GUI thread reads them; and the kinetic run
// reads `delai`, `intervalle` and `duree_totale`, which nothing writes while it runs. The run
// hands its points to the GUI thread, which appends them.

// Instrument link. `connexion` is atomic and read everywhere. `port_serie` is used by one
// thread at a time (see InstrumentPort).
struct LinkState {
  std::atomic<bool> connexion{false};
  // Created once at start-up and never replaced, so that the application end can interrupt
  // it from the GUI thread while a worker is blocked on it. "No port" is !connexion.
  std::unique_ptr<platform::InstrumentPort> port_serie;
  std::optional<std::string> image_spectre_fond;
};

// Progress flags, main menu and the law screen's views. GUI thread only.
struct ProgressState {
  bool blanc = false;
  bool survol_btn = true;
  bool affichage_graphique_loi = false;
  bool afficher_modelisation = false;
};

// The kinetic run. `stop_cinetique` is atomic and read by the run; the run owns `temps` and
// `mesure_en_cours` while it runs; `liste_temps_min` follows `liste_temps` (GUI thread).
struct KineticsRunState {
  std::atomic<bool> stop_cinetique{false};
  std::optional<bool> mesure_en_cours;
  std::optional<int> temps;
  std::vector<double> liste_temps_min;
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
// passed by reference; the defaults are the start-up defaults.
struct AppState : LinkState, ProgressState, Lesson, KineticsRunState, LayoutMetrics {
  AppState() = default;
  AppState(const AppState&) = delete;
  AppState& operator=(const AppState&) = delete;

  Lesson& lesson() { return *this; }
  const Lesson& lesson() const { return *this; }
};

}  // namespace ocrelis::core
