#include "app/SessionKeeper.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "app/Application.h"
#include "app/LinkSupervisor.h"
#include "session/core/LessonFormat.h"
#include "session/core/SessionFiles.h"
#include "session/core/SessionWriter.h"
#include "ui/Dialogs.h"
#include "ui/MainWindow.h"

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

}  // namespace

SessionKeeper::SessionKeeper(Application& app)
    : QObject(nullptr), m_app(app), m_restore(app, [this] { changed(); }) {}

void SessionKeeper::modelKnown() { m_restore.modelKnown(); }

SessionKeeper::~SessionKeeper() { stop(); }

bool SessionKeeper::start(const QString& folder) {
  auto files = std::make_unique<session::SessionFiles>(folder);
  QString reason;
  if (!files->claim(&reason)) {
    std::cerr << "ocrelis: the lesson will not be kept: " << reason.toStdString() << "\n";
    return false;
  }
  m_files = std::move(files);
  m_writer = std::make_unique<session::SessionWriter>(m_files->ownFile().toStdString());
  return true;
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
  m_restore.sayWavelengthDifference();
}

session::Lesson SessionKeeper::snapshot() const {
  session::Lesson lesson = session::lessonFromState(m_app.state());
  lesson.savedAtMs = QDateTime::currentMSecsSinceEpoch();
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
  // The lesson becomes this instance's at once: a crash from now on offers it again.
  std::error_code ec;
  std::filesystem::rename(offeredFile.toStdString(), m_files->ownFile().toStdString(), ec);
  if (ec) {
    std::cerr << "ocrelis: the session file " << offeredFile.toStdString()
              << " cannot be taken over (" << ec.message() << ").\n";
  }
  m_files->discard(offeredFile);
  m_restore.restore(*offered);
  changed();
}

void SessionKeeper::stop() {
  if (m_stopped) return;
  m_stopped = true;
  if (!m_writer) return;
  if (m_quitChosen) {
    m_writer->abandon();
    m_files->removeOwn();
    return;
  }
  // Every other end keeps the lesson: what changed last is written before the process goes.
  if (m_flushQueued) m_writer->submit(snapshot());
  m_writer->finish();
}

}  // namespace ocrelis::app
