#pragma once

#include <QString>
#include <atomic>
#include <functional>

class QWidget;

namespace ocrelis::ui {

// Runs `read` on a worker thread while the GUI thread keeps painting and answering: after
// kShowAfterMs a small window over `parent` names what is read, with "Annuler", which sets the
// flag `read` is given (as does closing that window or the application's end). Returns once
// the worker has ended; true when it was not cancelled. `read` never touches a widget.
bool readOffTheGuiThread(QWidget* parent, const QString& what,
                         const std::function<void(const std::atomic<bool>& cancel)>& read);

inline constexpr int kShowAfterMs = 300;

}  // namespace ocrelis::ui
