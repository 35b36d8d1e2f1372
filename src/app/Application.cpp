#include "app/Application.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QIcon>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <iostream>

#include "app/ClassResultsLauncher.h"
#include "app/DataFolders.h"
#include "app/LessonRestore.h"
#include "app/LinkSupervisor.h"
#include "app/SessionKeeper.h"
#include "app/UserGuide.h"
#include "app/WorkbookOpening.h"
#include "calibration/Calibration.h"
#include "calibration/CalibrationTable.h"
#include "calibration/LawScreen.h"
#include "core/Layout.h"
#include "export/ExportMenus.h"
#include "kinetics/KineticsScreen.h"
#include "measure/AbsorbanceMeasurement.h"
#include "measure/Spectrum.h"
#include "measure/SpectrumTools.h"
#include "measure/WavelengthSelection.h"
#include "measure/Zero.h"
#include "report/LessonReport.h"
#include "report/ReportWindow.h"
#include "ui/AppContext.h"
#include "ui/Dialogs.h"
#include "ui/InfoBar.h"
#include "ui/InstrumentExchange.h"
#include "ui/Look.h"
#include "ui/MainMenu.h"
#include "ui/MainWindow.h"
#include "ui/Pictures.h"
#include "ui/ShortcutMap.h"
#include "ui/ToolTile.h"

