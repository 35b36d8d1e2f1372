#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>

class QLockFile;

namespace ocrelis::session {

// The session files of the data folder, and this instance's claim on them.
//
// Each running instance keeps its lesson in a file of its own, "seance-<pid>-<ms>.ocrelis",
// and holds a lock file beside it ("<file>.lock", a QLockFile: on Unix an O_EXCL file holding
// the pid, kept open under flock; on Windows a file opened without sharing). Two instances
// therefore never write one file. A session file whose lock can be taken belongs to a process
// that is gone (killed, crashed, or the computer lost power): it is an interrupted lesson.
// Taking its lock also keeps a second instance started at the same time from offering it.
class SessionFiles {
 public:
  explicit SessionFiles(QString folder);
  ~SessionFiles();
  SessionFiles(const SessionFiles&) = delete;
  SessionFiles& operator=(const SessionFiles&) = delete;

  // Makes the folder and takes this instance's lock. False, with the reason, otherwise.
  bool claim(QString* reason);
  const QString& folder() const { return m_folder; }
  // This instance's session file (written by the caller, nothing here writes it).
  const QString& ownFile() const { return m_ownFile; }

  // The interrupted lessons, newest first, each now locked by this instance. Lock files left
  // without a session file (an instance killed before its first write) are removed.
  QStringList adoptInterrupted();

  // Renames an adopted file "seance-<label>-yyyy-MM-dd-HHmmss.ocrelis" (a free name), where it
  // is never offered again, and lets go of its lock. The new path, or "" when it fails.
  QString setAside(const QString& file, const QString& label, const QDateTime& at);
  // Removes an adopted file (taken over by this instance) and its lock.
  void discard(const QString& file);
  // The clean end: this instance's file goes, then its lock.
  void removeOwn();

  static bool isSessionFileName(const QString& name);

 private:
  std::unique_ptr<QLockFile> lockFor(const QString& file) const;
  void release(const QString& file);

  QString m_folder;
  QString m_ownFile;
  std::unique_ptr<QLockFile> m_ownLock;
  std::map<QString, std::unique_ptr<QLockFile>> m_adopted;
};

}  // namespace ocrelis::session
