#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/LessonModel.h"
#include "platform/InstrumentPort.h"

namespace ocrelis::core {

// AppState joins the lesson (core::LessonModel: what is measured and typed, read by its names
// and changed through its operations) and the groups of the running program, so every field
// keeps its one name (`state.unite`, `state.connexion`, ...). The port scan takes only the
// LinkState; the calibration core takes plain values.
//
// Threads. The lesson belongs to the GUI thread: workers take values in and hand their results
// back to it (the model byte, a reading, a run's points). What else crosses threads is atomic
// (`connexion`, `stop_cinetique`) or the port, used by one thread at a time.

// Instrument link. `connexion` is atomic and read everywhere. `port_serie` is used by one
// thread at a time (see InstrumentPort).
struct LinkState {
  std::atomic<bool> connexion{false};
  // Created once at start-up and never replaced, so that the application end can interrupt
  // it from the GUI thread while a worker is blocked on it. "No port" is !connexion.
  std::unique_ptr<platform::InstrumentPort> port_serie;
  // GUI thread: set when the instrument's model is known.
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
// `mesure_en_cours` while it runs.
struct KineticsRunState {
  std::atomic<bool> stop_cinetique{false};
  std::optional<bool> mesure_en_cours;
  std::optional<int> temps;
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
struct AppState : LinkState, ProgressState, LessonModel, KineticsRunState, LayoutMetrics {
  AppState() = default;
  AppState(const AppState&) = delete;
  AppState& operator=(const AppState&) = delete;
};

}  // namespace ocrelis::core
