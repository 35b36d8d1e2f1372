#include "app/SessionKeeper.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "app/Application.h"
#include "app/LinkSupervisor.h"
#include "calibration/Calibration.h"
#include "calibration/CalibrationTable.h"
#include "calibration/CuvetteX.h"
#include "calibration/core/ProportionalModel.h"
#include "kinetics/ValueListSpinBox.h"
#include "measure/Spectrum.h"
#include "session/core/LessonFormat.h"
#include "session/core/SessionFiles.h"
#include "session/core/SessionWriter.h"
#include "ui/Canvas.h"
#include "ui/Dialogs.h"
#include "ui/InfoBar.h"
#include "ui/MainWindow.h"
#include "ui/StatusBar.h"

namespace ocrelis::app {

namespace {

const QString kAsideInterrupted = QStringLiteral("interrompue");
const QString kAsideUnreadable = QStringLiteral("illisible");

std::optional<std::string> readSmallFile(const QString& path, std::string* reason) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    *reason = f.errorString().toStdString();
    return std::nullopt;
  }
  if (f.size() > static_cast<qint64>(session::kMaxLessonFileBytes)) {
    *reason = "absurdly large";
    return std::nullopt;
  }
  const QByteArray bytes = f.readAll();
  return bytes.toStdString();
}

bool hasCalibrationOrKinetics(const session::Lesson& l) {
  const session::LessonContents c = session::contentsOf(l);
  return c.standards > 0 || c.xReadings > 0 || c.kineticsPoints > 0;
}

}  // namespace

SessionKeeper::SessionKeeper(Application& app) : QObject(nullptr), m_app(app) {}

SessionKeeper::~SessionKeeper() { stop(); }

bool SessionKeeper::start(const QString& folder) {
  m_files = std::make_unique<session::SessionFiles>(folder);
  m_watch = new QTimer(this);
  m_watch->setInterval(kRetryPeriod);
  connect(m_watch, &QTimer::timeout, this, [this] { watch(); });
  m_watch->start();
  QString reason;
  if (makeWriter(&reason)) return true;
  std::cerr << "ocrelis: the lesson cannot be kept for now: " << reason.toStdString() << "\n";
  // Said once the event loop runs, over the window rather than before it.
  QTimer::singleShot(0, this, [this] { watch(); });
  return false;
}

void SessionKeeper::setRetryPeriod(std::chrono::milliseconds period) {
  if (m_watch) m_watch->setInterval(period);
}

bool SessionKeeper::makeWriter(QString* reason) {
  if (!m_files->claimed() && !m_files->claim(reason)) return false;
  const QString lock = m_files->ownLock();
  const session::LockHolder me = session::LockHolder::thisProcess();
  m_writer = std::make_unique<session::SessionWriter>(
      m_files->ownFile().toStdString(), session::SessionWriter::WriteFile{},
      session::SessionWriter::Heartbeat{session::SessionFiles::kHeartbeatPeriod,
                                        [lock, me] { session::SessionFiles::beat(lock, me); }});
  return true;
}

void SessionKeeper::watch() {
  if (m_stopped || !m_files || m_app.window()->isDestroyed()) return;
  if (!m_writer) {
    if (!makeWriter(nullptr)) {
      tell(QStringLiteral("le dossier %1 n'est pas utilisable")
               .arg(QDir::toNativeSeparators(m_files->folder())));
      return;
    }
    changed();  // the lesson as it stands, now that it has a file
  }
  if (m_writer->failing()) {
    // What the system said, without our name of the step.
    const std::string failure = m_writer->lastFailure();
    const auto colon = failure.rfind(": ");
    tell(QString::fromLocal8Bit(colon == std::string::npos ? failure : failure.substr(colon + 2)));
    changed();  // tried again
    return;
  }
  if (m_writer->written() == 0) return;
  m_app.window()->statusBar()->setNotice({});
  if (!m_takenOver.isEmpty() && m_writer->written() > m_writtenAtTakeOver) {
    m_files->discard(m_takenOver);
    m_takenOver.clear();
  }
}

void SessionKeeper::tell(const QString& reason) {
  const QString text =
      QStringLiteral("Les mesures ne peuvent pas être mises à l'abri : %1").arg(reason);
  m_app.window()->statusBar()->setNotice(text);
  if (m_told) return;
  m_told = true;
  if (m_link) m_link->stepAside(true);
  m_app.dialogs().warning(
      m_app.window(), QStringLiteral("Ocrelis"),
      text + QStringLiteral(".\nLes mesures continuent, mais une panne les perdrait. Ocrelis "
                            "réessaie toutes les quelques secondes."));
  if (m_link) m_link->stepAside(false);
}

QString SessionKeeper::sessionFile() const { return m_files ? m_files->ownFile() : QString(); }

