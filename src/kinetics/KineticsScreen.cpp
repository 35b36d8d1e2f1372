#include "kinetics/KineticsScreen.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <vector>

#include "core/AppState.h"
#include "core/NumberTexts.h"
#include "kinetics/KineticWorker.h"
#include "kinetics/KineticsGraph.h"
#include "kinetics/ValueListSpinBox.h"
#include "kinetics/core/Clock.h"
#include "kinetics/core/TimeTexts.h"
#include "platform/FailureLog.h"
#include "plot/Figure.h"
#include "plot/PlotCanvas.h"
#include "ui/Announcement.h"
#include "ui/Canvas.h"
#include "ui/Dialogs.h"
#include "ui/GuiThreadWaits.h"
#include "ui/ImageButton.h"
#include "ui/Look.h"
#include "ui/MainMenu.h"
#include "ui/MainWindow.h"
#include "ui/Pictures.h"
#include "ui/StatusBar.h"
#include "ui/ToolTile.h"

namespace ocrelis::kinetics {

namespace {

QStringList steps(int first, int last) {
  QStringList values;
  for (int v = first; v <= last; v += 5) values << QString::number(v);
  return values;
}

constexpr ui::Tile kExportTile = ui::Tile::Cinetique;
// Where each setting's label and spin box stand in the panel, and the pixels kept between a
// spin box and the unit that ends its label.
constexpr int kLabelX = 20;
constexpr int kSpinX = 266;
constexpr int kUnitGap = 4;

// Start, stop, return.
const ui::ImageButtonRow kButtonRows[] = {
    {"btn_acquisition",
     {30, 280},
     "icone_acquisition_active",
     "icone_acquisition_desactive",
     "icone_titre_cinetique_11",
     "Démarrer",
     {30, 360}},
    {"btn_stop",
     {154, 280},
     "icone_stop_active",
     "icone_stop_desactive",
     "icone_titre_cinetique_12",
     "Arrêter",
     {165, 360}},
    {"btn_retour_cinetique",
     {276, 280},
     "icone_retour",
     "icone_retour_desactive",
     "icone_titre_cinetique_13",
     "Retour",
     {290, 360}},
};

}  // namespace

KineticsScreen::KineticsScreen(ui::AppContext context)
    : QObject(nullptr),
      m_ctx(std::move(context)),
      m_steadyClock(std::make_unique<SteadyClock>()),
      m_graph(std::make_unique<KineticsGraph>(m_ctx)) {
  buildPanel();
  KineticWorker::Handlers handlers;
  handlers.timerText = [this](const QString& text) {
    m_ctx.window.statusBar()->setTimerText(text);
  };
  handlers.point = [this](core::Absorbance absorbance, int seconds, double /*minutes*/) {
    m_ctx.state.appendKineticPoint(seconds, absorbance);
  };
  handlers.redraw = [this] {
    if (!m_ctx.state.stop_cinetique.load()) m_graph->graphique_cinetique();
  };
  handlers.linkLost = [this] { m_ctx.linkLoss(); };
  handlers.ended = [this](const QString& lastText) { onEnded(lastText); };
  handlers.finished = [this] { onFinished(); };
  m_worker =
      new KineticWorker(m_ctx.state, m_ctx.exchange, *m_steadyClock, std::move(handlers), this);
}

KineticsScreen::~KineticsScreen() { stop(); }

void KineticsScreen::buildPanel() {
  const ui::Look& look = m_ctx.look;
  m_panel = new ui::Canvas(380, 401, ui::colours::couleur_bk, 2, ui::colours::border,
                           m_ctx.window.centreArea());
  m_panel->setObjectName(QStringLiteral("canvas_menu_cinetique"));
  m_panel->hide();

  auto* title = new QLabel(QStringLiteral("Cinétique"));
  title->setObjectName(QStringLiteral("label_titre_cinetique"));
  title->setFont(look.roboto(22, true));
  title->setStyleSheet(QStringLiteral("QLabel { color: #49D907; background: #817979; }"));
  m_panel->placeWidget(title, {124, 25});
  title->adjustSize();

  struct Setting {
    const char* label;
    const char* text;
    int y;
    const char* spin;
    QStringList values;
    core::LessonModel::Setting setting;
    const std::string& (*typed)(const core::AppState&);
  };
  const Setting settings[] = {
      {"message_dial_dt", "Délai avant la 1ère mesure :                 s", 90, "spin_box_delai",
       steps(0, 60), core::LessonModel::Setting::Delai,
       [](const core::AppState& s) -> const std::string& { return s.delai_saisie; }},
      {"message_dial_intervalle", "Durée entre deux mesures :                 s", 150,
       "spin_box_intervalle", steps(5, 60), core::LessonModel::Setting::Intervalle,
       [](const core::AppState& s) -> const std::string& { return s.intervalle_saisie; }},
      {"message_dial_duree", "Durée totale de la cinétique :                min", 210,
       "spin_box_duree", steps(5, 60), core::LessonModel::Setting::DureeTotale,
       [](const core::AppState& s) -> const std::string& { return s.duree_totale_saisie; }},
  };
  ValueListSpinBox** spins[] = {&m_delai, &m_intervalle, &m_duree};
  const QFont valueFont = look.roboto(14, true);
  for (int i = 0; i < 3; ++i) {
    const Setting& s = settings[i];
    auto* label = new QLabel(QString::fromUtf8(s.text));
    label->setObjectName(QString::fromLatin1(s.label));
    label->setFont(look.roboto(14, false));
    label->setStyleSheet(QStringLiteral("QLabel { color: black; background: #817979; }"));
    m_panel->placeWidget(label, {kLabelX, s.y});
    label->adjustSize();

    auto* spin = new ValueListSpinBox(QString::fromLatin1(s.spin), s.values);
    spin->setFont(valueFont);
    // The text colour with the background: a dark palette would write white on white.
    spin->setStyleSheet(QStringLiteral("QSpinBox { background: white; color: black; }"));
    const QString labelText = QString::fromUtf8(s.text);
    spin->setAccessibleName(labelText.left(labelText.indexOf(QLatin1Char(':'))).trimmed() +
                            QStringLiteral(" (") + labelText.section(QLatin1Char(' '), -1) +
                            QLatin1Char(')'));
    // Four characters wide, within the room that the label's blanks leave before its unit: a
    // font with narrower blanks than the one the texts were laid out for must not hide the unit.
    const QString text = label->text();
    const int unitX =
        kLabelX + QFontMetrics(label->font())
                      .horizontalAdvance(text.left(text.lastIndexOf(QLatin1Char(' ')) + 1));
    const int fourCharacters =
        QFontMetrics(valueFont).horizontalAdvance(QStringLiteral("0000")) + 26;
    spin->setFixedWidth(std::min(fourCharacters, unitX - kUnitGap - kSpinX));
    spin->setFixedHeight(label->sizeHint().height());
    m_panel->placeWidget(spin, {kSpinX, s.y});
    // A new spin box shows the first value of its list: the defaults are set again.
    const auto setting = s.setting;
    spin->setCurrentText(QString::fromStdString(s.typed(m_ctx.state)));
    connect(spin, &QSpinBox::valueChanged, this, [this, spin, setting] {
      m_ctx.state.typeSetting(setting, spin->currentText().toStdString());
    });
    *spins[i] = spin;
  }

  const std::vector<ui::ImageButton*> buttons =
      ui::addImageButtons(*m_panel, kButtonRows, m_ctx.pictures, look);
  m_start = buttons[0];
  m_stop = buttons[1];
  m_return = buttons[2];
  m_start->setAction([this] { demarrer_cinetique(); });
  m_stop->setAction([this] { arret_cinetique(); });
  m_return->setAction([this] { retour_menu_cinetique(); });
  activer_btn_cinetique();
}

void KineticsScreen::showLesson() {
  const core::AppState& state = m_ctx.state;
  m_delai->setCurrentText(QString::fromStdString(state.delai_saisie));
  m_intervalle->setCurrentText(QString::fromStdString(state.intervalle_saisie));
  m_duree->setCurrentText(QString::fromStdString(state.duree_totale_saisie));
}

void KineticsScreen::setClock(Clock& clock) {
  if (!m_worker->isActive()) m_worker->setClock(clock);
}

bool KineticsScreen::runActive() const { return m_worker->isActive(); }

bool KineticsScreen::isShown() const { return !m_panel->isHidden(); }

void KineticsScreen::leave() {
  if (m_worker->isActive() || m_pending != Pending::None) return;
  closeScreen();
}

void KineticsScreen::activer_btn_cinetique() {
  m_start->setEnabledState(true);
  m_stop->setEnabledState(false);
  m_return->setEnabledState(true);
  for (ValueListSpinBox* spin : {m_delai, m_intervalle, m_duree}) spin->setEnabled(true);
}

void KineticsScreen::desactiver_btn_cinetique() {
  m_start->setEnabledState(false);
  m_stop->setEnabledState(true);
  m_return->setEnabledState(false);
  for (ValueListSpinBox* spin : {m_delai, m_intervalle, m_duree}) spin->setEnabled(false);
}

void KineticsScreen::placeExportTile() {
  ui::ToolTile* tile = m_ctx.window.tile(kExportTile);
  tile->move(909, m_ctx.state.pad_y + 4);
  tile->placeCaption({0, 60});
  tile->show();
  tile->raise();
}

void KineticsScreen::cinetique() {
  ui::MainWindow& window = m_ctx.window;
  window.hideSpectrumGraph();
  window.clearMessages();
  if (!m_ctx.state.liste_absorbance_cinetique.empty()) {
    m_graph->graphique_cinetique();
    m_graph->connectEnlargedView();
    placeExportTile();
  } else {
    window.drawPromptBox(QStringLiteral("Insérez une cuve contenant le\nmélange réactionnel"), 60,
                         true);
    window.setMediaPicture(QStringLiteral("image_cuve"));
  }
  window.menuPanel()->hide();
  m_panel->move(38, m_ctx.state.pad_y);
  m_panel->show();
  m_panel->raise();
  activer_btn_cinetique();
  window.statusBar()->setTimerVisible(true);
  window.statusBar()->setTimerText(QString::fromLatin1(kZeroTimerText));
  // The first setting is the next step; the menu's buttons are gone from view.
  m_delai->setFocus(Qt::OtherFocusReason);
}

void KineticsScreen::demarrer_cinetique() {
  if (m_pending != Pending::None) return;
  // A stopped run still waiting for its last reply may yet leave a point: the deletion
  // question is decided once it has ended, with the data it left (onFinished).
  if (m_worker->isActive()) {
    desactiver_btn_cinetique();
    m_pending = Pending::Start;
    return;
  }
  if (!m_ctx.state.liste_absorbance_cinetique.empty()) {
    if (!m_ctx.dialogs.question(&m_ctx.window, QStringLiteral("Supprimer"),
                                QStringLiteral("Êtes-vous sûr de vouloir supprimer la cinétique "
                                               "actuelle ?"))) {
      // A deferred Start showed the panel running; the data stay, and so does the panel.
      activer_btn_cinetique();
      return;
    }
    m_ctx.window.tile(kExportTile)->hide();
  }
  startRun();
}

void KineticsScreen::startRun() {
  core::AppState& state = m_ctx.state;
  desactiver_btn_cinetique();
  state.startKinetics(m_delai->currentText().toInt(), m_intervalle->currentText().toInt(),
                      m_duree->currentText().toInt());
  state.stop_cinetique = false;
  state.mesure_en_cours = false;
  state.temps = *state.delai;

  const bool portOk =
      state.connexion.load() && state.port_serie && ui::checkPortNow(*state.port_serie);
  if (!portOk) {
    platform::logFailure("the link with the instrument is lost as a kinetic run starts",
                         state.port_serie ? state.port_serie->lastError() : "no port");
    m_ctx.linkLoss();
    return;
  }
  m_graph->graphique_cinetique();
  if (!m_worker->start()) m_ctx.linkLoss();
}

void KineticsScreen::arret_cinetique() {
  m_ctx.state.stop_cinetique = true;
  m_worker->wakeRun();
  // A Start still waiting for the old worker is called off with the run.
  if (m_pending == Pending::Start) m_pending = Pending::None;
  activer_btn_cinetique();
  m_graph->connectEnlargedView();
  placeExportTile();
}

void KineticsScreen::retour_menu_cinetique() {
  if (m_pending != Pending::None) return;
  if (m_worker->isActive()) {
    m_pending = Pending::Return;
    // On the way out: nothing on the panel can be used any more.
    desactiver_btn_cinetique();
    m_stop->setEnabledState(false);
    return;
  }
  closeScreen();
}

void KineticsScreen::closeScreen() {
  ui::MainWindow& window = m_ctx.window;
  window.kineticsPanel()->hide();
  window.tile(kExportTile)->hide();
  m_panel->hide();
  window.menuPanel()->move(38, m_ctx.state.pad_y);
  window.menuPanel()->show();
  window.clearMessages();
  window.statusBar()->setTimerVisible(false);
  window.setMediaPicture(QStringLiteral("image_intro"));
  m_ctx.menu.button(ui::MainMenu::Cinetique)->button()->setFocus(Qt::OtherFocusReason);
}

void KineticsScreen::onEnded(const QString& lastText) {
  m_graph->connectEnlargedView();
  m_ctx.window.statusBar()->setTimerText(lastText);
  // A deferred action keeps showing the state it leads to.
  if (m_pending == Pending::None) activer_btn_cinetique();
  placeExportTile();
  if (m_pending == Pending::None) {
    const auto& values = m_ctx.state.liste_absorbance_cinetique;
    QString sentence = QStringLiteral("Cinétique terminée, ") + lastText;
    if (!values.empty()) {
      sentence +=
          QStringLiteral(", dernière absorbance : ") +
          ui::spokenNumber(QString::fromStdString(core::threeDecimalsText(values.back().value())));
    }
    ui::announce(m_ctx.window.kineticsPanel()->figure()->canvas(), sentence,
                 m_ctx.window.tile(kExportTile));
  }
}

void KineticsScreen::onFinished() {
  const Pending pending = m_pending;
  m_pending = Pending::None;
  if (pending == Pending::Start) demarrer_cinetique();
  if (pending == Pending::Return) closeScreen();
}

void KineticsScreen::stop() {
  if (m_worker) m_worker->abandon();
}

}  // namespace ocrelis::kinetics
