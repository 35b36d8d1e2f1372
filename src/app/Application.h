#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/AppState.h"

class QUrl;

namespace ocrelis::ui {
class Dialogs;
}
namespace ocrelis::platform {
class PortLister;
}  // namespace ocrelis::platform
namespace ocrelis::app {
class LessonRestore;
class LinkSupervisor;
class SessionKeeper;
class WorkbookOpening;
}  // namespace ocrelis::app
namespace ocrelis::measure {
class AbsorbanceMeasurement;
class Spectrum;
class SpectrumTools;
class WavelengthSelection;
class Zero;
}  // namespace ocrelis::measure
namespace ocrelis::calibration {
class Calibration;
}
namespace ocrelis::kinetics {
class KineticsScreen;
}

namespace ocrelis::export_ {
class ExportMenus;
}
namespace ocrelis::report {
class LessonReport;
}
namespace ocrelis::ui {
class InstrumentExchange;
class Look;
class MainMenu;
class MainWindow;
class Pictures;
}  // namespace ocrelis::ui
namespace ocrelis::app {

// Where the application finds its files and how it reaches the instrument.
struct StartOptions {
  QString imagesFolder = QStringLiteral("images");
  QString fontsFolder = QStringLiteral("fonts");
  // Screen size and pixels per inch; read from the primary screen when left at 0.
  int screenWidth = 0;
  int screenHeight = 0;
  double pixelsPerInch = 0;
  // The part of the screen that task bars leave free: the whole screen when left empty and the
  // screen size is given, else the primary screen's available geometry.
  QRect availableArea;
  // The window manager's frame around the window; read from the window when not given.
  std::optional<QMargins> frameMargins;
  // Shows the main window at the end of the start-up (tests may keep it hidden).
  bool show = true;
  // Where the lesson is kept as it is measured (sessionFolder()); not kept when empty.
  QString sessionFolder;
  // The HTML guide that F1 opens: the first of these files that exists (guideCandidates() when
  // empty), opened by `openUrl` (the desktop's browser when empty).
  QStringList guideFiles;
  std::function<bool(const QUrl&)> openUrl;
};

// The application's data folder, where the session files are kept.
QString sessionFolder();

// Start-up, the main window's owner and the application end.
class Application : public QObject {
  Q_OBJECT
 public:
  explicit Application(ui::Dialogs& dialogs);
  ~Application() override;

  // Start-up up to the main loop. False, with the reason, when a file it needs is missing; no
  // window has been shown then.
  bool startUp(const StartOptions& options, QString* error);

  // Work that must stop at the application end (link workers, kinetic run). Each is called
  // once, on the GUI thread, before the port is closed; it must return only when its threads
  // have ended.
  void addStopper(std::function<void()> stop);

  // The instrument link on state().port_serie, found through `lister`: its workers stop at the
  // application end, and it owns the link-loss shutdown. Not started yet.
  app::LinkSupervisor& createLink(platform::PortLister& lister);

  // The link-loss shutdown, for the screens that talk to the instrument.
  void setLinkLoss(std::function<void()> linkLoss) { m_linkLoss = std::move(linkLoss); }
  const std::function<void()>& linkLoss() const { return m_linkLoss; }

  // Runs the main loop until the main window is destroyed, then the application end.
  int exec();
  // Application end: every worker stops, then the port closes. Idempotent.
  void end();

  // The lesson in the state was replaced (a restore): every screen redraws what it shows of
  // it. False when the spectrum cannot be drawn (its data are kept).
  bool showLesson();
  // The screens that show a lesson: the main screen (with the spectrum), the law screen and
  // the kinetics screen.
  enum class Screen { Main, Law, Kinetics };
  // Back to the main screen as the start-up leaves it, with no validation of the table (its
  // entries are about to be replaced); the screen that was on show. Never during a run.
  Screen leaveScreen();
  // Enters `screen` again, as its menu button does.
  void enterScreen(Screen screen);
  // Measured data of the lesson changed: kept in the session file, and the information bar
  // told when the chosen wavelength is not the lesson's.
  void lessonChanged();
  // A status line in the information bar.
  void showStatus(const QString& text);

  core::AppState& state() { return m_state; }
  ui::MainWindow* window() const { return m_window.get(); }
  ui::MainMenu* menu() const { return m_menu; }
  ui::Dialogs& dialogs() const { return m_dialogs; }
  ui::InstrumentExchange& exchange() const { return *m_exchange; }
  measure::Zero& zero() const { return *m_zero; }
  measure::WavelengthSelection& wavelength() const { return *m_wavelength; }
  measure::AbsorbanceMeasurement& absorbance() const { return *m_absorbance; }
  measure::Spectrum& spectrum() const { return *m_spectrum; }
  measure::SpectrumTools& spectrumTools() const { return *m_spectrumTools; }
  calibration::Calibration& calibration() const { return *m_calibration; }
  export_::ExportMenus& exports() const { return *m_exports; }
  kinetics::KineticsScreen& kinetics() const { return *m_kinetics; }
  // Null when the lesson is not kept (no session folder given).
  SessionKeeper* session() const { return m_session.get(); }
  LessonRestore& lessonRestore() const { return *m_restore; }
  WorkbookOpening& opening() const { return *m_opening; }

 signals:
  void ended();

 private:
  void buildScreens();

  ui::Dialogs& m_dialogs;
  core::AppState m_state;
  std::unique_ptr<ui::Pictures> m_pictures;
  std::unique_ptr<ui::Look> m_look;
  std::unique_ptr<ui::MainWindow> m_window;
  ui::MainMenu* m_menu = nullptr;
  std::unique_ptr<ui::InstrumentExchange> m_exchange;
  std::unique_ptr<measure::Zero> m_zero;
  std::unique_ptr<measure::WavelengthSelection> m_wavelength;
  std::unique_ptr<measure::AbsorbanceMeasurement> m_absorbance;
  std::unique_ptr<measure::SpectrumTools> m_spectrumTools;
  std::unique_ptr<measure::Spectrum> m_spectrum;
  std::unique_ptr<calibration::Calibration> m_calibration;
  std::unique_ptr<export_::ExportMenus> m_exports;
  std::unique_ptr<kinetics::KineticsScreen> m_kinetics;
  std::unique_ptr<LessonRestore> m_restore;
  std::unique_ptr<SessionKeeper> m_session;
  std::unique_ptr<WorkbookOpening> m_opening;
  std::unique_ptr<report::LessonReport> m_report;
  std::vector<std::function<void()>> m_stoppers;
  std::function<void()> m_linkLoss;
  bool m_ended = false;
};

// The whole life of the process: command line, start-up, main loop, application end.
int runApplication(int argc, char** argv);

}  // namespace ocrelis::app
