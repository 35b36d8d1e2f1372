#pragma once

class QWidget;

namespace ocrelis::ui {

// Centres a secondary window whose size is already set: lets its layout settle, hides it
// (opacity 0), reads its geometry text, moves it to the middle of the screen, shows it again.
void centrefenetre(QWidget* window);

}  // namespace ocrelis::ui
