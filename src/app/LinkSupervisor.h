#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "core/LessonModel.h"
#include "ui/LinkNotice.h"

namespace ocrelis::core {
struct AppState;
}
namespace ocrelis::ui {
class Look;
class MainMenu;
class MainWindow;
class Pictures;
class Dialogs;
}  // namespace ocrelis::ui
namespace ocrelis::platform {
class PortLister;
}  // namespace ocrelis::platform
namespace ocrelis::instrument {
class InstrumentLink;
}

namespace ocrelis::app {

// The GUI side of the instrument link: runs the link workers, performs on the GUI thread what
// they hand over (notices, menu enabling), and owns the link-loss shutdown.
class LinkSupervisor : public QObject {
  Q_OBJECT
 public:
  LinkSupervisor(core::AppState& state, ui::MainWindow& window, ui::MainMenu& menu,
                 const ui::Look& look, const ui::Pictures& pictures, ui::Dialogs& dialogs,
                 platform::PortLister& lister);
  ~LinkSupervisor() override;

  // One port scan here, then the connection wait or the model wait on a worker.
  void start();
  // Opens `device` without scanning, then the model wait.
  bool startOnDevice(const std::string& device, std::string* error);
  // Application end: workers released and joined; nothing is shown afterwards.
  void stop();

  // Link-loss shutdown: the warning, then the application end. The caller does nothing more
  // with the instrument afterwards. GUI thread only.
  void perte_connexion();
  // Runs after the link-loss warning, just before the application end.
  void setBeforeEnd(std::function<void()> beforeEnd) { m_beforeEnd = std::move(beforeEnd); }
  // Runs on the GUI thread once the model is known and set in the lesson, after the menu is
  // enabled, with what it did to a lesson that waited for it.
  using OnModelKnown = std::function<void(const core::LessonModel::ModelKnown&)>;
  void setOnModelKnown(OnModelKnown onModelKnown) { m_onModelKnown = std::move(onModelKnown); }
  // A question is up (true) or answered (false): the notice kept on top steps aside meanwhile.
  void stepAside(bool questionShown);

  ui::LinkNotice* shownNotice() const { return m_notice; }

 private:
  void post(std::function<void()> work);
  void showNotice(ui::LinkNotice::Kind kind);
  void closeNotice(ui::LinkNotice::Kind kind);

  core::AppState& m_state;
  ui::MainWindow& m_window;
  ui::MainMenu& m_menu;
  const ui::Look& m_look;
  const ui::Pictures& m_pictures;
  ui::Dialogs& m_dialogs;
  std::unique_ptr<instrument::InstrumentLink> m_link;
  QPointer<ui::LinkNotice> m_notice;
  bool m_stopped = false;
  bool m_lost = false;
  std::function<void()> m_beforeEnd;
  OnModelKnown m_onModelKnown;
  bool m_questionShown = false;  // the close confirmation's question is up
};

}  // namespace ocrelis::app
