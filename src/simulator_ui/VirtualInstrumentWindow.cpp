#include "simulator_ui/VirtualInstrumentWindow.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

#include "core/NumberTexts.h"
#include "simulator/SolutionCatalog.h"

namespace ocrelis::simulator_ui {

using namespace simulator;

namespace {

// Ids of the cuvette radio buttons: the standards keep their numbers 1 to 7.
constexpr int kSolventId = 0;
constexpr int kUnknownId = 8;
constexpr int kMixtureId = 9;
constexpr int kEmptyId = 10;
constexpr int kScreenMargin = 12;

int idOf(const CuvetteContent& content) {
  switch (content.kind) {
    case CuvetteContent::Kind::Solvent:
      return kSolventId;
    case CuvetteContent::Kind::Standard:
      return content.standard;
    case CuvetteContent::Kind::Unknown:
      return kUnknownId;
    case CuvetteContent::Kind::ReactingMixture:
      return kMixtureId;
    case CuvetteContent::Kind::Empty:
      return kEmptyId;
  }
  return kSolventId;
}

CuvetteContent contentOf(int id) {
  if (id >= 1 && id <= static_cast<int>(Solution::kStandardCount)) {
    return CuvetteContent::standardNumber(id);
  }
  switch (id) {
    case kUnknownId:
      return CuvetteContent::unknown();
    case kMixtureId:
      return CuvetteContent::reactingMixture();
    case kEmptyId:
      return CuvetteContent::empty();
    default:
      return CuvetteContent::solvent();
  }
}

QString standardText(const Solution& solution, std::size_t index) {
  return QStringLiteral("Étalon %1 : %2")
      .arg(index + 1)
      .arg(VirtualInstrumentWindow::concentrationText(solution.standards()[index]));
}

QString mixtureText(const Solution& solution) {
  return QStringLiteral("Mélange réactionnel (%1)")
      .arg(QString::fromStdString(solution.reaction().description));
}

}  // namespace

VirtualInstrumentWindow::VirtualInstrumentWindow(std::shared_ptr<VirtualInstrument> instrument)
    : QWidget(nullptr, Qt::Window), m_instrument(std::move(instrument)) {
  setObjectName(QStringLiteral("fenetre_instrument_virtuel"));
  setWindowTitle(QStringLiteral("Instrument virtuel"));
  // Closing the bench must never end the application, nor keep it alive.
  setAttribute(Qt::WA_QuitOnClose, false);

  auto* layout = new QVBoxLayout(this);
  buildInstrumentBox(layout);
  buildCuvetteBox(layout);
  buildPlugRow(layout);
  buildFaultBox(layout);
  layout->addStretch();

  m_clock = new QTimer(this);
  m_clock->setInterval(1000);
  connect(m_clock, &QTimer::timeout, this, &VirtualInstrumentWindow::showMixtureTime);
  m_clock->start();

  refresh();
  adjustSize();
  placeAtScreenRightEdge();
}

void VirtualInstrumentWindow::buildInstrumentBox(QVBoxLayout* layout) {
  auto* box = new QGroupBox(QStringLiteral("Instrument"), this);
  box->setObjectName(QStringLiteral("groupe_instrument"));
  auto* form = new QFormLayout(box);

  const InstrumentModel model = m_instrument->model();
  const auto wavelengths = model.wavelengths();
  auto* modelLabel = new QLabel(QStringLiteral("%1 (capteur %2, %3 longueurs d'onde de %4 à %5 nm)")
                                    .arg(QChar(model.modelByte))
                                    .arg(QString::fromStdString(model.sensor))
                                    .arg(wavelengths.size())
                                    .arg(wavelengths.front())
                                    .arg(wavelengths.back()),
                                box);
  modelLabel->setObjectName(QStringLiteral("label_modele"));
  form->addRow(QStringLiteral("Modèle :"), modelLabel);

  auto* portLabel = new QLabel(QString::fromStdString(m_instrument->portInfo().device), box);
  portLabel->setObjectName(QStringLiteral("label_port"));
  form->addRow(QStringLiteral("Port :"), portLabel);

  m_solution = new QComboBox(box);
  m_solution->setObjectName(QStringLiteral("liste_solution"));
  for (const auto& solution : solutionCatalog()) {
    m_solution->addItem(QString::fromStdString(solution.name()),
                        QString::fromStdString(solution.key()));
  }
  connect(m_solution, &QComboBox::activated, this, &VirtualInstrumentWindow::chooseSolution);
  form->addRow(QStringLiteral("Solution :"), m_solution);
  layout->addWidget(box);
}

void VirtualInstrumentWindow::buildCuvetteBox(QVBoxLayout* layout) {
  auto* box = new QGroupBox(QStringLiteral("Dans la cuve"), this);
  box->setObjectName(QStringLiteral("groupe_cuve"));
  auto* column = new QVBoxLayout(box);
  m_contents = new QButtonGroup(this);

  const auto add = [&](int id, const QString& name, const QString& text) {
    auto* radio = new QRadioButton(text, box);
    radio->setObjectName(name);
    m_contents->addButton(radio, id);
    column->addWidget(radio);
    return radio;
  };
  add(kSolventId, QStringLiteral("radio_cuve_blanc"), QStringLiteral("Solvant (blanc)"));
  for (std::size_t i = 0; i < m_standards.size(); ++i) {
    m_standards[i] =
        add(static_cast<int>(i + 1), QStringLiteral("radio_cuve_etalon_%1").arg(i + 1), QString());
  }
  add(kUnknownId, QStringLiteral("radio_cuve_inconnue"), QStringLiteral("Inconnue X"));
  m_mixture = add(kMixtureId, QStringLiteral("radio_cuve_melange"), QString());
  m_mixtureTime = new QLabel(box);
  m_mixtureTime->setObjectName(QStringLiteral("label_melange"));
  m_mixtureTime->setIndent(24);
  column->addWidget(m_mixtureTime);
  // A whole fading in a short lesson: only the chemistry runs faster, never the application.
  auto* speedRow = new QHBoxLayout;
  speedRow->setContentsMargins(24, 0, 0, 0);
  speedRow->addWidget(new QLabel(QStringLiteral("Vitesse de la réaction :"), box));
  m_speed = new QComboBox(box);
  m_speed->setObjectName(QStringLiteral("liste_vitesse_reaction"));
  m_speed->addItem(QStringLiteral("× 1 (temps réel)"), 1.0);
  m_speed->addItem(QStringLiteral("× 10"), 10.0);
  m_speed->addItem(QStringLiteral("× 60"), 60.0);
  connect(m_speed, &QComboBox::activated, this, [this](int index) {
    m_instrument->setReactionSpeed(m_speed->itemData(index).toDouble());
    showMixtureTime();
  });
  speedRow->addWidget(m_speed);
  speedRow->addStretch();
  column->addLayout(speedRow);
  add(kEmptyId, QStringLiteral("radio_cuve_vide"), QStringLiteral("Aucune cuve"));

  connect(m_contents, &QButtonGroup::idClicked, this, &VirtualInstrumentWindow::chooseContent);
  layout->addWidget(box);
}

void VirtualInstrumentWindow::buildPlugRow(QVBoxLayout* layout) {
  auto* row = new QHBoxLayout;
  m_plugState = new QLabel(this);
  m_plugState->setObjectName(QStringLiteral("label_branchement"));
  m_plugButton = new QPushButton(this);
  m_plugButton->setObjectName(QStringLiteral("btn_branchement"));
  connect(m_plugButton, &QPushButton::clicked, this, &VirtualInstrumentWindow::togglePlug);
  row->addWidget(m_plugState, 1);
  row->addWidget(m_plugButton);
  layout->addLayout(row);
}

void VirtualInstrumentWindow::buildFaultBox(QVBoxLayout* layout) {
  auto* box = new QGroupBox(QStringLiteral("Pannes simulées"), this);
  box->setObjectName(QStringLiteral("groupe_pannes"));
  auto* grid = new QVBoxLayout(box);
  const auto add = [&](const QString& name, const QString& text, const QString& tip, auto action) {
    auto* button = new QPushButton(text, box);
    button->setObjectName(name);
    button->setToolTip(tip);
    connect(button, &QPushButton::clicked, this, action);
    grid->addWidget(button);
  };
  add(QStringLiteral("btn_octet_ff"), QStringLiteral("Envoyer l'octet 0xFF"),
      QStringLiteral("L'instrument envoie aussitôt un octet qui n'est pas un caractère."),
      [this] { m_instrument->sendRawByte(0xFF); });
  add(QStringLiteral("btn_reponse_illisible"), QStringLiteral("Réponse illisible"),
      QStringLiteral("La prochaine réponse commence par un champ qui n'est pas un nombre."),
      [this] { m_instrument->corruptNextReply(); });
  add(QStringLiteral("btn_spectre_incomplet"), QStringLiteral("Spectre incomplet"),
      QStringLiteral("Le prochain spectre contient moins de valeurs que de longueurs d'onde."),
      [this] { m_instrument->shortenNextSpectrum(); });
  add(QStringLiteral("btn_silence"), QStringLiteral("Rester muet"),
      QStringLiteral("L'instrument ne répond pas à la prochaine commande."),
      [this] { m_instrument->dropNextReply(); });
  layout->addWidget(box);
}

void VirtualInstrumentWindow::placeAtScreenRightEdge() {
  QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  // The frame is not known before the window manager has decorated the window: leave room.
  const int frame = frameGeometry().width() - width();
  const int x = area.right() + 1 - width() - std::max(frame, kScreenMargin);
  move(std::max(area.left(), x), area.top() + kScreenMargin);
}

void VirtualInstrumentWindow::refresh() {
  const Solution solution = m_instrument->solution();
  const int index = m_solution->findData(QString::fromStdString(solution.key()));
  m_solution->setCurrentIndex(index);
  for (std::size_t i = 0; i < m_standards.size(); ++i) {
    m_standards[i]->setText(standardText(solution, i));
  }
  m_mixture->setText(mixtureText(solution));
  m_speed->setCurrentIndex(std::max(0, m_speed->findData(m_instrument->reactionSpeed())));
  if (QAbstractButton* button = m_contents->button(idOf(m_instrument->content()))) {
    button->setChecked(true);
  }
  const bool plugged = m_instrument->isPlugged();
  m_plugState->setText(plugged ? QStringLiteral("Instrument branché")
                               : QStringLiteral("Instrument débranché"));
  m_plugButton->setText(plugged ? QStringLiteral("Débrancher") : QStringLiteral("Brancher"));
  showMixtureTime();
}

QString VirtualInstrumentWindow::concentrationText(double molPerLitre) {
  if (!(molPerLitre > 0.0)) return QStringLiteral("0 mol/L");
  int exponent = static_cast<int>(std::floor(std::log10(molPerLitre)));
  double mantissa = std::round(molPerLitre / std::pow(10.0, exponent) * 10.0) / 10.0;
  if (mantissa >= 10.0) {
    mantissa /= 10.0;
    ++exponent;
  }
  return QStringLiteral("%1 × 10%2 mol/L")
      .arg(QString::number(mantissa, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')))
      .arg(QString::fromStdString(core::superscript(exponent)));
}

void VirtualInstrumentWindow::chooseSolution(int index) {
  m_instrument->setSolution(m_solution->itemData(index).toString().toStdString());
  refresh();
}

void VirtualInstrumentWindow::chooseContent(int id) {
  m_instrument->setContent(contentOf(id));
  showMixtureTime();
}

void VirtualInstrumentWindow::togglePlug() {
  if (m_instrument->isPlugged()) {
    m_instrument->unplug();
  } else {
    m_instrument->plug();
  }
  refresh();
}

void VirtualInstrumentWindow::showMixtureTime() {
  const bool mixing = m_instrument->content().kind == CuvetteContent::Kind::ReactingMixture;
  m_mixtureTime->setVisible(mixing);
  if (!mixing) return;
  const auto seconds = static_cast<long>(m_instrument->reactionTime());
  m_mixtureTime->setText(QStringLiteral("Mélangé il y a %1 min %2 s")
                             .arg(seconds / 60)
                             .arg(seconds % 60, 2, 10, QLatin1Char('0')));
}

}  // namespace ocrelis::simulator_ui
