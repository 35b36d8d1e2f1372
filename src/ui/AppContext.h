#pragma once

#include <functional>

namespace ocrelis::ui {
class Dialogs;
}

namespace ocrelis::core {
struct AppState;
}
namespace ocrelis::ui {

class InstrumentExchange;
class Look;
class MainMenu;
class MainWindow;
class Pictures;

// The shared pieces a screen works with. The link-loss shutdown ends the application; a
// handler that runs it returns at once and does nothing more.
struct AppContext {
  core::AppState& state;
  MainWindow& window;
  MainMenu& menu;
  const Look& look;
  const Pictures& pictures;
  ui::Dialogs& dialogs;
  // Every measurement with the instrument goes through it, the kinetic run included; the
  // only other uses of the port are the link's waits and the waits of GuiThreadWaits.
  InstrumentExchange& exchange;
  std::function<void()> linkLoss;
};

}  // namespace ocrelis::ui
