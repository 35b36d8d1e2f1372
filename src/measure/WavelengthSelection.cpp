#include "measure/WavelengthSelection.h"

#include <QEventLoop>
#include <QPointer>
#include <QPushButton>
#include <algorithm>

#include "core/AppState.h"
#include "measure/WavelengthDialog.h"
#include "platform/FailureLog.h"
#include "ui/GuiThreadWaits.h"
#include "ui/ImageButton.h"
#include "ui/MainMenu.h"
#include "ui/MainWindow.h"
#include "ui/StatusBar.h"
#include "ui/WindowCentring.h"

namespace ocrelis::measure {

QString wavelengthLabel(int nanometres) { return QStringLiteral("%1 nm").arg(nanometres); }

void WavelengthSelection::choix_longueur_onde() {
  core::AppState& state = m_ctx.state;
  ui::MainWindow& window = m_ctx.window;
  m_ctx.menu.desactiver_btn_menu();
  // A spectrum on view stays in place over the media panel.
  window.clearMessages();
  window.setMediaPicture(QStringLiteral("image_intro"));

  QStringList labels;
  for (int nm : state.liste_longueurs_onde) labels << wavelengthLabel(nm);
  QPointer<WavelengthDialog> dialog =
      new WavelengthDialog(labels, QString::fromStdString(state.longueur_onde_selection),
                           m_ctx.look, m_ctx.pictures, &window);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setOnApply([this, dialog] {
    if (dialog) action(dialog->chosenLabel());
    if (m_ctx.window.isDestroyed() && dialog) dialog->close();
  });
  ui::centrefenetre(dialog);
  // The main window takes no input while the dialog is open.
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->show();
  dialog->raise();
  dialog->activateWindow();

  QEventLoop loop;
  QObject::connect(dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
  loop.exec();
  if (window.isDestroyed()) return;

  ui::pauseNow(m_pause);
  m_ctx.menu.activer_btn_menu();
  // The next step is the measurement at the chosen wavelength.
  if (!m_ctx.state.longueur_onde_selection.empty()) {
    m_ctx.menu.button(ui::MainMenu::Absorbance)->button()->setFocus(Qt::OtherFocusReason);
  }
}

void WavelengthSelection::action(const QString& label) {
  if (m_ctx.window.isDestroyed()) return;
  if (!label.isEmpty()) {
    core::AppState& state = m_ctx.state;
    state.selectWavelength(label.toStdString());
    m_ctx.window.statusBar()->setWavelengthText(
        QStringLiteral("Longueur d'onde sélectionnée : λ = ") + label);
    // The label is shown; the instrument is sent the wavelength it names.
    const auto& wavelengths = state.liste_longueurs_onde;
    const auto chosen = std::find_if(wavelengths.begin(), wavelengths.end(),
                                     [&](int nm) { return wavelengthLabel(nm) == label; });
    if (chosen != wavelengths.end() && !ui::sendWavelengthNow(*state.port_serie, *chosen)) {
      platform::logFailure("the link with the instrument is lost as the wavelength is sent",
                           state.port_serie->lastError());
      m_ctx.linkLoss();
      return;
    }
  }
  m_ctx.menu.activer_btn_menu();
}

}  // namespace ocrelis::measure
