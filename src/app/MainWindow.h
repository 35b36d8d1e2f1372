#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "app/Canvas.h"

class QLabel;

namespace ocrelis::platform {
class Dialogs;
}
namespace ocrelis::plot {
class Figure;
}

namespace ocrelis::app {

struct AppState;
class InfoBar;
class Look;
class Pictures;
class StatusBar;
class ToolTile;

// A white panel of the centre area holding one embedded figure; placed over the media panel
// by the screen that fills it.
class GraphPanel : public Canvas {
  Q_OBJECT
 public:
  GraphPanel(const QString& name, double figureWidthIn, double figureHeightIn,
             const QString& figureName, QWidget* parent);
  plot::Figure* figure() const { return m_figure; }
  // Shows the panel at its place and the figure at `figureAt` inside it.
  void showAt(QPoint panelAt, QPoint figureAt);

 private:
  plot::Figure* m_figure;
};

// The one main window: margin strip, title bar, centre area (menu panel, media panel, graph
// panels, tool tiles), info bar and status bar, at fixed places computed from the screen.
class MainWindow : public QWidget {
  Q_OBJECT
 public:
  MainWindow(AppState& state, const Look& look, const Pictures& pictures,
             platform::Dialogs& dialogs);
  ~MainWindow() override;

  // Row geometry inside `fenetre`, for the screens that swap a row (law screen).
  QRect infoRowGeometry() const;

  // Media panel
  Canvas* medias() const { return m_medias; }
  void setMediaPicture(const QString& role);
  QString mediaPictureRole() const { return m_mediaRole; }
  void clearMessages();
  // A prompt box: a grey rectangle from (20, 20) to (515, 70) or (515, 100) and a blue title.
  void drawPromptBox(const QString& title, int titleX, bool twoLines);
  // The large measured value centred on (442, 236) of the media panel.
  CanvasText* drawValueText(const QString& text);
  // Forces pending drawing of the whole window to the screen now, before the GUI thread
  // blocks on the instrument. User input stays queued.
  void forceRedraw();

  InfoBar* infoBar() const { return m_infoBar; }
  StatusBar* statusBar() const { return m_statusBar; }
  Canvas* menuPanel() const { return m_menu; }
  QWidget* centreArea() const { return m_centre; }
  QWidget* fenetre() const { return m_fenetre; }

  GraphPanel* spectrumPanel() const { return m_spectre; }
  GraphPanel* lawPanel() const { return m_loi; }
  GraphPanel* kineticsPanel() const { return m_cinetique; }
  ToolTile* tile(const QString& name) const;
  // Hides the spectrum graph panel and its three tool tiles; the data stay.
  void hideSpectrumGraph();

  // The close confirmation, bound to the window's close request.
  void fermer_fenetre();
  // Application end: the window goes and the main loop stops. No confirmation.
  void destroyWindow();
  bool isDestroyed() const { return m_destroyed; }

 signals:
  void applicationEndRequested();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildRows();
  void buildCentre();

  AppState& m_state;
  const Look& m_look;
  const Pictures& m_pictures;
  platform::Dialogs& m_dialogs;

  QWidget* m_fenetre = nullptr;
  QWidget* m_marge = nullptr;
  Canvas* m_titre = nullptr;
  QLabel* m_labelTitre = nullptr;
  QWidget* m_centre = nullptr;
  Canvas* m_menu = nullptr;
  Canvas* m_medias = nullptr;
  QGraphicsPixmapItem* m_imageCanvas = nullptr;
  QString m_mediaRole;
  GraphPanel* m_loi = nullptr;
  GraphPanel* m_cinetique = nullptr;
  GraphPanel* m_spectre = nullptr;
  std::array<ToolTile*, 5> m_tiles{};
  Canvas* m_logoApp = nullptr;
  InfoBar* m_infoBar = nullptr;
  StatusBar* m_statusBar = nullptr;
  bool m_destroyed = false;
};

}  // namespace ocrelis::app
