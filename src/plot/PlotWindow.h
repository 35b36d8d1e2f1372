#pragma once

#include <QSize>
#include <QWidget>

namespace ocrelis::plot {

class Figure;
class HoverCursor;

// An enlarged view: a top-level window titled "Ocrelis" with a figure of its own (so two
// graphs are never drawn into one window) and a hover cursor on it. Create it with new:
// it deletes itself once closed. Given the room its content may take on the screen, a figure
// too large for it is drawn at a lower dpi: the same figure scaled down whole (fonts, markers,
// lines, boxes), so that the window fits as the main window does. Escape closes it.
class PlotWindow : public QWidget {
  Q_OBJECT
 public:
  enum class Show { OwnSize, Maximised };

  PlotWindow(double widthInches, double heightInches, double dpi, Show show, QSize room = QSize(),
             QWidget* parent = nullptr);

  // The factor, at most 1, that brings a figure of that pixel size inside `room` (1 without
  // a room).
  static double fitScale(QSizeF figurePixels, QSize room);
  ~PlotWindow() override;

  Figure& figure() const { return *m_figure; }
  HoverCursor& hoverCursor() const { return *m_hoverCursor; }

  // Shows the window and handles events (those of every other window too) until the user
  // closes it. The window, its figure and cursor are deleted on return: do not use them
  // afterwards.
  void runUntilClosed();

 signals:
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  Figure* m_figure;
  HoverCursor* m_hoverCursor;
  Show m_show;
};

}  // namespace ocrelis::plot
