#include "instrument/LinkSupervisor.h"

#include <QMetaObject>

#include "app/AppState.h"
#include "app/MainMenu.h"
#include "app/MainWindow.h"
#include "instrument/InstrumentLink.h"
#include "platform/Dialogs.h"

namespace ocrelis::instrument {

LinkSupervisor::LinkSupervisor(app::AppState& state, app::MainWindow& window, app::MainMenu& menu,
                               const app::Look& look, const app::Pictures& pictures,
                               platform::Dialogs& dialogs, platform::PortLister& lister)
    : QObject(&window),
      m_state(state),
      m_window(window),
      m_menu(menu),
      m_look(look),
      m_pictures(pictures),
      m_dialogs(dialogs) {
  // Every event arrives on a worker: it only posts the work to this object's (GUI) thread.
  LinkEvents events;
  events.showConnectionNotice = [this] {
    post([this] { showNotice(LinkNotice::Kind::ConnectionFailed); });
  };
  events.closeConnectionNotice = [this] {
    post([this] { closeNotice(LinkNotice::Kind::ConnectionFailed); });
  };
  events.showInitNotice = [this] {
    post([this] { showNotice(LinkNotice::Kind::Initialisation); });
  };
  events.closeInitNotice = [this] {
    post([this] { closeNotice(LinkNotice::Kind::Initialisation); });
  };
  events.modelKnown = [this] { post([this] { m_menu.activer_btn_menu(); }); };
  events.linkLost = [this](const std::string&) { post([this] { perte_connexion(); }); };
  m_link = std::make_unique<InstrumentLink>(state, lister, std::move(events));
}

LinkSupervisor::~LinkSupervisor() { stop(); }

void LinkSupervisor::post(std::function<void()> work) {
  QMetaObject::invokeMethod(
      this,
      [this, work = std::move(work)] {
        if (!m_stopped) work();
      },
      Qt::QueuedConnection);
}

void LinkSupervisor::start() { m_link->start(); }

bool LinkSupervisor::startOnDevice(const std::string& device, std::string* error) {
  return m_link->startOnDevice(device, error);
}

void LinkSupervisor::stop() {
  if (m_stopped) return;
  m_stopped = true;
  m_link->stop();
  if (m_notice) {
    m_notice->hide();
    m_notice->deleteLater();
  }
}

void LinkSupervisor::showNotice(LinkNotice::Kind kind) {
  if (m_notice) {
    if (m_notice->kind() == kind) return;
    m_notice->hide();
    m_notice->deleteLater();
  }
  m_notice = new LinkNotice(kind, m_look, m_pictures, &m_window);
  // "Quitter" ends the application, which also stops the scans.
  m_notice->setOnQuit([this] { m_window.destroyWindow(); });
  m_notice->showCentred();
}

void LinkSupervisor::closeNotice(LinkNotice::Kind kind) {
  if (m_notice && m_notice->kind() == kind) {
    m_notice->hide();
    m_notice->deleteLater();
    m_notice = nullptr;
  }
}

void LinkSupervisor::perte_connexion() {
  // A failure seen twice (worker and GUI thread) warns once.
  if (m_lost || m_window.isDestroyed()) return;
  m_lost = true;
  if (m_notice) {
    m_notice->hide();
    m_notice->deleteLater();
    m_notice = nullptr;
  }
  m_dialogs.warning(&m_window, QStringLiteral("Problème de connexion"),
                    QStringLiteral("La connexion avec le ocrelis a été interrompue.\n"
                                   "L'application va fermer !"));
  m_window.destroyWindow();
}

}  // namespace ocrelis::instrument
