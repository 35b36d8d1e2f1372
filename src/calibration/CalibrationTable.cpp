/*
 * Builds the seven-cuvette calibration table on a canvas inside a frame: coloured header cells
 * with measuring buttons, concentration entries, measured absorbance texts and a unit box. Every
 * keystroke in an entry is copied into state.saisies. valide_tableau parses the entries into the
 * state's concentrations and has the state rebuild the complete pairs. Return in an entry, a
 * measurement and a unit change each update the state, revalidate where needed, and redraw the
 * graph through the Calibration owner when it is shown. Clearing asks first, then resets the
 * state, the widgets, the law screen's captions and the graph.
 */
#include "calibration/CalibrationTable.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <string_view>
#include <vector>

#include "calibration/Calibration.h"
#include "calibration/CalibrationGraph.h"
#include "calibration/CuvetteX.h"
#include "calibration/LawScreen.h"
#include "calibration/core/ConcentrationSyntax.h"
#include "measure/AbsorbanceMeasurement.h"
#include "ui/Announcement.h"
#include "ui/Canvas.h"
#include "ui/Dialogs.h"
#include "ui/ImageButton.h"
#include "ui/InstrumentExchange.h"
#include "ui/Look.h"
#include "ui/MainWindow.h"
#include "ui/Pictures.h"
#include "ui/ShortcutMap.h"

