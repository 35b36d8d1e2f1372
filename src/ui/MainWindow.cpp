/*
 * Builds the main window's content as one fixed-width child widget whose rows are stacked top to
 * bottom: margin strip, title bar, centre area (menu panel, media panel, three graph panels, five
 * tool tiles), info bar and status bar, with the logo drawn over them. Start-up then calls
 * fitContent; when the screen is too small, it moves that content into a graphics scene shown
 * through a scaled view, and the destructor gives it back to the window. The media panel's prompt
 * boxes and values carry one tag, so clearMessages removes them together and showsMessage checks
 * them. Every close request goes through fermer_fenetre's question, and destroyWindow, guarded by
 * m_destroyed, ends the application once.
 */
#include "ui/MainWindow.h"

#include <QCloseEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QWindow>

#include "core/AppState.h"
#include "core/Layout.h"
#include "plot/Figure.h"
#include "ui/Dialogs.h"
#include "ui/FocusRing.h"
#include "ui/InfoBar.h"
#include "ui/Look.h"
#include "ui/Pictures.h"
#include "ui/ShortcutMap.h"
#include "ui/StatusBar.h"
#include "ui/ToolTile.h"
#include "ui/TransientWindows.h"

namespace ocrelis::ui {

namespace {
constexpr int kWidth = core::kWindowWidth;
// The title bar and the info bar both start this far from the left edge; the info bar is kWidth −
// 76 wide and the title bar 4 pixels narrower.
constexpr int kSideInset = 38;
constexpr int kTitleHeight = core::kTitleRowHeight;
constexpr int kCentreHeight = core::kCentreRowHeight;
constexpr int kInfoHeight = core::kInfoRowHeight;

// Set as the info bar's help when the rows are built; it stays there until another screen changes
// that help.
const QString kIntroInfo = QStringLiteral(
    "Un spectrophotomètre permet de mesurer l'absorbance d'une espèce chimique colorée, "
    "\nc'est-à-dire sa capacité à absorber la lumière qui la traverse.");
}  // namespace

// The panel has the media panel's size (536×401 with a 2-pixel border), so a graph panel placed at
// the media panel's position covers it exactly.
GraphPanel::GraphPanel(const QString& name, double figureWidthIn, double figureHeightIn,
                       const QString& figureName, QWidget* parent)
    : Canvas(536, 401, Qt::white, 2, colours::border, parent),
      m_figure(new plot::Figure(figureWidthIn, figureHeightIn, plot::Figure::kEmbeddedDpi)) {
  setObjectName(name);
  m_figure->setObjectName(figureName);
  m_figure->setGrid(true);
  // Offset by the 2-pixel border so the figure sits inside the frame; showAt may move it later.
  placeWidget(m_figure, {2, 2});
  // Drawn once with its grid before the panel is hidden, so the figure already has content when a
  // screen first shows it.
  m_figure->render();
  hide();
}

// The figure is placed again on each call, because different screens put it at different offsets;
// raise() puts this panel above the media panel and the other graph panels.
void GraphPanel::showAt(QPoint panelAt, QPoint figureAt) {
  move(panelAt);
  placeWidget(m_figure, figureAt);
  m_figure->show();
  show();
  raise();
}

MainWindow::MainWindow(core::AppState& state, const Look& look, const Pictures& pictures,
                       ui::Dialogs& dialogs)
    : m_state(state), m_look(look), m_pictures(pictures), m_dialogs(dialogs) {
  setObjectName(QStringLiteral("fenetre_principale"));
  setWindowTitle(QStringLiteral("Ocrelis"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, colours::couleur_bk);
  setPalette(pal);
  FocusRing::install();
  m_shortcuts = new ShortcutMap(*this);
  // Ctrl+Q runs the same confirmation as the close box, but it is refused once the window is
  // destroyed, so it cannot ask a second time during shutdown.
  m_shortcuts->add(
      QStringLiteral("quitter"), QKeySequence(Qt::CTRL | Qt::Key_Q),
      [this] { return !m_destroyed; }, [this] { fermer_fenetre(); });
  buildRows();
}

MainWindow::~MainWindow() {
  // The scene would delete the content with its proxy; hand it back to the window first, so
  // that it goes with the window like every other child.
  if (m_scaledProxy != nullptr) {
    m_scaledProxy->setWidget(nullptr);
    m_fenetre->setParent(this);
  }
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (m_scaledView != nullptr) m_scaledView->setGeometry(rect());
}

// Each row starts at a running y, which then grows by that row's height plus pad_y. For example,
// the title bar starts at margey + pad and the centre area at margey + pad + kTitleHeight + pad.
void MainWindow::buildRows() {
  const int pad = m_state.pad_y;
  m_fenetre = new QWidget(this);
  m_fenetre->setObjectName(QStringLiteral("fenetre"));
  m_fenetre->setGeometry(0, 0, kWidth, m_state.h);
  m_fenetre->setStyleSheet(QStringLiteral("QWidget#fenetre { background: #817979; }"));

  int y = 0;
  m_marge = new QWidget(m_fenetre);
  m_marge->setObjectName(QStringLiteral("canvas_marge"));
  m_marge->setGeometry(0, y, kWidth, m_state.margey);
  m_marge->setStyleSheet(QStringLiteral("background: #817979;"));
  y += m_state.margey + pad;

  // 70 high and kWidth − 80 wide, placed at x = 38.
  m_titre = new Canvas(kWidth - 2 * kSideInset - 4, 70, colours::couleur_bk, 2, colours::border,
                       m_fenetre);
  m_titre->setObjectName(QStringLiteral("canvas_titre"));
  m_titre->move(kSideInset, y);
  m_labelTitre = new QLabel(QStringLiteral("Ocrelis"));
  m_labelTitre->setObjectName(QStringLiteral("label_titre"));
  m_labelTitre->setFont(m_look.roboto(32, true));
  m_labelTitre->setStyleSheet(QStringLiteral("color: #FFAE00; background: #817979;"));
  // Centred on (474, 35), which is half the canvas's 70-pixel height.
  m_titre->placeWidgetCentred(m_labelTitre, {474, 35});
  y += kTitleHeight + pad;

  m_centre = new QWidget(m_fenetre);
  m_centre->setObjectName(QStringLiteral("frame_centre"));
  m_centre->setGeometry(0, y, kWidth, kCentreHeight);
  m_centre->setStyleSheet(QStringLiteral("QWidget#frame_centre { background: #817979; }"));
  buildCentre();
  y += kCentreHeight + pad;

  m_infoBar = new InfoBar(m_look, m_pictures, m_fenetre);
  m_infoBar->setGeometry(kSideInset, y, kWidth - 2 * kSideInset, kInfoHeight);
  m_infoBar->setHelp(kIntroInfo);
  // The status bar is placed lower than a plain pad would put it: y grows by kInfoHeight + 2·pad −
  // 13. With pad 20, that is kInfoHeight + 27.
  y += kInfoHeight + pad + (pad - 13);

  m_statusBar = new StatusBar(m_look, m_pictures, m_fenetre);
  m_statusBar->move(0, y);

  // Drawn over the rows: the logo overlaps the left end of the title bar.
  m_logoApp = new Canvas(117, 115, Qt::transparent, 0, Qt::transparent, m_fenetre);
  m_logoApp->setObjectName(QStringLiteral("canvas_image_logo_app"));
  m_logoApp->addPicture(m_pictures.get(QStringLiteral("logo_app")), {0, 0}, Anchor::TopLeft);
  // The title bar's top is at margey + pad, so the logo starts 19 pixels above it and overlaps its
  // left end.
  m_logoApp->move(20, pad - 19 + m_state.margey);
  m_logoApp->raise();
}

void MainWindow::buildCentre() {
  const int pad = m_state.pad_y;
  // The menu panel spans x 38 to 418 and the media panel x 446 to 982, so a 28-pixel gap separates
  // them; both start pad_y below the top of the centre area.
  m_menu = new Canvas(380, 401, colours::couleur_bk, 2, colours::border, m_centre);
  m_menu->setObjectName(QStringLiteral("canvas_menu"));
  m_menu->move(38, pad);

  m_medias = new Canvas(536, 401, Qt::white, 2, colours::border, m_centre);
  m_medias->setObjectName(QStringLiteral("canvas_medias"));
  m_medias->move(446, pad);
  // The picture item is kept so setMediaPicture can swap its pixmap in place instead of adding a
  // new item.
  m_imageCanvas = m_medias->addPicture(m_pictures.get(QStringLiteral("image_intro")), {0, 0},
                                       Anchor::TopLeft, {QStringLiteral("image_canvas")});
  m_mediaRole = QStringLiteral("image_intro");

  // Created in this order so that the spectrum panel lies above the two others.
  m_loi = new GraphPanel(QStringLiteral("canvas_graphique_loi"), 5.36, 3.77,
                         QStringLiteral("legraphique_loi"), m_centre);
  m_cinetique = new GraphPanel(QStringLiteral("canvas_graphique_cinetique"), 5.36, 3.77,
                               QStringLiteral("legraphique_cinetique"), m_centre);
  // The spectrum figure is 4.2×3.9 inches, narrower and taller than the 5.36×3.77 law and kinetics
  // figures; tiles fill the room beside it.
  m_spectre = new GraphPanel(QStringLiteral("canvas_graphique_spectre"), 4.2, 3.9,
                             QStringLiteral("legraphique_spectre"), m_centre);

  const QPixmap& exporter = m_pictures.get(QStringLiteral("logo_exporter"));
  // The order must follow the Tile enum, because tile() indexes this array by the enum's value.
  m_tiles = {
      new ToolTile(QStringLiteral("canvas_cinetique"), 70, 80, exporter,
                   QStringLiteral("titre_exporter_cinetique"), QStringLiteral("Exporter"), m_look,
                   m_centre),
      new ToolTile(QStringLiteral("canvas_loi_exporter"), 70, 80, exporter,
                   QStringLiteral("titre_exporter_loi"), QStringLiteral("Exporter"), m_look,
                   m_centre),
      new ToolTile(QStringLiteral("canvas_spectre_exporter"), 84, 80, exporter,
                   QStringLiteral("titre_exporter_spectre1"), QStringLiteral("Exporter"), m_look,
                   m_centre),
      new ToolTile(QStringLiteral("canvas_enregistrer_graphique"), 84, 100,
                   m_pictures.get(QStringLiteral("logo_enregistrer")),
                   QStringLiteral("titre_enregistrer_graphique"),
                   QStringLiteral("Enregistrer\nle spectre"), m_look, m_centre),
      new ToolTile(QStringLiteral("canvas_cercle_chromatique"), 84, 100,
                   m_pictures.get(QStringLiteral("logo_chromatique")),
                   QStringLiteral("titre_cercle_chromatique"),
                   QStringLiteral("Cercle\nchromatique"), m_look, m_centre),
  };
}

void MainWindow::setScreenArea(const QRect& available, const std::optional<QMargins>& frame) {
  m_screenArea = available;
  m_frame = frame;
}

QSize MainWindow::secondaryWindowRoom() const {
  // A default (invalid) rectangle means setScreenArea was never called, and the room is then an
  // empty size.
  if (!m_screenArea.isValid()) return {};
  // Unless start-up was told the frame, the main window's own tells what the window manager
  // adds; on X11 it is known only once the window is shown, which it is by the time a
  // secondary window opens.
  QMargins frame;
  if (m_frame)
    frame = *m_frame;
  else if (const QWindow* handle = windowHandle())
    frame = handle->frameMargins();
  // shrunkBy takes left + right off the width and top + bottom off the height. For example, a
  // 1920×1040 area with margins (1, 30, 1, 1) leaves 1918×1009.
  return m_screenArea.size().shrunkBy(frame);
}

void MainWindow::fitContent(int contentHeight, double scale) {
  // The content gets its height even when no scaling follows.
  m_fenetre->resize(kWidth, contentHeight);
  // At a scale of 1 or more nothing is scaled, and a second call never builds a second view.
  if (scale >= 1.0 || m_scaledView != nullptr) return;
  // The rows are laid out in screen pixels; where the screen cannot hold them, the whole
  // content is shown through a view that scales it, so that no row is cut.
  m_scaledView = new QGraphicsView(this);
  m_scaledView->setObjectName(QStringLiteral("vue_reduite"));
  m_scaledView->setFrameShape(QFrame::NoFrame);
  m_scaledView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_scaledView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_scaledView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_scaledView->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                               QPainter::TextAntialiasing);
  m_scaledView->setBackgroundBrush(colours::couleur_bk);
  auto* scene = new QGraphicsScene(m_scaledView);
  // A proxy takes only a widget without parent; the content stays ours (see the destructor).
  m_fenetre->setParent(nullptr);
  m_scaledProxy = scene->addWidget(m_fenetre);
  // The scene keeps the content's unscaled size; only the view's transform shrinks it. For
  // example, 1000×800 content at scale 0.8 is drawn 800×640.
  scene->setSceneRect(0, 0, kWidth, contentHeight);
  m_scaledView->setScene(scene);
  m_scaledView->setTransform(QTransform::fromScale(scale, scale));
  m_scaledView->setGeometry(rect());
  m_scaledView->show();
  // Left at 1.0 whenever no scaled view was built.
  m_contentScale = scale;
}

// The rectangle is in the content's own unscaled coordinates, not in window pixels.
QRect MainWindow::infoRowGeometry() const { return m_infoBar->geometry(); }

void MainWindow::setMediaPicture(const QString& role) {
  // An unknown role gives Pictures::get's empty pixmap (after its assertion in debug builds), and
  // the role is still recorded.
  m_imageCanvas->setPixmap(m_pictures.get(role));
  m_mediaRole = role;
}

// Removes every media-panel item tagged as a message, which includes the prompt boxes and value
// texts drawn below.
void MainWindow::clearMessages() { m_medias->deleteTag(QString::fromLatin1(Canvas::kMessage)); }

void MainWindow::drawPromptBox(const QString& title, int titleX, bool twoLines) {
  const QStringList tags{QString::fromLatin1(Canvas::kMessage)};
  // The box is 50 pixels tall for one line of title or 80 pixels for two; the rectangle and the
  // title share the message tag, so clearMessages removes both.
  m_medias->addRectangle(QRectF(QPointF(20, 20), QPointF(515, twoLines ? 100 : 70)),
                         colours::promptFill, colours::border, 2, tags);
  m_medias->addText(title, m_look.roboto(20, true), colours::bleu, QPointF(titleX, 30),
                    Anchor::TopLeft, tags, Qt::AlignHCenter);
}

CanvasText* MainWindow::drawValueText(const QString& text) {
  // The item is returned so the caller can update the value later; it is tagged like the prompt
  // box, so a clearing deletes it as well.
  return m_medias->addText(text, m_look.roboto(36, true), Qt::black, QPointF(442, 236),
                           Anchor::Centre, {QString::fromLatin1(Canvas::kMessage)});
}

bool MainWindow::showsMessage(const QGraphicsItem* item) const {
  // Only pointer values are compared, so a deleted item is never dereferenced; the const_cast is
  // needed because the tagged list holds non-const pointers.
  return m_medias->itemsTagged(QString::fromLatin1(Canvas::kMessage))
      .contains(const_cast<QGraphicsItem*>(item));
}

void MainWindow::hideSpectrumGraph() {
  m_spectre->hide();
  // These are the three tiles that belong to the spectrum panel; the law and kinetics export tiles
  // keep their state.
  for (Tile t : {Tile::SpectreExporter, Tile::EnregistrerGraphique, Tile::CercleChromatique}) {
    tile(t)->hide();
  }
}

void MainWindow::fermer_fenetre() {
  // After a yes, no closeConfirmationShown(false) follows: quitChosen and the application end come
  // next.
  emit closeConfirmationShown(true);
  if (m_dialogs.question(this, QStringLiteral("Ocrelis"),
                         QStringLiteral("Souhaitez-vous quitter cette application ?"))) {
    emit quitChosen();
    destroyWindow();
    return;
  }
  emit closeConfirmationShown(false);
}

void MainWindow::destroyWindow() {
  // Repeated calls, from a shortcut, a close box or a quit, do nothing, so applicationEndRequested
  // is emitted at most once.
  if (m_destroyed) return;
  m_destroyed = true;
  hide();
  closeTransientWindows(*this);
  emit applicationEndRequested();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The window goes only through destroyWindow(); a close request asks first.
  event->ignore();
  // Once the window is destroyed, a close request is just ignored, without a question.
  if (!m_destroyed) fermer_fenetre();
}

}  // namespace ocrelis::ui
