#pragma once

#include <functional>

namespace ocrelis::platform {
class Dialogs;
}

namespace ocrelis::app {

struct AppState;
class Look;
class MainMenu;
class MainWindow;
class Pictures;

// The shared pieces a screen works with. The link-loss shutdown ends the application; a
// handler that runs it returns at once and does nothing more.
struct AppContext {
  AppState& state;
  MainWindow& window;
  MainMenu& menu;
  const Look& look;
  const Pictures& pictures;
  platform::Dialogs& dialogs;
  std::function<void()> linkLoss;
};

}  // namespace ocrelis::app
