#include "session/core/SessionFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/DurableFile.h"
#include "platform/ProcessAlive.h"
#include "platform/RegularFile.h"

namespace ocrelis::session {

namespace {

const QString kLockSuffix = QStringLiteral(".lock");
const QString kTemporarySuffix = QStringLiteral(".tmp");
// A lock file is a few short lines; anything longer is not one of ours.
constexpr qint64 kMaxLockBytes = 4096;

QString lockPath(const QString& file) { return file + kLockSuffix; }

QString temporaryOf(const QString& file) {
  return QString::fromStdString(platform::temporaryPathFor(file.toStdString()).string());
}

QByteArray lockLines(const LockHolder& holder) {
  return QByteArray::number(holder.pid) + '\n' + QCoreApplication::applicationName().toUtf8() +
         '\n' + holder.host.toUtf8() + '\n' + holder.machine + '\n';
}

std::optional<LockHolder> readHolder(const QString& lock) {
  // Swapped for a link or a FIFO between a look and a read, a check then an open would follow
  // it: one read that takes regular files only.
  const auto bytes = platform::readRegularFile(std::filesystem::path(lock.toStdString()),
                                               static_cast<std::size_t>(kMaxLockBytes), nullptr);
  if (!bytes) return std::nullopt;
  const QList<QByteArray> lines = QByteArray::fromStdString(*bytes).split('\n');
  if (lines.size() < 3) return std::nullopt;
  bool ok = false;
  LockHolder holder;
  holder.pid = lines[0].toLongLong(&ok);
  if (!ok) return std::nullopt;
  holder.host = QString::fromUtf8(lines[2]);
  if (lines.size() > 3) holder.machine = lines[3];
  return holder;
}

QDateTime modified(const QString& path) { return QFileInfo(path).lastModified().toUTC(); }

// The locks this process holds, whichever SessionFiles took them: a lock with our pid on this
// computer is a live one of ours only if it is here (two instances of the class in one process,
// as in tests), else one that an instance before a reboot left.
std::mutex& heldMutex() {
  static std::mutex m;
  return m;
}
std::set<QString>& heldHere() {
  static std::set<QString> held;
  return held;
}
void hold(const QString& lock) {
  std::lock_guard guard(heldMutex());
  heldHere().insert(QFileInfo(lock).absoluteFilePath());
}
void letGo(const QString& lock) {
  std::lock_guard guard(heldMutex());
  heldHere().erase(QFileInfo(lock).absoluteFilePath());
}
bool heldByThisProcess(const QString& lock) {
  std::lock_guard guard(heldMutex());
  return heldHere().count(QFileInfo(lock).absoluteFilePath()) != 0;
}

// Removes a lock this process holds.
void removeLock(const QString& lock) {
  QFile::remove(lock);
  letGo(lock);
}

}  // namespace

LockHolder LockHolder::thisProcess() {
  return {QCoreApplication::applicationPid(), QSysInfo::machineHostName(),
          QSysInfo::machineUniqueId()};
}

SessionFiles::SessionFiles(QString folder, LockHolder me)
    : m_folder(std::move(folder)), m_me(std::move(me)) {}

SessionFiles::~SessionFiles() {
  // The locks go with the instance; a lesson left behind is then free for the next one.
  if (!m_ownFile.isEmpty()) removeLock(lockPath(m_ownFile));
  for (const QString& file : m_adopted) removeLock(lockPath(file));
}

bool SessionFiles::isSessionFileName(const QString& name) {
  static const QRegularExpression pattern(QStringLiteral("^seance-[0-9]+-[0-9]+\\.ocrelis$"));
  return pattern.match(name).hasMatch();
}

QString SessionFiles::ownLock() const {
  return m_ownFile.isEmpty() ? QString() : lockPath(m_ownFile);
}

bool SessionFiles::beat(const QString& lock, const LockHolder& holder) {
  // Rewritten in place, never recreated: the lock is ours all along. A write, not a time set
  // from our clock: the share stamps it with its own.
  QFile f(lock);
  if (!f.open(QIODevice::WriteOnly | QIODevice::ExistingOnly | QIODevice::Truncate)) return false;
  const QByteArray lines = lockLines(holder);
  return f.write(lines) == lines.size() && f.flush();
}

void SessionFiles::heartbeat() {
  if (!m_ownFile.isEmpty()) beat(lockPath(m_ownFile), m_me);
  for (const QString& file : m_adopted) beat(lockPath(file), m_me);
}

bool SessionFiles::take(const QString& lock) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    QFile f(lock);
    if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      const QByteArray lines = lockLines(m_me);
      if (f.write(lines) == lines.size() && f.flush()) {
        hold(lock);
        return true;
      }
      f.close();
      QFile::remove(lock);
      return false;
    }
    if (attempt > 0 || !QFileInfo::exists(lock) || !isStale(lock)) return false;
    QFile::remove(lock);
  }
  return false;
}

