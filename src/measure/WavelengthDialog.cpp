/*
 * Builds the wavelength choice dialog: a framed prompt canvas, a list of labels placed over it,
 * and a Valider button. Applying and closing are split between an event filter on the button and
 * its clicked signal. m_appliedByRelease links the two, so a mouse click applies once and a
 * keyboard activation still applies. The caller sets the apply action with setOnApply and reads
 * the choice back through chosenLabel.
 */
#include "measure/WavelengthDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QMouseEvent>
#include <QPushButton>

#include "ui/Canvas.h"
#include "ui/Look.h"
#include "ui/Pictures.h"

namespace ocrelis::measure {

WavelengthDialog::WavelengthDialog(const QStringList& labels, const QString& current,
                                   const ui::Look& look, const ui::Pictures& pictures,
                                   QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint |
                              Qt::WindowTitleHint),
      m_list(new QComboBox(this)),
      m_valider(new QPushButton(QStringLiteral("Valider"), this)) {
  setObjectName(QStringLiteral("fenetre_longueur_onde"));
  setWindowTitle(QString());
  setWindowIcon(QIcon(pictures.path(QStringLiteral("logo.ico"))));
  setFixedSize(550, 170);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  auto* frame = new ui::Canvas(500, 60, Qt::white, 2, ui::colours::border, this);
  frame->setObjectName(QStringLiteral("canvas_longueur_onde"));
  frame->addPicture(pictures.get(QStringLiteral("popup_logo_info")), {35, 30}, ui::Anchor::Centre);
  frame->addText(QStringLiteral("Sélectionnez la longueur d’onde : λ ="), look.roboto(14, false),
                 Qt::black, {80, 20}, ui::Anchor::TopLeft, {}, Qt::AlignLeft);
  auto* frameCell = new QHBoxLayout;
  frameCell->setContentsMargins(20, 20, 20, 20);
  frameCell->addWidget(frame);
  grid->addLayout(frameCell, 0, 0);

  m_valider->setObjectName(QStringLiteral("btn_valider"));
  m_valider->setFont(look.roboto(14, false));
  m_valider->setDefault(true);
  auto* buttonCell = new QHBoxLayout;
  buttonCell->setContentsMargins(50, 5, 50, 5);
  buttonCell->addStretch();
  buttonCell->addWidget(m_valider);
  grid->addLayout(buttonCell, 1, 0);

  // Over the framed canvas, right of the prompt, at a fixed place of the window.
  m_list->setObjectName(QStringLiteral("liste_longueurs_onde"));
  m_list->setEditable(false);
  m_list->setFont(look.roboto(14, false));
  m_list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  m_list->setMinimumContentsLength(6);
  m_list->addItems(labels);
  // An empty `current` selects nothing. A `current` missing from `labels` gives an index of -1,
  // which also selects nothing.
  m_list->setCurrentIndex(current.isEmpty() ? -1 : labels.indexOf(current));
  m_list->adjustSize();
  // The list is placed by hand, not by a layout. Because it was created before the canvas, raise
  // is needed or the canvas would cover it.
  m_list->move(420, 36);
  m_list->raise();

  m_valider->installEventFilter(this);
  connect(m_valider, &QPushButton::clicked, this, [this] {
    // When a mouse release has already applied, the click only closes. The flag is cleared either
    // way, so the next activation starts fresh.
    if (!m_appliedByRelease) apply();
    m_appliedByRelease = false;
    close();
  });
}

QString WavelengthDialog::chosenLabel() const {
  // An index of -1 means no selection, which gives an empty label.
  return m_list->currentIndex() < 0 ? QString() : m_list->currentText();
}

void WavelengthDialog::apply() {
  // Without a handler set, applying does nothing.
  if (m_apply) m_apply();
}

bool WavelengthDialog::eventFilter(QObject* watched, QEvent* event) {
  // The release is delivered to the button it was pressed on, wherever the pointer went, and
  // before the button itself turns it into a click.
  if (watched == m_valider && event->type() == QEvent::MouseButtonRelease) {
    // Every release on the button applies, even a right-button release or one that ends outside
    // it. In those cases no click follows, so the flag is cleared again, since no clicked handler
    // will clear it.
    m_appliedByRelease = true;
    apply();
    auto* mouse = static_cast<QMouseEvent*>(event);
    const bool clicks = mouse->button() == Qt::LeftButton &&
                        m_valider->rect().contains(mouse->position().toPoint());
    if (!clicks) m_appliedByRelease = false;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace ocrelis::measure