namespace ocrelis::app {

Application::Application(ui::Dialogs& dialogs) : m_dialogs(dialogs) {}

Application::~Application() { end(); }

bool Application::startUp(const StartOptions& options, QString* error) {
  // Screen and layout values.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int screenW =
      options.screenWidth > 0 ? options.screenWidth : (screen ? screen->geometry().width() : 1920);
  const int screenH = options.screenHeight > 0 ? options.screenHeight
                                               : (screen ? screen->geometry().height() : 1080);
  const double dpi = options.pixelsPerInch > 0 ? options.pixelsPerInch
                                               : (screen ? screen->logicalDotsPerInch() : 96.0);
  m_state.scale = core::scaleForDpi(dpi);
  const core::RowLayout rows = core::rowsForScreenHeight(screenH);
  m_state.h = std::max(rows.h, core::rowsBottom(rows));
  m_state.pad_y = rows.pad_y;
  m_state.margey = rows.margey;
  m_state.decalage = m_state.scale < 0.9 ? 4 : 0;

  // Every picture and the icon must be readable before anything shows; a font that is
  // missing only gives way to the toolkit's substitute.
  m_pictures = std::make_unique<ui::Pictures>();
  QString missing;
  if (!m_pictures->load(options.imagesFolder, &missing)) {
    if (error) *error = missing;
    return false;
  }
  for (const QString& font : ui::Look::registerFonts(options.fontsFolder)) {
    std::cerr << "ocrelis: cannot read the font file " << font.toStdString()
              << "; the toolkit's substitute for Roboto is used.\n";
  }
  m_look = std::make_unique<ui::Look>(m_state.scale);

  m_window = std::make_unique<ui::MainWindow>(m_state, *m_look, *m_pictures, m_dialogs);
  // Every row inside the window and the window inside the screen's free area. The frame is
  // known once the native window exists (on X11 only after it is shown: zero until then).
  QRect area = options.availableArea;
  if (!area.isValid()) {
    area = options.screenWidth > 0 || options.screenHeight > 0 || !screen
               ? QRect(0, 0, screenW, screenH)
               : screen->availableGeometry();
  }
  QMargins frame;
  if (options.frameMargins) {
    frame = *options.frameMargins;
  } else if (options.show) {
    (void)m_window->winId();
    if (m_window->windowHandle()) frame = m_window->windowHandle()->frameMargins();
  }
  const core::MainWindowFit fit =
      core::fitMainWindow(screenW, screenH, {area.x(), area.y(), area.width(), area.height()},
                          {frame.left(), frame.top(), frame.right(), frame.bottom()});
  m_state.h = fit.contentHeight;
  m_window->fitContent(fit.contentHeight, fit.scale);
  m_window->setScreenArea(area, options.frameMargins);
  m_window->setFixedSize(fit.placement.width, fit.placement.height);
  m_window->move(fit.placement.x, fit.placement.y);
  m_window->setWindowIcon(QIcon(m_pictures->path(QStringLiteral("logo.ico"))));
  new UserGuide(*m_window, m_dialogs,
                options.guideFiles.isEmpty() ? guideCandidates(QApplication::applicationDirPath())
                                             : options.guideFiles,
                options.openUrl);

  m_menu = new ui::MainMenu(m_state, *m_window, *m_look, *m_pictures);
  m_menu->desactiver_btn_menu();
  m_restore = std::make_unique<LessonRestore>(*this);
  // Every operation on the lesson is kept and checked against the chosen wavelength.
  m_state.listen([this] { lessonChanged(); });
  if (!options.sessionFolder.isEmpty()) {
    // Kept even when the folder cannot be claimed: it tells, retries, and still offers.
    m_session = std::make_unique<SessionKeeper>(*this);
    m_session->start(options.sessionFolder);
  }
  buildScreens();
  // With the defaults nothing becomes enabled yet.
  m_menu->activer_btn_menu();

  connect(m_window.get(), &ui::MainWindow::applicationEndRequested, this, [this] { emit ended(); });
  if (m_session) {
    connect(m_window.get(), &ui::MainWindow::quitChosen, this, [this] { m_session->quitChosen(); });
  }
  if (options.show) m_window->show();
  return true;
}

void Application::buildScreens() {
  m_exchange = std::make_unique<ui::InstrumentExchange>(m_window.get());
  // No shortcut acts while a measurement runs.
  m_window->shortcuts().setHeld([this] { return m_exchange->isBusy(); });
  // A reply that comes while the close confirmation is asked waits for its answer: "Non" lets
  // the measurement finish, "Oui" ends the application without it.
  connect(m_window.get(), &ui::MainWindow::closeConfirmationShown, m_exchange.get(),
          &ui::InstrumentExchange::setHeld);
  // First of the stoppers: the exchange lets go of the port before anything else needs it.
  addStopper([this] { m_exchange->abandon(); });
  ui::AppContext context{
      m_state, *m_window, *m_menu, *m_look, *m_pictures, m_dialogs, *m_exchange, [this] {
        if (m_linkLoss) m_linkLoss();
      }};
  m_zero = std::make_unique<measure::Zero>(context);
  m_wavelength = std::make_unique<measure::WavelengthSelection>(context);
  m_absorbance = std::make_unique<measure::AbsorbanceMeasurement>(context);
  m_spectrumTools = std::make_unique<measure::SpectrumTools>(context);
  m_spectrum = std::make_unique<measure::Spectrum>(context, *m_spectrumTools);
  m_spectrumTools->setBackgroundSource(
      [this]() -> const QImage& { return m_spectrum->background(); });
  m_menu->setAction(ui::MainMenu::Zero, [this] { m_zero->faire_le_blanc(); });
  m_menu->setAction(ui::MainMenu::Onde, [this] { m_wavelength->choix_longueur_onde(); });
  // From the main menu the value is only shown.
  m_menu->setAction(ui::MainMenu::Absorbance, [this] { m_absorbance->mesure_absorbance(); });
  m_menu->setAction(ui::MainMenu::Spectre, [this] { m_spectrum->faire_le_spectre(); });
  m_calibration = std::make_unique<calibration::Calibration>(context, *m_absorbance);
  m_menu->setAction(ui::MainMenu::Loi, [this] { m_calibration->law().loi(); });
  m_window->tile(ui::Tile::EnregistrerGraphique)->setAction([this](QPoint) {
    m_spectrumTools->enregistrer_graphique_spectre();
  });
  m_window->tile(ui::Tile::CercleChromatique)->setAction([this](QPoint) {
    m_spectrumTools->cercle_chromatique();
  });
  m_kinetics = std::make_unique<kinetics::KineticsScreen>(context);
  m_menu->setAction(ui::MainMenu::Cinetique, [this] { m_kinetics->cinetique(); });
  // Before the link's stopper: the run lets go of the port before the port is interrupted.
  addStopper([this] { m_kinetics->stop(); });
  // Last, so that the export tiles of every screen built above exist.
  m_exports = std::make_unique<export_::ExportMenus>(context);
  m_exports->setTableValidation([this] { return m_calibration->table().valide_tableau(); });
  m_exports->setLessonSnapshot([this] { return currentLesson(*this); });
  m_opening = std::make_unique<WorkbookOpening>(*this);
  m_exports->setOpenWorkbook([this] { m_opening->ouvrir_classeur(); });
  auto* classResults = new ClassResultsLauncher(m_dialogs, this);
  m_exports->addClassResultsEntry([classResults] { classResults->open(); });
  addStopper([classResults] { classResults->close(); });
  m_report = std::make_unique<report::LessonReport>(context);
  m_exports->setPrintReport([this] { m_report->imprimer_compte_rendu(); });
  report::addPrintShortcut(*m_window, [this] { m_report->imprimer_compte_rendu(); });
  // After the kinetic run's stopper: its last point is in the lesson written at the end.
  if (m_session) addStopper([this] { m_session->stop(); });
}

bool Application::showLesson() {
  m_calibration->showLesson();
  m_kinetics->showLesson();
  return m_state.liste_absorbances_spectre.empty() || m_spectrum->afficher_spectre();
}

Application::Screen Application::leaveScreen() {
  Screen shown = Screen::Main;
  if (m_calibration->law().isShown()) {
    m_calibration->law().leave();
    shown = Screen::Law;
  } else if (m_kinetics->isShown()) {
    m_kinetics->leave();
    shown = Screen::Kinetics;
  }
  m_window->hideSpectrumGraph();
  m_window->clearMessages();
  m_window->setMediaPicture(QStringLiteral("image_intro"));
  return shown;
}

void Application::enterScreen(Screen screen) {
  switch (screen) {
    case Screen::Main:
      return;
    case Screen::Law:
      // The law button's hover help hides the spectrum graph before its screen opens.
      m_window->hideSpectrumGraph();
      m_calibration->law().loi();
      return;
    case Screen::Kinetics:
      m_kinetics->cinetique();
      return;
  }
}

void Application::lessonChanged() {
  if (m_session) m_session->scheduleWrite();
  m_restore->sayWavelengthDifferenceLater();
}

void Application::showStatus(const QString& text) { m_window->infoBar()->setStatus(text); }

app::LinkSupervisor& Application::createLink(platform::PortLister& lister) {
  auto* link =
      new app::LinkSupervisor(m_state, *m_window, *m_menu, *m_look, *m_pictures, m_dialogs, lister);
  addStopper([link] { link->stop(); });
  setLinkLoss([link] { link->perte_connexion(); });
  // No measurement of the lesson is lost with the link: they go to a rescue workbook first.
  link->setBeforeEnd([this] {
    if (m_exports) m_exports->enregistrer_secours();
  });
  m_opening->setLink(link);
  link->setOnModelKnown(
      [this](const core::LessonModel::ModelKnown& known) { m_restore->modelKnown(known); });
  if (m_session) {
    m_session->setLink(link);
    // Once the main loop runs, with the window shown and the search for the instrument going.
    QTimer::singleShot(0, m_session.get(), [this] { m_session->offerInterrupted(); });
  }
  return *link;
}

void Application::addStopper(std::function<void()> stop) { m_stoppers.push_back(std::move(stop)); }

int Application::exec() {
  if (!m_window->isDestroyed()) {
    QEventLoop loop;
    connect(this, &Application::ended, &loop, &QEventLoop::quit);
    loop.exec();
  }
  end();
  return 0;
}

void Application::end() {
  if (m_ended) return;
  m_ended = true;
  // Workers first (they are released from blocked reads and joined), then the port.
  for (auto& stop : m_stoppers) stop();
  m_stoppers.clear();
  if (m_state.connexion.load() && m_state.port_serie) m_state.port_serie->close();
  if (m_window && !m_window->isDestroyed()) m_window->destroyWindow();
}

QString sessionFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

}  // namespace ocrelis::app
