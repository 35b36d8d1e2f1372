#include "app/LinkSupervisor.h"

#include <QMetaObject>

#include "core/AppState.h"
#include "instrument/InstrumentLink.h"
#include "platform/FailureLog.h"
#include "ui/Dialogs.h"
#include "ui/MainMenu.h"
#include "ui/MainWindow.h"
#include "ui/TransientWindows.h"
#include "ui/WindowCentring.h"

namespace ocrelis::app {

LinkSupervisor::LinkSupervisor(core::AppState& state, ui::MainWindow& window, ui::MainMenu& menu,
                               const ui::Look& look, const ui::Pictures& pictures,
                               ui::Dialogs& dialogs, platform::PortLister& lister)
    : QObject(&window),
      m_state(state),
      m_window(window),
      m_menu(menu),
      m_look(look),
      m_pictures(pictures),
      m_dialogs(dialogs) {
  // Every event arrives on a worker: it only posts the work to this object's (GUI) thread.
  instrument::LinkEvents events;
  events.showConnectionNotice = [this] {
    post([this] { showNotice(ui::LinkNotice::Kind::ConnectionFailed); });
  };
  events.closeConnectionNotice = [this] {
    post([this] { closeNotice(ui::LinkNotice::Kind::ConnectionFailed); });
  };
  events.showInitNotice = [this] {
    post([this] { showNotice(ui::LinkNotice::Kind::Initialisation); });
  };
  events.closeInitNotice = [this] {
    post([this] { closeNotice(ui::LinkNotice::Kind::Initialisation); });
  };
  events.modelKnown = [this](const instrument::InstrumentModel& model) {
    post([this, model] {
      m_state.image_spectre_fond = model.background;
      const core::LessonModel::ModelKnown known = m_state.setModel(model.wavelengths);
      m_menu.activer_btn_menu();
      if (m_onModelKnown) m_onModelKnown(known);
    });
  };
  events.linkLost = [this](const std::string& reason) {
    platform::logFailure("the link with the instrument is lost while it reports its model", reason);
    post([this] { perte_connexion(); });
  };
  m_link = std::make_unique<instrument::InstrumentLink>(state, lister, std::move(events));
  // The notice is kept on top and centred, where the close confirmation's question comes up.
  connect(&m_window, &ui::MainWindow::closeConfirmationShown, this,
          [this](bool shown) { stepAside(shown); });
}

void LinkSupervisor::stepAside(bool questionShown) {
  m_questionShown = questionShown;
  if (!m_notice || m_window.isDestroyed()) return;
  if (questionShown) {
    m_notice->hide();
  } else {
    m_notice->show();
    m_notice->raise();
  }
}

LinkSupervisor::~LinkSupervisor() { stop(); }

void LinkSupervisor::post(std::function<void()> work) {
  QMetaObject::invokeMethod(
      this,
      [this, work = std::move(work)] {
        // After the end was asked for, the window is gone: nothing more is shown.
        if (!m_stopped && !m_window.isDestroyed()) work();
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

void LinkSupervisor::showNotice(ui::LinkNotice::Kind kind) {
  if (m_notice) {
    if (m_notice->kind() == kind) return;
    m_notice->hide();
    m_notice->deleteLater();
  }
  m_notice = new ui::LinkNotice(kind, m_look, m_pictures, &m_window);
  // "Quitter" ends the application, which also stops the scans.
  m_notice->setOnQuit([this] { m_window.destroyWindow(); });
  if (m_questionShown) {
    ui::centrefenetre(m_notice);
  } else {
    m_notice->showCentred();
  }
}

void LinkSupervisor::closeNotice(ui::LinkNotice::Kind kind) {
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
  // Nothing of ours kept on top (a dialog, the colour wheel) may hide the warning.
  ui::closeTransientWindows(m_window);
  m_dialogs.warning(&m_window, QStringLiteral("Problème de connexion"),
                    QStringLiteral("La connexion avec le ocrelis a été interrompue.\n"
                                   "L'application va fermer !"));
  if (m_beforeEnd) m_beforeEnd();
  m_window.destroyWindow();
}

}  // namespace ocrelis::app