QDateTime SessionFiles::shareNow() {
  const QString own = ownLock();
  if (!own.isEmpty() && beat(own, m_me)) return modified(own);
  return QDateTime::currentDateTimeUtc();
}

bool SessionFiles::isStale(const QString& lock) {
  if (const auto holder = readHolder(lock)) {
    const bool thisComputer =
        holder->host == m_me.host && (holder->machine.isEmpty() || holder->machine == m_me.machine);
    if (thisComputer) {
      // Our own pid, on this computer, in a lock this process never took: an instance from
      // before a reboot had it.
      if (holder->pid == m_me.pid) return !heldByThisProcess(lock);
      if (!platform::processIsRunning(holder->pid)) return true;
    }
  }
  // Whoever holds it, a lock whose heartbeat stopped is stale.
  const QDateTime beaten = modified(lock);
  if (!beaten.isValid()) return false;
  const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(2 * kHeartbeatPeriod);
  // A heartbeat stamps the share's now: a lock dated further ahead than a beat is no one's
  // heartbeat (a clock set wrong, a copied file), or it would never go stale.
  return std::abs(beaten.msecsTo(shareNow())) > limit.count();
}

bool SessionFiles::claim(QString* reason) {
  if (!QDir().mkpath(m_folder)) {
    if (reason) *reason = QStringLiteral("cannot create the folder ") + m_folder;
    return false;
  }
  const QDir dir(m_folder);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString name = QStringLiteral("seance-%1-%2.ocrelis")
                             .arg(m_me.pid)
                             .arg(QDateTime::currentMSecsSinceEpoch() + attempt);
    const QString file = dir.filePath(name);
    if (QFileInfo::exists(file) || QFileInfo::exists(lockPath(file))) continue;
    QFile lock(lockPath(file));
    if (!lock.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      if (lock.exists()) continue;
      if (reason)
        *reason = QStringLiteral("cannot take a lock in %1: %2").arg(m_folder, lock.errorString());
      return false;
    }
    const QByteArray lines = lockLines(m_me);
    if (lock.write(lines) != lines.size() || !lock.flush()) {
      if (reason)
        *reason = QStringLiteral("cannot write a lock in %1: %2").arg(m_folder, lock.errorString());
      lock.close();
      QFile::remove(lockPath(file));
      return false;
    }
    m_ownFile = file;
    hold(lockPath(file));
    return true;
  }
  if (reason) *reason = QStringLiteral("cannot take a lock in ") + m_folder;
  return false;
}