bool SessionKeeper::settled() const { return !m_flushQueued && (!m_writer || m_writer->settled()); }

void SessionKeeper::changed() {
  if (!m_writer || m_stopped || m_flushQueued) return;
  m_flushQueued = true;
  QTimer::singleShot(0, this, [this] { flush(); });
}

void SessionKeeper::flush() {
  m_flushQueued = false;
  if (!m_writer || m_stopped) return;
  m_writer->submit(snapshot());
  sayWavelengthDifference();
}

session::Lesson SessionKeeper::snapshot() const {
  session::Lesson lesson = currentLesson(m_app);
  lesson.savedAtMs = QDateTime::currentMSecsSinceEpoch();
  return lesson;
}

session::Lesson currentLesson(Application& app) {
  const core::AppState& state = app.state();
  session::Lesson lesson = session::lessonFromState(state);
  calibration::CalibrationTable& table = app.calibration().table();
  for (int i = 0; i < core::kCuvetteCount; ++i) {
    lesson.saisies[i] = table.entry(i)->text().toStdString();
  }
  const QString shown = app.calibration().cuvetteX().concentrationText()->text();
  const double c = state.valeur_concentration_cuveX;
  if (!shown.isEmpty() && c >= 0) {
    lesson.texte_concentration_cuveX =
        shown == QString::fromStdString(calibration::xConcentrationTwoDecimals(c))
            ? session::XConcentrationText::TwoDecimals
            : session::XConcentrationText::OneDecimal;
  }
  return lesson;
}

void SessionKeeper::offerInterrupted() {
  if (!m_files || m_stopped) return;
  std::optional<session::Lesson> offered;
  QString offeredFile;
  for (const QString& file : m_files->adoptInterrupted()) {
    std::string reason;
    std::optional<session::Lesson> lesson;
    if (const auto bytes = readSmallFile(file, &reason)) {
      session::LessonRead read = session::decodeLesson(*bytes);
      lesson = std::move(read.lesson);
      reason = read.reason;
    }
    const QDateTime modified = QFileInfo(file).lastModified();
    if (!lesson) {
      const QString aside = m_files->setAside(file, kAsideUnreadable, modified);
      std::cerr << "ocrelis: the session file " << file.toStdString() << " cannot be read ("
                << reason << "); it is set aside as " << aside.toStdString() << ".\n";
      continue;
    }
    if (!session::contentsOf(*lesson).any()) {
      m_files->discard(file);
      continue;
    }
    // Newest first: the first with measurements is offered, the older ones kept aside.
    if (!offered) {
      offered = std::move(lesson);
      offeredFile = file;
    } else {
      m_files->setAside(file, kAsideInterrupted,
                        QDateTime::fromMSecsSinceEpoch(lesson->savedAtMs).toLocalTime());
    }
  }
  if (!offered) return;

  if (m_link) m_link->stepAside(true);
  const bool yes = m_app.dialogs().question(m_app.window(), QStringLiteral("Ocrelis"),
                                            session::offerText(*offered));
  if (m_link) m_link->stepAside(false);
  if (m_stopped || m_app.window()->isDestroyed()) return;
  if (!yes) {
    m_files->setAside(offeredFile, kAsideInterrupted,
                      QDateTime::fromMSecsSinceEpoch(offered->savedAtMs).toLocalTime());
    return;
  }
  // The lesson becomes this instance's at once: a crash from now on offers it again. When it
  // cannot be moved, its file stays until this instance's own holds it.
  std::error_code ec;
  if (!m_files->ownFile().isEmpty()) {
    std::filesystem::rename(offeredFile.toStdString(), m_files->ownFile().toStdString(), ec);
  }
  if (!m_files->ownFile().isEmpty() && !ec) {
    m_files->discard(offeredFile);
  } else {
    if (ec) {
      std::cerr << "ocrelis: the session file " << offeredFile.toStdString()
                << " cannot be taken over (" << ec.message() << "); it is kept until the lesson "
                << "is written again.\n";
    }
    m_takenOver = offeredFile;
    m_writtenAtTakeOver = m_writer ? m_writer->written() : 0;
  }
  restore(*offered);
}

void SessionKeeper::restore(const session::Lesson& lesson) {
  core::AppState& state = m_app.state();
  session::applyLesson(lesson, state, false);
  showRestoredWidgets(lesson);
  if (hasCalibrationOrKinetics(lesson)) m_restoredWavelength = lesson.longueur_onde_selection;
  if (!lesson.liste_absorbances_spectre.empty()) {
    m_pendingSpectrum = lesson;
    if (!state.liste_longueurs_onde.empty()) modelKnown();
  }
  changed();
}

