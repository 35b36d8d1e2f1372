#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <chrono>
#include <set>

namespace ocrelis::session {

// Who holds a lock: the process, the computer's name and its machine id.
struct LockHolder {
  qint64 pid = 0;
  QString host;
  QByteArray machine;  // empty when unknown
  static LockHolder thisProcess();
};

// The session files of the data folder, and this instance's claim on them.
//
// Each running instance keeps its lesson in a file of its own, "seance-<pid>-<ms>.ocrelis",
// and holds a lock file beside it ("<file>.lock", made exclusively, holding the pid, the
// application, the computer's name and its machine id). Two instances therefore never write
// one file. A session file whose lock is stale belongs to a process that is gone (killed,
// crashed, or the computer lost power): it is an interrupted lesson. Taking its lock also keeps
// a second instance started at the same time from offering it.
//
// The home may be on a share that several computers use, some of them cloned from one image
// (one machine id, other names). A holder is judged by its pid only when it is this computer
// (same name and same machine id); every lock is also kept alive by its holder's heartbeat, the
// lock file rewritten every kHeartbeatPeriod, and a lock not rewritten for twice that long is
// stale whoever holds it. Its age is read on the share's clock: our own lock's time, just
// rewritten, is "now".
class SessionFiles {
 public:
  static constexpr std::chrono::minutes kHeartbeatPeriod{2};
  // Set-aside files are kept while among the newest kKeptAside or younger than kKeptAsideDays.
  static constexpr int kKeptAside = 20;
  static constexpr int kKeptAsideDays = 30;

  explicit SessionFiles(QString folder, LockHolder me = LockHolder::thisProcess());
  ~SessionFiles();
  SessionFiles(const SessionFiles&) = delete;
  SessionFiles& operator=(const SessionFiles&) = delete;

  // Makes the folder and takes this instance's lock. False, with the reason, otherwise.
  bool claim(QString* reason);
  bool claimed() const { return !m_ownFile.isEmpty(); }
  const QString& folder() const { return m_folder; }
  // This instance's session file (written by the caller, nothing here writes it).
  const QString& ownFile() const { return m_ownFile; }
  // Its lock, for the heartbeat; "" before the claim.
  QString ownLock() const;

  // The interrupted lessons, newest first, each now locked by this instance. Lock files and
  // temporary files left without a live holder (an instance killed before or during a write)
  // are removed, and the set-aside files beyond those kept are pruned.
  QStringList adoptInterrupted();

  // Renames an adopted file "seance-<label>-yyyy-MM-dd-HHmmss.ocrelis" (a free name), where it
  // is never offered again, and lets go of its lock. The new path, or "" when it fails.
  QString setAside(const QString& file, const QString& label, const QDateTime& at);
  // Removes an adopted file (taken over by this instance) and its lock.
  void discard(const QString& file);
  // The clean end: this instance's file goes, then its lock.
  void removeOwn();
  // Rewrites the locks this instance holds, adopted ones included. GUI thread.
  void heartbeat();

  // Removes the set-aside files ("seance-interrompue-*", "seance-illisible-*") beyond the
  // newest kKeptAside that are older than kKeptAsideDays, oldest first.
  void pruneSetAside(const QDateTime& now);

  static bool isSessionFileName(const QString& name);
  // Rewrites `lock` with `holder`'s lines, so that its modification time is the share's now.
  // Any thread: it touches nothing but that file.
  static bool beat(const QString& lock, const LockHolder& holder);

 private:
  bool take(const QString& lock);
  bool isStale(const QString& lock);
  QDateTime shareNow();
  void release(const QString& file);

  QString m_folder;
  LockHolder m_me;
  QString m_ownFile;
  std::set<QString> m_adopted;  // absolute session file paths whose lock we hold
};

}  // namespace ocrelis::session
