#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <string>

#include "instrument/LinkNotice.h"

namespace ocrelis::app {
struct AppState;
class Look;
class MainMenu;
class MainWindow;
class Pictures;
}  // namespace ocrelis::app
namespace ocrelis::platform {
class Dialogs;
class PortLister;
}  // namespace ocrelis::platform

namespace ocrelis::instrument {

class InstrumentLink;

// The GUI side of the instrument link: runs the link workers, performs on the GUI thread what
// they hand over (notices, menu enabling), and owns the link-loss shutdown.
class LinkSupervisor : public QObject {
  Q_OBJECT
 public:
  LinkSupervisor(app::AppState& state, app::MainWindow& window, app::MainMenu& menu,
                 const app::Look& look, const app::Pictures& pictures, platform::Dialogs& dialogs,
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

  LinkNotice* shownNotice() const { return m_notice; }

 private:
  void post(std::function<void()> work);
  void showNotice(LinkNotice::Kind kind);
  void closeNotice(LinkNotice::Kind kind);

  app::AppState& m_state;
  app::MainWindow& m_window;
  app::MainMenu& m_menu;
  const app::Look& m_look;
  const app::Pictures& m_pictures;
  platform::Dialogs& m_dialogs;
  std::unique_ptr<InstrumentLink> m_link;
  QPointer<LinkNotice> m_notice;
  bool m_stopped = false;
  bool m_lost = false;
};

}  // namespace ocrelis::instrument
