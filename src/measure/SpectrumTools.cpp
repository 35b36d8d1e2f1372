#include "measure/SpectrumTools.h"

#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QShortcut>

#include "core/AppState.h"
#include "measure/SpectrumGraph.h"
#include "plot/FigureExport.h"
#include "plot/PlotWindow.h"
#include "ui/Canvas.h"
#include "ui/Dialogs.h"
#include "ui/MainWindow.h"
#include "ui/Pictures.h"
#include "ui/WindowCentring.h"

namespace ocrelis::measure {

void SpectrumTools::detacher_graphique_spectre_normal() {
  const core::AppState& state = m_ctx.state;
  if (state.liste_absorbances_spectre.empty() || !m_background) return;
  // A snapshot: a later spectrum does not change a view that is still open.
  const std::vector<int> wavelengths = state.liste_longueurs_onde;
  const std::vector<core::Absorbance> absorbances = state.liste_absorbances_spectre;
  const QImage background = m_background();
  // Each press gets a window of its own, so no window ever shows two graphs.
  auto* view = new plot::PlotWindow(kEnlargedSpectrumStyle.widthIn, kEnlargedSpectrumStyle.heightIn,
                                    kEnlargedSpectrumStyle.dpi, plot::PlotWindow::Show::OwnSize,
                                    m_ctx.window.secondaryWindowRoom());
  view->setWindowIcon(QIcon(m_ctx.pictures.path(QStringLiteral("logo.ico"))));
  drawSpectrum(view->figure(), view->hoverCursor(), kEnlargedSpectrumStyle, wavelengths,
               absorbances, background);
  view->runUntilClosed();
}

void SpectrumTools::enregistrer_graphique_spectre() {
  const ui::Dialogs::SaveFileRequest request =
      ui::pictureSaveRequest(QStringLiteral("spectre.png"));
  const QString path = ui::chooseSaveFile(m_ctx.dialogs, &m_ctx.window, request);
  if (path.isEmpty()) return;
  // A failed write must not pass for a saved file.
  QString error;
  if (!plot::writeFigure(*m_ctx.window.spectrumPanel()->figure(), path, &error)) {
    m_ctx.dialogs.error(&m_ctx.window, QString(), ui::saveFailedText());
  }
}

void SpectrumTools::cercle_chromatique() {
  auto* window = new QFrame(&m_ctx.window, Qt::Window | Qt::WindowStaysOnTopHint);
  window->setObjectName(QStringLiteral("fenetre_cercle_chromatique"));
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle(QStringLiteral("Ocrelis"));
  window->setWindowIcon(QIcon(m_ctx.pictures.path(QStringLiteral("logo.ico"))));
  window->setFrameShape(QFrame::Box);
  window->setFrameShadow(QFrame::Raised);
  window->setLineWidth(1);
  window->setMidLineWidth(1);
  window->setStyleSheet(QStringLiteral("QFrame#fenetre_cercle_chromatique { background: white; }"));
  window->setFixedSize(706, 706);
  auto* grid = new QGridLayout(window);
  grid->setContentsMargins(3, 3, 3, 3);
  auto* canvas = new ui::Canvas(700, 700, Qt::white, 0, Qt::white, window);
  canvas->setObjectName(QStringLiteral("canvas_cercle_chromatique_image"));
  canvas->addPicture(m_ctx.pictures.get(QStringLiteral("image_cercle_chromatique")), {350, 350},
                     ui::Anchor::Centre);
  grid->addWidget(canvas, 0, 0);
  ui::centrefenetre(window);
  // Escape closes the wheel as its close box does.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
  QObject::connect(escape, &QShortcut::activated, window, &QWidget::close);
  // The main window takes no input while the wheel is open.
  window->setWindowModality(Qt::ApplicationModal);
  window->show();
  window->raise();
}

}  // namespace ocrelis::measure
