#include "session/core/SessionFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <algorithm>

#include "session/core/DurableFile.h"

namespace ocrelis::session {

namespace {

const QString kLockSuffix = QStringLiteral(".lock");

QString lockPath(const QString& file) { return file + kLockSuffix; }

}  // namespace

SessionFiles::SessionFiles(QString folder) : m_folder(std::move(folder)) {}

SessionFiles::~SessionFiles() = default;

bool SessionFiles::isSessionFileName(const QString& name) {
  static const QRegularExpression pattern(QStringLiteral("^seance-[0-9]+-[0-9]+\\.ocrelis$"));
  return pattern.match(name).hasMatch();
}

std::unique_ptr<QLockFile> SessionFiles::lockFor(const QString& file) const {
  auto lock = std::make_unique<QLockFile>(lockPath(file));
  // Stale only when its owner is gone, however old: a lesson lasts hours.
  lock->setStaleLockTime(0);
  if (lock->tryLock(0)) return lock;
  if (lock->error() != QLockFile::LockFailedError) return nullptr;
  // After a reboot our own pid may be the one a dead instance wrote: the lock reads as alive,
  // yet we never took it, so it is stale.
  qint64 pid = 0;
  QString host;
  QString app;
  if (lock->getLockInfo(&pid, &host, &app) && pid == QCoreApplication::applicationPid() &&
      lock->removeStaleLockFile() && lock->tryLock(0)) {
    return lock;
  }
  return nullptr;
}

bool SessionFiles::claim(QString* reason) {
  if (!QDir().mkpath(m_folder)) {
    if (reason) *reason = QStringLiteral("cannot create the folder ") + m_folder;
    return false;
  }
  const QDir dir(m_folder);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString name = QStringLiteral("seance-%1-%2.ocrelis")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QDateTime::currentMSecsSinceEpoch() + attempt);
    const QString file = dir.filePath(name);
    if (QFileInfo::exists(file) || QFileInfo::exists(lockPath(file))) continue;
    auto lock = std::make_unique<QLockFile>(lockPath(file));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) continue;
    m_ownFile = file;
    m_ownLock = std::move(lock);
    return true;
  }
  if (reason) *reason = QStringLiteral("cannot take a lock in ") + m_folder;
  return false;
}

QStringList SessionFiles::adoptInterrupted() {
  const QDir dir(m_folder);
  // Locks of instances that never wrote a lesson, once their owner is gone.
  for (const QString& name :
       dir.entryList({QStringLiteral("seance-*.ocrelis.lock")}, QDir::Files)) {
    const QString file = dir.filePath(name.chopped(kLockSuffix.size()));
    if (file == m_ownFile || QFileInfo::exists(file)) continue;
    if (auto lock = lockFor(file)) lock->unlock();  // unlock() removes the lock file
  }
  struct Found {
    QString file;
    QDateTime modified;
  };
  std::vector<Found> found;
  for (const QFileInfo& info :
       dir.entryInfoList({QStringLiteral("seance-*.ocrelis")}, QDir::Files)) {
    const QString file = info.absoluteFilePath();
    if (!isSessionFileName(info.fileName()) || file == QFileInfo(m_ownFile).absoluteFilePath() ||
        m_adopted.count(file) != 0) {
      continue;
    }
    auto lock = lockFor(file);
    if (!lock) continue;  // its instance is running
    // A write that the end cut short left its temporary file.
    QFile::remove(QString::fromStdString(temporaryPathFor(file.toStdString()).string()));
    m_adopted[file] = std::move(lock);
    found.push_back({file, info.lastModified()});
  }
  std::sort(found.begin(), found.end(),
            [](const Found& a, const Found& b) { return a.modified > b.modified; });
  QStringList files;
  for (const Found& f : found) files << f.file;
  return files;
}

void SessionFiles::release(const QString& file) {
  auto it = m_adopted.find(QFileInfo(file).absoluteFilePath());
  if (it == m_adopted.end()) return;
  it->second->unlock();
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
  QFile::remove(QString::fromStdString(temporaryPathFor(m_ownFile.toStdString()).string()));
  if (m_ownLock) m_ownLock->unlock();
  m_ownLock.reset();
}

}  // namespace ocrelis::session