void SessionKeeper::showRestoredWidgets(const session::Lesson& lesson) {
  const core::AppState& state = m_app.state();
  calibration::CalibrationTable& table = m_app.calibration().table();
  table.unitBox()->setCurrentText(QString::fromStdString(state.unite));
  for (int i = 0; i < core::kCuvetteCount; ++i) {
    table.entry(i)->setText(QString::fromStdString(lesson.saisies[i]));
    const auto& a = state.absorbances[i];
    table.absorbanceText(i)->setText(a ? QString::fromStdString(core::threeDecimalsText(a->value()))
                                       : QString());
  }
  calibration::CuvetteX& x = m_app.calibration().cuvetteX();
  const bool xPresent = state.valeur_abs_cuveX.value() > core::kNoValue;
  x.absorbanceText()->setText(
      xPresent ? QString::fromStdString(core::threeDecimalsText(state.valeur_abs_cuveX.value()))
               : QString());
  const double c = state.valeur_concentration_cuveX;
  QString concentration;
  if (c >= 0 && lesson.texte_concentration_cuveX == session::XConcentrationText::OneDecimal) {
    concentration = QString::fromStdString(calibration::xConcentrationOneDecimal(c));
  } else if (c >= 0 &&
             lesson.texte_concentration_cuveX == session::XConcentrationText::TwoDecimals) {
    concentration = QString::fromStdString(calibration::xConcentrationTwoDecimals(c));
  }
  x.concentrationText()->setText(concentration);

  const std::pair<const char*, const std::string*> spins[] = {
      {"spin_box_delai", &state.delai_saisie},
      {"spin_box_intervalle", &state.intervalle_saisie},
      {"spin_box_duree", &state.duree_totale_saisie}};
  for (const auto& [name, text] : spins) {
    auto* spin = m_app.window()->findChild<kinetics::ValueListSpinBox*>(QString::fromLatin1(name));
    if (spin) spin->setCurrentText(QString::fromStdString(*text));
  }
}

void SessionKeeper::modelKnown() {
  if (!m_pendingSpectrum || m_app.window()->isDestroyed()) return;
  const session::Lesson lesson = std::move(*m_pendingSpectrum);
  m_pendingSpectrum.reset();
  core::AppState& state = m_app.state();
  if (!session::sameModel(lesson, state.liste_longueurs_onde)) {
    m_app.dialogs().information(
        m_app.window(), QStringLiteral("Ocrelis"),
        QStringLiteral("Le ocrelis branché n'est pas du même modèle que celui de la séance "
                       "reprise : son spectre n'est pas repris, ses longueurs d'onde ne "
                       "correspondent pas.\nL'étalonnage et la cinétique sont repris."));
    return;
  }
  state.liste_absorbances_spectre = lesson.liste_absorbances_spectre;
  placeRestoredSpectrum();
  changed();
}

void SessionKeeper::placeRestoredSpectrum() {
  if (!m_app.spectrum().afficher_spectre()) {
    std::cerr << "ocrelis: the restored spectrum cannot be drawn; its data are kept.\n";
  }
}

void SessionKeeper::sayWavelengthDifference() {
  const std::string& chosen = m_app.state().longueur_onde_selection;
  if (m_restoredWavelength.empty() || chosen.empty() || chosen == m_restoredWavelength ||
      chosen == m_wavelengthTold) {
    return;
  }
  m_wavelengthTold = chosen;
  m_app.window()->infoBar()->setStatus(
      QStringLiteral("Attention : les mesures reprises ont été faites à %1, la longueur d'onde "
                     "choisie est %2.")
          .arg(QString::fromStdString(m_restoredWavelength), QString::fromStdString(chosen)));
}

void SessionKeeper::stop() {
  if (m_stopped) return;
  m_stopped = true;
  if (m_watch) m_watch->stop();
  if (!m_writer) return;
  // A hung network share can hold the last write for ever: the end waits a few seconds, then
  // leaves the writer's thread behind (every write before it is on the disk) and touches the
  // share no more (the files' destructor would remove its locks there).
  const auto leave = [this] {
    std::cerr << "ocrelis: the session folder does not answer; the end does not wait for its "
                 "last write.\n";
    (void)m_files.release();
  };
  if (m_quitChosen) {
    if (!m_writer->abandonWithin(kEndWait)) return leave();
    m_files->removeOwn();
    if (!m_takenOver.isEmpty()) m_files->discard(m_takenOver);
    return;
  }
  // Every other end keeps the lesson: what changed last is written before the process goes.
  if (m_flushQueued) m_writer->submit(snapshot());
  if (!m_writer->finishWithin(kEndWait)) return leave();
  if (!m_takenOver.isEmpty() && !m_writer->failing() && m_writer->written() > m_writtenAtTakeOver) {
    m_files->discard(m_takenOver);
  }
}

}  // namespace ocrelis::app