QStringList SessionFiles::adoptInterrupted() {
  const QDir dir(m_folder);
  const QString own = QFileInfo(m_ownFile).absoluteFilePath();
  // Locks of instances that never wrote a lesson, and the temporary files of writes cut short
  // without a lesson behind them, once their holder is gone.
  for (const QString& name :
       dir.entryList({QStringLiteral("seance-*.ocrelis.lock")}, QDir::Files | QDir::System)) {
    const QString file = dir.absoluteFilePath(name.chopped(kLockSuffix.size()));
    if (file == own || m_adopted.count(file) != 0 || QFileInfo::exists(file)) continue;
    if (take(lockPath(file))) {
      QFile::remove(temporaryOf(file));
      removeLock(lockPath(file));
    }
  }
  for (const QString& name :
       dir.entryList({QStringLiteral("seance-*.ocrelis.tmp")}, QDir::Files | QDir::System)) {
    const QString file = dir.absoluteFilePath(name.chopped(kTemporarySuffix.size()));
    if (file == own || m_adopted.count(file) != 0 || QFileInfo::exists(file) ||
        QFileInfo::exists(lockPath(file))) {
      continue;
    }
    QFile::remove(dir.absoluteFilePath(name));
  }
  struct Found {
    QString file;
    QDateTime modified;
  };
  std::vector<Found> found;
  // Links, FIFOs, devices and folders too: named like a session file, they are said and left
  // alone, never locked nor read (a link to /dev/zero would be read without end).
  for (const QFileInfo& info :
       dir.entryInfoList({QStringLiteral("seance-*.ocrelis")},
                         QDir::Files | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QString file = info.absoluteFilePath();
    if (!isSessionFileName(info.fileName()) || file == own || m_adopted.count(file) != 0) {
      continue;
    }
    if (!platform::isRegularFile(std::filesystem::path(file.toStdString()))) {
      std::cerr << "ocrelis: " << file.toStdString()
                << " is named like a session file but is not a regular file (a link, a folder "
                   "or a device): left alone.\n";
      continue;
    }
    if (!take(lockPath(file))) continue;  // its instance is running
    // A write that the end cut short left its temporary file.
    QFile::remove(temporaryOf(file));
    m_adopted.insert(file);
    found.push_back({file, info.lastModified()});
  }
  pruneSetAside(QDateTime::currentDateTime());
  std::sort(found.begin(), found.end(),
            [](const Found& a, const Found& b) { return a.modified > b.modified; });
  QStringList files;
  for (const Found& f : found) files << f.file;
  return files;
}

void SessionFiles::pruneSetAside(const QDateTime& now) {
  QFileInfoList aside =
      QDir(m_folder).entryInfoList({QStringLiteral("seance-interrompue-*.ocrelis"),
                                    QStringLiteral("seance-illisible-*.ocrelis")},
                                   QDir::Files, QDir::Time);  // newest first
  const QDateTime oldest = now.addDays(-kKeptAsideDays);
  for (qsizetype i = aside.size() - 1; i >= kKeptAside; --i) {
    if (aside[i].lastModified() < oldest) QFile::remove(aside[i].absoluteFilePath());
  }
}

void SessionFiles::release(const QString& file) {
  auto it = m_adopted.find(QFileInfo(file).absoluteFilePath());
  if (it == m_adopted.end()) return;
  removeLock(lockPath(*it));
  m_adopted.erase(it);
}

QString SessionFiles::setAside(const QString& file, const QString& label, const QDateTime& at) {
  const QDir dir(m_folder);
  const QString stem =
      QStringLiteral("seance-%1-%2").arg(label, at.toString(QStringLiteral("yyyy-MM-dd-HHmmss")));
  for (int attempt = 1; attempt <= 100; ++attempt) {
    const QString name = attempt == 1 ? stem + QStringLiteral(".ocrelis")
                                      : QStringLiteral("%1-%2.ocrelis").arg(stem).arg(attempt);
    const QString target = dir.filePath(name);
    if (QFileInfo::exists(target)) continue;
    if (!QFile::rename(file, target)) break;
    release(file);
    return target;
  }
  release(file);
  return {};
}

void SessionFiles::discard(const QString& file) {
  QFile::remove(file);
  release(file);
}

void SessionFiles::removeOwn() {
  if (m_ownFile.isEmpty()) return;
  QFile::remove(m_ownFile);
  QFile::remove(temporaryOf(m_ownFile));
  removeLock(lockPath(m_ownFile));
  m_ownFile.clear();
}

}  // namespace ocrelis::session