namespace ocrelis::calibration {

// Appended to both entry warnings as the accepted number formats.
const QString CalibrationTable::kExemples = QStringLiteral("Exemples : 0.0025 ou 2.5e-3");

namespace {

// Canvas size without its border; the frame adds kBorder on each side.
constexpr int kCanvasWidth = 846;
constexpr int kCanvasHeight = 130;
constexpr int kBorder = 2;
// Width of one cuvette column; column j starts at x 220 + 90 j.
constexpr int kColumn = 90;
constexpr int kButtonSize = 36;
const QColor kLine{0x64, 0x64, 0x64};  // #646464
const QColor kEntryFill{0xDB, 0xDB, 0xDB};
// Title of both invalid-entry warnings.
const QString kTitle = QStringLiteral("Saisie incorrecte !");

// Index 0 is the label column, index i standard cuvette i. The absorbance texts take a darker
// yellow (#CECE00) than the cells.
constexpr std::array<std::string_view, 8> couleurs_tab = {
    "#DBDBDB", "#970FF2", "#0070C0", "#0597F2", "#49D907", "#FFFF00", "#FFAE00", "#FF0000"};
constexpr std::array<std::string_view, 8> couleurs_tab_abs = {
    "#DBDBDB", "#970FF2", "#0070C0", "#0597F2", "#49D907", "#CECE00", "#FFAE00", "#FF0000"};

// A string_view need not end in a null, so the length is passed explicitly.
QColor colour(std::string_view hex) {
  return QColor(QString::fromLatin1(hex.data(), static_cast<qsizetype>(hex.size())));
}

}  // namespace

// Parented to the window, so Qt deletes this object with it.
CalibrationTable::CalibrationTable(ui::AppContext context, Calibration& calibration,
                                   measure::AbsorbanceMeasurement& measurement)
    : QObject(&context.window),
      m_ctx(std::move(context)),
      m_cal(calibration),
      m_measurement(measurement) {
  m_frame = new QWidget(m_ctx.window.fenetre());
  m_frame->setObjectName(QStringLiteral("frame_tableau"));
  m_frame->setAttribute(Qt::WA_StyledBackground);
  m_frame->setStyleSheet(QStringLiteral("QWidget#frame_tableau { background: %1; }")
                             .arg(ui::colours::couleur_bk.name()));
  // Canvas height plus both borders: 130 + 2 × 2 = 134.
  m_frame->setFixedHeight(kCanvasHeight + 2 * kBorder);
  m_canvas = new ui::Canvas(kCanvasWidth, kCanvasHeight, Qt::white, kBorder, kLine, m_frame);
  m_canvas->setObjectName(QStringLiteral("canvas_tableau"));
  m_canvas->move(0, 0);
  // Hidden at start.
  m_frame->hide();
  draw();
}

// Fills the canvas once: the label column, coloured header cells, grid, labels, then the unit box,
// buttons, entries and absorbance texts, all placed in canvas coordinates.
void CalibrationTable::draw() {
  ui::Canvas& c = *m_canvas;
  const ui::Look& look = m_ctx.look;
  c.addRectangle(QRectF(QPointF(0, 0), QPointF(220, 132)), colour(couleurs_tab[0]), Qt::white, 1);
  for (int j = 0; j < kCount; ++j) {
    // Header cell j spans x 220 + 90 j to 310 + 90 j: cuvette 1 at 220–310, cuvette 7 at 760–850.
    c.addRectangle(QRectF(QPointF(220 + kColumn * j, 0), QPointF(310 + kColumn * j, 45)),
                   colour(couleurs_tab[j + 1]), Qt::white, 1);
  }
  c.addLine({0, 45}, {850, 45}, kLine, 2);
  c.addLine({0, 90}, {850, 90}, kLine, 2);
  c.addLine({220, 0}, {220, 152}, kLine, 2);
  for (int i = 1; i <= kCount; ++i) {
    // The last line, i = 7, falls at x 850, the table's right edge.
    c.addLine({220.0 + kColumn * i, 0}, {220.0 + kColumn * i, 152}, kLine, 2);
  }
  const QFont bold14 = look.roboto(14, true);
  c.addText(QStringLiteral("Cuve"), bold14, Qt::black, {80, 12}, ui::Anchor::TopLeft, {},
            Qt::AlignLeft);
  c.addText(QStringLiteral("Concentration"), bold14, Qt::black, {5, 57}, ui::Anchor::TopLeft, {},
            Qt::AlignLeft);
  c.addText(QStringLiteral("Absorbance"), bold14, Qt::black, {45, 102}, ui::Anchor::TopLeft, {},
            Qt::AlignLeft);

  // decalage moves the unit box left and the entries right by the same amount.
  const int decalage = m_ctx.state.decalage;
  m_unit = new QComboBox;
  m_unit->setObjectName(QStringLiteral("choix_unite"));
  m_unit->setFont(look.roboto(9, false));
  for (std::string_view unit : core::liste_unite) {
    m_unit->addItem(QString::fromLatin1(unit.data(), static_cast<qsizetype>(unit.size())));
  }
  m_unit->setEditable(false);
  m_unit->setCurrentIndex(0);
  // Six characters wide plus the arrow: it must end before the cuvette columns at x 220.
  m_unit->setFixedWidth(6 * QFontMetrics(m_unit->font()).horizontalAdvance(QLatin1Char('0')) + 24);
  c.placeWidget(m_unit, {144 - decalage, 56});
  // activated is emitted only on a user choice, so showLesson's setCurrentText does not reach
  // selection_unite.
  connect(m_unit, &QComboBox::activated, this,
          [this](int index) { selection_unite(m_unit->itemText(index)); });

  // Each cuvette picture centred on the button's square, so the greyed copy drawn at the
  // button's corner sits exactly where the button showed it.
  std::array<ui::ImageButtonRow, kCount> rows;
  for (int i = 0; i < kCount; ++i) {
    ui::ImageButtonRow& row = rows[i];
    row.name = QStringLiteral("btn_tableau_%1").arg(i);
    // Buttons sit 30 px into their column: 250 for cuvette 1, 790 for cuvette 7.
    row.at = QPoint(250 + kColumn * i, 8);
    row.picture = QStringLiteral("cuve%1").arg(i + 1);
    row.background = colour(couleurs_tab[i + 1]);
    row.square = kButtonSize;
  }
  // One button per row, in row order, so buttons[i] belongs to cuvette i.
  const std::vector<ui::ImageButton*> buttons = ui::addImageButtons(c, rows, m_ctx.pictures, look);
  for (int i = 0; i < kCount; ++i) {
    m_buttons[i] = buttons[i];
    m_buttons[i]->setAction([this, i] { clique_bouton(i); });
    m_buttons[i]->setAccessibleText(
        QStringLiteral("Cuve %1").arg(i + 1),
        QStringLiteral("Mesurer l'absorbance de la cuve %1 (Alt+%1)").arg(i + 1));
    // Qt::Key_1 + i gives Alt+1 to Alt+7.
    m_ctx.window.shortcuts().addButton(QStringLiteral("cuve_%1").arg(i + 1),
                                       QKeySequence(Qt::ALT | Qt::Key(Qt::Key_1 + i)),
                                       *m_buttons[i]);
  }

  const QFontMetrics metrics(bold14);
  // Seven zero widths plus a 2 px border on each side plus 4 px, so seven characters fit.
  const int entryWidth = 7 * metrics.horizontalAdvance(QLatin1Char('0')) + 2 * 2 + 4;
  for (int i = 0; i < kCount; ++i) {
    auto* entry = new QLineEdit;
    entry->setObjectName(QStringLiteral("saisie_tableau_%1").arg(i));
    entry->setFont(bold14);
    entry->setAlignment(Qt::AlignCenter);
    entry->setFixedWidth(entryWidth);
    entry->setStyleSheet(
        QStringLiteral("QLineEdit { color: %1; background: %2; border: 2px inset #A0A0A0; }")
            .arg(colour(couleurs_tab[i + 1]).name(), kEntryFill.name()));
    c.placeWidget(entry, {223 + decalage + kColumn * i, 55});
    // The filter records which entry had the focus last, for restoreFocus.
    entry->installEventFilter(this);
    connect(entry, &QLineEdit::returnPressed, this, [this, i] { lecture_saisie(i); });
    // The lesson keeps the entries as typed; validation reads them at its own moments.
    connect(entry, &QLineEdit::textChanged, this,
            [this, i](const QString& text) { m_ctx.state.typeEntry(i, text.toStdString()); });
    entry->setAccessibleName(QStringLiteral("Concentration de la cuve %1").arg(i + 1));
    m_entries[i] = entry;
  }
  m_unit->setAccessibleName(QStringLiteral("Unité de concentration"));
  // Column by column: the concentration of a cuvette, then its measurement.
  QWidget::setTabOrder(m_unit, m_entries[0]);
  for (int i = 0; i < kCount; ++i) {
    // Order: unit box, entry 1, button 1, entry 2, button 2, and so on.
    QWidget::setTabOrder(m_entries[i], m_buttons[i]->button());
    if (i + 1 < kCount) QWidget::setTabOrder(m_buttons[i]->button(), m_entries[i + 1]);
  }

  for (int i = 0; i < kCount; ++i) {
    // Centred at 265 + 90 i, the middle of column i.
    m_absTexts[i] =
        c.addText({}, bold14, colour(couleurs_tab_abs[i + 1]), QPointF(265 + kColumn * i, 112),
                  ui::Anchor::Centre, {QStringLiteral("abs_tableau_%1").arg(i)});
  }
}

bool CalibrationTable::eventFilter(QObject* watched, QEvent* event) {
  // The event is not consumed; every other event type passes by untouched.
  if (event->type() == QEvent::FocusIn) {
    for (int i = 0; i < kCount; ++i) {
      if (watched == m_entries[i]) m_focusEntry = i;
    }
  }
  return QObject::eventFilter(watched, event);
}

// Index 0 until an entry has been focused.
void CalibrationTable::restoreFocus() { m_entries[m_focusEntry]->setFocus(Qt::OtherFocusReason); }

// An empty entry clears its slot and is skipped; the first unreadable entry stops the loop before
// validateTable, so the pairs are rebuilt only when every entry reads.
bool CalibrationTable::valide_tableau() {
  core::AppState& state = m_ctx.state;
  for (int i = 0; i < kCount; ++i) {
    const QString text = m_entries[i]->text();
    if (text.isEmpty()) {
      state.setConcentration(i, std::nullopt);
      continue;
    }
    const auto value = parseConcentration(text.toStdString());
    if (!value) {
      m_ctx.dialogs.warning(&m_ctx.window, kTitle,
                            QStringLiteral("La concentration indiquée pour la cuve %1 n'est pas "
                                           "correcte. \nVeuillez saisir une valeur au format "
                                           "accepté.\n\n")
                                    .arg(i + 1) +
                                kExemples);
      // The slots before the invalid entry were updated; the pairs stay those of the last
      // successful validation.
      return false;
    }
    state.setConcentration(i, *value);
  }
  state.validateTable();
  return true;
}

bool CalibrationTable::pairsEmpty() const {
  // True when either list is empty, so a single list never enables the graph buttons.
  return m_ctx.state.liste_concentrations.empty() || m_ctx.state.liste_absorbances.empty();
}

void CalibrationTable::enableGraphButtonsByPairs() {
  if (pairsEmpty()) {
    m_cal.law().desactive_btn_graphique();
  } else {
    m_cal.law().active_btn_graphique();
  }
}

// Return in entry i: an unreadable text warns and keeps the focus there, with nothing revalidated;
// otherwise the entry is stored or its standard erased, the table revalidated, and the focus moves
// on.
void CalibrationTable::lecture_saisie(int i) {
  core::AppState& state = m_ctx.state;
  const QString text = m_entries[i]->text();
  if (!text.isEmpty()) {
    const auto value = parseConcentration(text.toStdString());
    if (!value) {
      m_ctx.dialogs.warning(
          &m_ctx.window, kTitle,
          QStringLiteral("Veuillez saisir une valeur au format accepté.\n\n") + kExemples);
      m_entries[i]->setFocus(Qt::OtherFocusReason);
      return;
    }
    state.setConcentration(i, *value);
  } else {
    // Return in an empty entry erases that cuvette's measurement.
    state.eraseStandard(i);
    m_absTexts[i]->setText({});
  }
  // Reparses all seven entries, so the warning can name another cuvette than i.
  if (valide_tableau()) enableGraphButtonsByPairs();
  // Checked even after a failed validation, on the lists of the last successful one.
  if (pairsEmpty()) {
    m_cal.graph().masquer_graphique_loi();
    m_cal.law().setGraphCaption(LawScreen::kAfficherGraphique);
    m_cal.law().desactive_btn_graphique();
  }
  // After the graph was hidden just above the flag is false, so no redraw follows.
  if (state.affichage_graphique_loi) m_cal.graph().afficher_graphique_loi();
  // Wraps around: Return in entry 7 focuses entry 1.
  m_entries[(i + 1) % kCount]->setFocus(Qt::TabFocusReason);
}

void CalibrationTable::clique_bouton(int i) {
  // The window takes no input while an exchange runs; this guards calls from elsewhere.
  if (m_ctx.exchange.isBusy()) return;
  // Disabled before the exchange starts; the callback below is the only place in this method that
  // enables them again.
  desactive_btn_tableau();
  m_cal.law().desactive_menu_loi();
  // A lost link runs the shutdown instead of this: nothing of the table changes.
  m_measurement.mesure_absorbance([this, i](core::Absorbance a) {
    core::AppState& state = m_ctx.state;
    // The canvas shows three decimals, the same text showLesson writes.
    m_absTexts[i]->setText(QString::fromStdString(core::threeDecimalsText(a.value())));
    state.measureStandard(i, a);
    active_btn_tableau();
    m_cal.law().active_menu_loi();
    // The drawing revalidates on its own, before the graph buttons are set below.
    if (state.affichage_graphique_loi) m_cal.graph().afficher_graphique_loi();
    // An invalid entry leaves the graph buttons enabled, as the law menu was just enabled.
    if (valide_tableau()) enableGraphButtonsByPairs();
    describeCells();
    ui::announce(*m_canvas,
                 QStringLiteral("Cuve %1, absorbance : %2")
                     .arg(i + 1)
                     .arg(ui::spokenNumber(m_absTexts[i]->text())),
                 m_entries[(i + 1) % kCount]);
  });
}

// Builds one sentence per cuvette, e.g. "Cuve 1 : concentration vide, absorbance non mesurée",
// joined with " ; " and followed by the unit in brackets.
void CalibrationTable::describeCells() {
  // The cells are drawn on the canvas: their values are told as text.
  QStringList cells;
  for (int i = 0; i < kCount; ++i) {
    const QString a = m_absTexts[i]->text();
    cells << QStringLiteral("Cuve %1 : concentration %2, absorbance %3")
                 .arg(i + 1)
                 .arg(m_entries[i]->text().isEmpty() ? QStringLiteral("vide")
                                                     : m_entries[i]->text())
                 .arg(a.isEmpty() ? QStringLiteral("non mesurée") : ui::spokenNumber(a));
  }
  m_canvas->setAccessibleDescription(cells.join(QStringLiteral(" ; ")) + QStringLiteral(" (") +
                                     m_unit->currentText() + QLatin1Char(')'));
}

void CalibrationTable::desactive_btn_tableau() {
  // Each of the seven buttons changes together, by setEnabledState.
  for (ui::ImageButton* b : m_buttons) b->setEnabledState(false);
}

void CalibrationTable::active_btn_tableau() {
  for (ui::ImageButton* b : m_buttons) b->setEnabledState(true);
}

void CalibrationTable::effacer_tableau() {
  // Declining the question leaves the table and the lesson unchanged.
  if (!m_ctx.dialogs.question(&m_ctx.window, QStringLiteral("Ocrelis"),
                              QStringLiteral("Souhaitez-vous vraiment effacer le tableau ?"))) {
    return;
  }
  core::AppState& state = m_ctx.state;
  // The state is cleared first; clearing each entry below then also sends an empty text to
  // typeEntry.
  state.clearTable();
  for (int i = 0; i < kCount; ++i) {
    m_absTexts[i]->setText({});
    m_entries[i]->clear();
  }
  m_cal.cuvetteX().blankTexts();
  m_cal.law().desactive_btn_graphique();
  state.affichage_graphique_loi = false;
  state.afficher_modelisation = false;
  m_cal.law().setGraphCaption(LawScreen::kAfficherGraphique);
  m_cal.law().setModelCaption(LawScreen::kAfficherModelisation);
  // The panel and tile come off even when the flags said the graph was hidden.
  m_cal.graph().takeOff();
  m_cal.law().drawPrompt();
}

// Shows the state as it is without validating; the pairs are rebuilt only at the next validation.
void CalibrationTable::showLesson() {
  const core::AppState& state = m_ctx.state;
  // On a non-editable box setCurrentText selects a matching item, and does nothing when none
  // matches.
  m_unit->setCurrentText(QString::fromStdString(state.unite));
  for (int i = 0; i < kCount; ++i) {
    const QString typed = QString::fromStdString(state.saisies[i]);
    // Written only when different, so an unchanged entry keeps its cursor and sends no
    // textChanged.
    if (m_entries[i]->text() != typed) m_entries[i]->setText(typed);
    const auto& a = state.absorbances[i];
    m_absTexts[i]->setText(a ? QString::fromStdString(core::threeDecimalsText(a->value()))
                             : QString());
  }
}

void CalibrationTable::selection_unite(const QString& unit) {
  // Redrawn so the axis shows the new unit.
  m_ctx.state.selectUnit(unit.toStdString());
  if (m_ctx.state.affichage_graphique_loi) m_cal.graph().afficher_graphique_loi();
}

}  // namespace ocrelis::calibration
