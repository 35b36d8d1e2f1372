/*
 * Builds the X cuvette column, a small canvas placed in the table frame to the right of the
 * standards, with a button that measures the unknown and texts for its absorbance and
 * concentration. A measurement stores the absorbance in the state, blanks the concentration and,
 * when the model is on, has the graph read X off again. A right click, the Menu key or Shift+F10
 * opens a menu that removes the last X measurement. showConcentration formats the state's X
 * concentration in the requested form, and describe keeps the canvas's screen-reader text in step
 * with both texts.
 */
#include "calibration/CuvetteX.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

#include "calibration/Calibration.h"
#include "calibration/CalibrationGraph.h"
#include "calibration/CalibrationTable.h"
#include "calibration/LawScreen.h"
#include "calibration/core/ProportionalModel.h"
#include "core/Absorbance.h"
#include "core/AppState.h"
#include "measure/AbsorbanceMeasurement.h"
#include "ui/Announcement.h"
#include "ui/Canvas.h"
#include "ui/InstrumentExchange.h"
#include "ui/Look.h"
#include "ui/MainWindow.h"
#include "ui/Pictures.h"
#include "ui/ShortcutMap.h"

namespace ocrelis::calibration {

namespace {
const QColor kLine{0x64, 0x64, 0x64};  // #646464
// Ink of the header cell, the button's background and both texts.
const QColor kInk{0x40, 0x40, 0x40};   // #404040
// Column 1 of the table frame, 4 px right of the 850-px table canvas.
constexpr int kColumnX = 850 + 4;
}  // namespace

CuvetteX::CuvetteX(ui::AppContext context, Calibration& calibration,
                   measure::AbsorbanceMeasurement& measurement, QWidget& tableFrame)
    : m_ctx(std::move(context)),
      m_cal(calibration),
      m_measurement(measurement),
      m_canvas(new ui::Canvas(90, 130, Qt::white, 2, kLine, &tableFrame)),
      m_button(new QPushButton) {
  m_canvas->setObjectName(QStringLiteral("canvas_tableauX"));
  // x 854 in the frame.
  m_canvas->move(kColumnX, 0);
  m_canvas->addRectangle(QRectF(0, 0, 92, 45), kInk, Qt::white, 1);
  m_canvas->addLine({0, 45}, {92, 45}, kLine, 2);
  m_canvas->addLine({0, 90}, {92, 90}, kLine, 2);

  const QPixmap& picture = m_ctx.pictures.get(QStringLiteral("icone_btn_cuveX"));
  m_button->setObjectName(QStringLiteral("btn_cuveX"));
  m_button->setFlat(true);
  // The button takes focus by Tab, not by a click.
  m_button->setFocusPolicy(Qt::TabFocus);
  m_button->setAccessibleName(QStringLiteral("Cuve X"));
  m_button->setAccessibleDescription(
      QStringLiteral("Mesurer l'absorbance de la cuve X (Alt+X) ; menu : Maj+F10"));
  m_button->setCursor(Qt::PointingHandCursor);
  m_button->setIcon(QIcon(picture));
  // The logical size of the picture, so on a high-density screen the button is not enlarged.
  const QSize size = picture.deviceIndependentSize().toSize();
  m_button->setIconSize(size);
  m_button->setFixedSize(size);
  // The pressed background is the normal one, so a press shows no change.
  m_button->setStyleSheet(
      QStringLiteral("QPushButton { border: none; padding: 0; background: "
                     "#404040; } QPushButton:pressed { background: #404040; }"));
  m_canvas->placeWidget(m_button, {32, 7});
  // The filter turns Return, Enter, the Menu key, Shift+F10 and the right button into the actions
  // below.
  m_button->installEventFilter(this);
  // Never disabled: X can be measured again at any time.
  connect(m_button, &QPushButton::clicked, this, [this] { clique_btn_cuveX(); });
  // The shortcut acts only while the button is visible and enabled; it focuses it before clicking,
  // so the announcement leaves the focus there.
  m_ctx.window.shortcuts().add(
      QStringLiteral("cuve_x"), QKeySequence(Qt::ALT | Qt::Key_X),
      [this] { return m_button->isVisible() && m_button->isEnabled(); },
      [this] {
        m_button->setFocus(Qt::ShortcutFocusReason);
        m_button->click();
      });

  const QFont bold14 = m_ctx.look.roboto(14, true);
  // Centred at x 45, the middle of the column, on the same rows as the table's concentration and
  // absorbance.
  m_concentration = m_canvas->addText({}, bold14, kInk, {45, 70}, ui::Anchor::Centre,
                                      {QStringLiteral("affichage_concentration_cuveX")});
  m_absorbance = m_canvas->addText({}, bold14, kInk, {45, 112}, ui::Anchor::Centre,
                                   {QStringLiteral("affichage_abs_cuveX")});
}

void CuvetteX::blankTexts() {
  showConcentration(core::XConcentrationText::Blank);
  m_absorbance->setText({});
}

// Blank leaves the text empty; only OneDecimal and TwoDecimals format the stored concentration.
void CuvetteX::showConcentration(core::XConcentrationText form) {
  const core::AppState& state = m_ctx.state;
  const double c = state.valeur_concentration_cuveX;
  QString text;
  if (form == core::XConcentrationText::OneDecimal) {
    text = QString::fromStdString(xConcentrationOneDecimal(c));
  } else if (form == core::XConcentrationText::TwoDecimals) {
    text = QString::fromStdString(xConcentrationTwoDecimals(c));
  }
  m_concentration->setText(text);
  describe();
}

void CuvetteX::describe() {
  // Nothing is described until both texts exist.
  if (!m_concentration || !m_absorbance) return;
  const QString c = m_concentration->text();
  const QString a = m_absorbance->text();
  m_canvas->setAccessibleName(QStringLiteral("Cuve X"));
  // Empty texts read as words instead of numbers: "inconnue", "non mesurée".
  m_canvas->setAccessibleDescription(
      QStringLiteral("Concentration C_X : %1 ; absorbance : %2")
          .arg(c.isEmpty() ? QStringLiteral("inconnue") : ui::spokenNumber(c),
               a.isEmpty() ? QStringLiteral("non mesurée") : ui::spokenNumber(a)));
}

void CuvetteX::showLesson() {
  const core::AppState& state = m_ctx.state;
  // An absorbance above kNoValue counts as measured.
  const bool present = state.valeur_abs_cuveX.value() > core::kNoValue;
  m_absorbance->setText(
      present ? QString::fromStdString(core::threeDecimalsText(state.valeur_abs_cuveX.value()))
              : QString());
  // A negative concentration is the "no value" of the X column.
  showConcentration(state.valeur_concentration_cuveX >= 0 ? state.texte_concentration_cuveX
                                                          : core::XConcentrationText::Blank);
}

bool CuvetteX::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_button && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Return and Enter click the button and are consumed, so they do not go on to the window.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      m_button->click();
      return true;
    }
    if (key->key() == Qt::Key_Menu ||
        (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
      // From the keyboard the menu opens at the button's centre.
      menu_context_cuveX(m_button->mapToGlobal(m_button->rect().center()));
      return true;
    }
  }
  if (watched == m_button && event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton) {
      // The right button opens the menu at the cursor and does not click.
      menu_context_cuveX(mouse->globalPosition().toPoint());
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

void CuvetteX::clique_btn_cuveX() {
  // The window takes no input while an exchange runs; this guards calls from elsewhere.
  if (m_ctx.exchange.isBusy()) return;
  // The table buttons and law menu stay disabled until the measurement's callback enables them.
  m_cal.table().desactive_btn_tableau();
  m_cal.law().desactive_menu_loi();
  // The link-loss shutdown runs instead of this when the exchange fails.
  m_measurement.mesure_absorbance([this](core::Absorbance a) {
    core::AppState& state = m_ctx.state;
    // The new absorbance replaces the old; the concentration is blanked as it has not been read
    // off yet.
    state.measureX(a);
    m_absorbance->setText(QString::fromStdString(core::threeDecimalsText(a.value())));
    showConcentration(core::XConcentrationText::Blank);
    m_cal.table().active_btn_tableau();
    m_cal.law().active_menu_loi();
    // The law menu was just enabled as a whole, so the graph buttons are turned off again when no
    // pair exists.
    if (state.liste_concentrations.empty() || state.liste_absorbances.empty())
      m_cal.law().desactive_btn_graphique();
    if (state.afficher_modelisation) {
      // Off and on again: that drawing reads X off the model and records it.
      state.afficher_modelisation = false;
      m_cal.graph().modelisation();
    }
    describe();
    ui::announce(*m_canvas,
                 QStringLiteral("Cuve X, absorbance : ") + ui::spokenNumber(m_absorbance->text()));
  });
}

void CuvetteX::menu_context_cuveX(QPoint globalPos) {
  const core::AppState& state = m_ctx.state;
  // With no X measurement no menu opens.
  if (state.liste_valeur_abs_cuveX.empty()) return;
  // Made once, as a child of the canvas, and refilled each time so the count is current: three
  // readings give "(3)".
  if (!m_menu) {
    m_menu = new QMenu(m_canvas);
    m_menu->setObjectName(QStringLiteral("menu_cuveX"));
    m_menu->setTearOffEnabled(false);
  }
  m_menu->clear();
  const QString entry = QStringLiteral("Effacer la dernière mesure (%1)")
                            .arg(static_cast<qulonglong>(state.liste_valeur_abs_cuveX.size()));
  m_menu->addAction(entry, this, [this] { effacer_cuveX(); });
  // popup does not block; the action runs effacer_cuveX when chosen.
  m_menu->popup(globalPos);
}

void CuvetteX::effacer_cuveX() {
  core::AppState& state = m_ctx.state;
  // After the deletion the state holds the previous reading, if any, which the texts show.
  state.deleteLastX();
  if (!state.liste_valeur_abs_cuveX.empty()) {
    m_absorbance->setText(
        QString::fromStdString(core::threeDecimalsText(state.valeur_abs_cuveX.value())));
    // The earlier reading is shown with two decimals.
    showConcentration(core::XConcentrationText::TwoDecimals);
  } else {
    blankTexts();
  }
  // Drawn whether or not the graph was shown, so the X point follows what remains.
  m_cal.graph().afficher_graphique_loi();
}

}  // namespace ocrelis::calibration
