#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace ocrelis::ui {

// Tells a screen reader that a measurement ended. The toolkit's bridge speaks no alerts, so
// the focus goes to the widget that shows the value, with the value's sentence as its
// accessible name (« Absorbance : 0,524 »); the next Tab from it goes to `next`, the next
// step, when given. The focus ring follows the usual rule (only after a key).
void announce(QWidget& shower, const QString& sentence, QWidget* next = nullptr);

// A number as shown on screen ("0.524"), as a French sentence says it ("0,524").
QString spokenNumber(QString shown);

// Tests see every announcement here; nullptr restores the plain behaviour.
using AnnouncementRecorder = std::function<void(QWidget& shower, const QString& sentence)>;
void setAnnouncementRecorder(AnnouncementRecorder recorder);

}  // namespace ocrelis::ui
