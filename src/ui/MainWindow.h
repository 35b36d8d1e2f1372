#pragma once

#include <QMargins>
#include <QRect>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "ui/Canvas.h"

class QGraphicsProxyWidget;
class QGraphicsView;
class QLabel;

namespace ocrelis::ui {
class Dialogs;
}
namespace ocrelis::plot {
class Figure;
}

namespace ocrelis::core {
struct AppState;
}
namespace ocrelis::ui {

class InfoBar;
class Look;
class ShortcutMap;
class Pictures;
class StatusBar;
class ToolTile;

// The tool tiles beside the graph panels, in the order they are created.
enum class Tile {
  Cinetique,
  LoiExporter,
  SpectreExporter,
  EnregistrerGraphique,
  CercleChromatique
};
inline constexpr std::size_t kTileCount = 5;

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
  MainWindow(core::AppState& state, const Look& look, const Pictures& pictures,
             ui::Dialogs& dialogs);
  ~MainWindow() override;

  // The content (`fenetre`) gets `contentHeight`, and is drawn scaled uniformly by `scale`
  // when that is below 1 (a screen too small for the rows). Called once, at start-up.
  void fitContent(int contentHeight, double scale);
  double contentScale() const { return m_contentScale; }
  // The screen's free area, and the window manager's frame when start-up was told it, and so
  // the room that a secondary window's content may take (an enlarged view fits into it).
  void setScreenArea(const QRect& available, const std::optional<QMargins>& frame);
  QSize secondaryWindowRoom() const;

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
  // True while `item` is one of the media panel's messages (not deleted by a clearing since).
  bool showsMessage(const QGraphicsItem* item) const;

  // The window's keyboard shortcuts; every screen adds its own.
  ShortcutMap& shortcuts() const { return *m_shortcuts; }
  InfoBar* infoBar() const { return m_infoBar; }
  StatusBar* statusBar() const { return m_statusBar; }
  Canvas* menuPanel() const { return m_menu; }
  QWidget* centreArea() const { return m_centre; }
  QWidget* fenetre() const { return m_fenetre; }

  GraphPanel* spectrumPanel() const { return m_spectre; }
  GraphPanel* lawPanel() const { return m_loi; }
  GraphPanel* kineticsPanel() const { return m_cinetique; }
  ToolTile* tile(Tile which) const { return m_tiles[static_cast<std::size_t>(which)]; }
  // Hides the spectrum graph panel and its three tool tiles; the data stay.
  void hideSpectrumGraph();

  // The close confirmation, bound to the window's close request.
  void fermer_fenetre();
  // Application end: the window goes, every other window of ours closes (which ends the
  // nested event loops waiting on them) and the main loop stops. No confirmation.
  void destroyWindow();
  bool isDestroyed() const { return m_destroyed; }

 signals:
  void applicationEndRequested();
  // The user answered yes to the close confirmation, just before the application end.
  void quitChosen();
  // Around the close confirmation's question: true before it is asked, false after a no.
  // Windows kept on top step aside meanwhile, so that they do not cover the question.
  void closeConfirmationShown(bool shown);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildRows();
  void buildCentre();

  core::AppState& m_state;
  const Look& m_look;
  const Pictures& m_pictures;
  ui::Dialogs& m_dialogs;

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
  std::array<ToolTile*, kTileCount> m_tiles{};
  Canvas* m_logoApp = nullptr;
  InfoBar* m_infoBar = nullptr;
  StatusBar* m_statusBar = nullptr;
  bool m_destroyed = false;
  ShortcutMap* m_shortcuts = nullptr;
  QGraphicsView* m_scaledView = nullptr;
  QGraphicsProxyWidget* m_scaledProxy = nullptr;
  double m_contentScale = 1.0;
  QRect m_screenArea;
  std::optional<QMargins> m_frame;
};

}  // namespace ocrelis::ui
