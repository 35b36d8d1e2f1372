#pragma once

class QWidget;

namespace ocrelis::ui {

// Windows that live apart from the main window and must outlast its end (the virtual
// instrument's bench) carry this property set to true; every other window of the
// application counts as one of the main window's transient windows.
inline constexpr char kIndependentWindow[] = "ocrelis_independent_window";

// Closes every shown window of the application other than `mainWindow` and the independent
// ones: dialogs and notices, enlarged plot windows, the colour wheel, pop-up menus. Each
// nested event loop that waits on one of them (a modal dialog, an enlarged view) is told to
// return. Run before the link-loss warning, so that nothing kept on top hides it, and at the
// application end, so that no window keeps the process alive. Windows opened later register
// nothing: every top-level window is found.
void closeTransientWindows(const QWidget& mainWindow);

}  // namespace ocrelis::ui
