#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>

#include "session/core/SessionFiles.h"

namespace ocrelis::test {
namespace {

using session::LockHolder;
using session::SessionFiles;

void touch(const QString& path, const QByteArray& bytes = "lesson") {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// An instance in a child process: it claims its file, writes it, says so, and waits to be
// killed.
pid_t startInstance(const QString& folder, QString* file) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    SessionFiles files(folder);
    if (!files.claim(nullptr)) _exit(1);
    touch(files.ownFile());
    const QByteArray name = files.ownFile().toUtf8() + '\n';
    if (write(fds[1], name.constData(), static_cast<size_t>(name.size())) < 0) _exit(1);
    for (;;) pause();
  }
  close(fds[1]);
  char buffer[4096];
  const ssize_t n = read(fds[0], buffer, sizeof buffer);
  close(fds[0]);
  if (n > 0) *file = QString::fromUtf8(buffer, static_cast<int>(n)).trimmed();
  return pid;
}

class SessionFilesTest : public testing::Test {
 protected:
  QTemporaryDir m_dir;
  QString folder() const { return m_dir.filePath(QStringLiteral("Ocrelis")); }
};

TEST_F(SessionFilesTest, TwoInstancesNeverShareAndNeitherTakesTheOthersLesson) {
  SessionFiles a(folder());
  SessionFiles b(folder());
  ASSERT_TRUE(a.claim(nullptr));
  ASSERT_TRUE(b.claim(nullptr));
  EXPECT_NE(a.ownFile(), b.ownFile());
  touch(a.ownFile());
  touch(b.ownFile());
  EXPECT_TRUE(b.adoptInterrupted().isEmpty());
  EXPECT_TRUE(a.adoptInterrupted().isEmpty());
  EXPECT_TRUE(QFileInfo::exists(a.ownFile() + ".lock"));
}

TEST_F(SessionFilesTest, ALessonOfAKilledProcessIsInterruptedOnceItsOwnerIsGone) {
  QString childFile;
  const pid_t child = startInstance(folder(), &childFile);
  ASSERT_GT(child, 0);
  ASSERT_TRUE(QFileInfo::exists(childFile));
  SessionFiles mine(folder());
  ASSERT_TRUE(mine.claim(nullptr));
  EXPECT_TRUE(mine.adoptInterrupted().isEmpty()) << "the child still runs";

  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  const QStringList found = mine.adoptInterrupted();
  ASSERT_EQ(found.size(), 1);
  EXPECT_EQ(QFileInfo(found[0]).fileName(), QFileInfo(childFile).fileName());
  // Adopted: a third instance does not see it while this one holds it.
  SessionFiles third(folder());
  ASSERT_TRUE(third.claim(nullptr));
  EXPECT_TRUE(third.adoptInterrupted().isEmpty());
}

TEST_F(SessionFilesTest, AStaleLockOfOurOwnPidFromBeforeARebootIsInterrupted) {
  SessionFiles mine(folder());
  ASSERT_TRUE(mine.claim(nullptr));
  const QString old = QDir(folder()).filePath(QStringLiteral("seance-1-1.ocrelis"));
  touch(old);
  touch(old + ".lock", QByteArray::number(QCoreApplication::applicationPid()) + "\nocrelis\n" +
                           QSysInfo::machineHostName().toUtf8() + "\n");
  EXPECT_EQ(mine.adoptInterrupted(), QStringList{QFileInfo(old).absoluteFilePath()});
}

TEST_F(SessionFilesTest, SettingAsideRenamesWithTheDateAndIsNeverOfferedAgain) {
  const QString old = QDir(folder()).filePath(QStringLiteral("seance-999999-5.ocrelis"));
  QDir().mkpath(folder());
  touch(old);  // no lock at all: its owner is long gone
  SessionFiles mine(folder());
  ASSERT_TRUE(mine.claim(nullptr));
  const QStringList found = mine.adoptInterrupted();
  ASSERT_EQ(found.size(), 1);
  const QDateTime at(QDate(2026, 12, 16), QTime(10, 42, 5));
  const QString aside = mine.setAside(found[0], QStringLiteral("interrompue"), at);
  EXPECT_EQ(QFileInfo(aside).fileName(), "seance-interrompue-2026-12-16-104205.ocrelis");
  EXPECT_FALSE(QFileInfo::exists(old));
  EXPECT_FALSE(QFileInfo::exists(old + ".lock"));
  touch(old);
  const QStringList again = mine.adoptInterrupted();
  ASSERT_EQ(again.size(), 1);
  EXPECT_EQ(QFileInfo(mine.setAside(again[0], QStringLiteral("interrompue"), at)).fileName(),
            "seance-interrompue-2026-12-16-104205-2.ocrelis");
  EXPECT_TRUE(mine.adoptInterrupted().isEmpty());
}

TEST_F(SessionFilesTest, TheCleanEndRemovesTheFileAndTheLockAndLeftoverLocksGo) {
  SessionFiles mine(folder());
  ASSERT_TRUE(mine.claim(nullptr));
  touch(mine.ownFile());
  // A lock whose instance died before its first write.
  const QString orphan = QDir(folder()).filePath(QStringLiteral("seance-999999-7.ocrelis.lock"));
  touch(orphan, "999999\nocrelis\n" + QSysInfo::machineHostName().toUtf8() + "\n");
  EXPECT_TRUE(mine.adoptInterrupted().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(orphan));
  mine.removeOwn();
  EXPECT_TRUE(QDir(folder()).entryList(QDir::Files).isEmpty());
}

void setModified(const QString& path, const QDateTime& at) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.setFileTime(at, QFileDevice::FileModificationTime));
}

QDateTime modified(const QString& path) { return QFileInfo(path).lastModified(); }

constexpr qint64 kPeriodSeconds = SessionFiles::kHeartbeatPeriod.count() * 60;

// Two computers on one network home, each with its instance: a lock whose heartbeat goes on is
// never taken, whatever the pid in it; one whose heartbeat stopped is, once twice the period
// has passed on the share's clock.
TEST_F(SessionFilesTest, OnANetworkHomeALockIsJudgedByItsHeartbeatNotByAPidOfAnotherComputer) {
  const qint64 pid = QCoreApplication::applicationPid();  // both hold our pid: the shortcut's trap
  struct Case {
    const char* what;
    LockHolder other;
  };
  const Case cases[] = {
      {"two computers", {pid, "salle-b-pc12", "machine-of-pc12"}},
      {"two computers cloned from one image", {pid, "salle-b-pc12", "machine-of-pc07"}},
      {"a cloned computer, another pid", {999999, "salle-b-pc12", "machine-of-pc07"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString shared = dir.filePath("Ocrelis");
    SessionFiles there(shared, c.other);
    ASSERT_TRUE(there.claim(nullptr));
    touch(there.ownFile());
    SessionFiles here(shared, {pid, "salle-b-pc07", "machine-of-pc07"});
    ASSERT_TRUE(here.claim(nullptr));
    EXPECT_TRUE(here.adoptInterrupted().isEmpty()) << "its heartbeat is fresh";

    // The other computer has stopped beating: first not long enough, then long enough.
    here.heartbeat();
    const QDateTime shareNow = modified(here.ownLock());
    setModified(there.ownLock(), shareNow.addSecs(-2 * kPeriodSeconds + 30));
    EXPECT_TRUE(here.adoptInterrupted().isEmpty()) << "less than twice the period";
    setModified(there.ownLock(), shareNow.addSecs(-2 * kPeriodSeconds - 30));
    EXPECT_EQ(here.adoptInterrupted(), QStringList{QFileInfo(there.ownFile()).absoluteFilePath()});
  }
}

// The share stamps every beat with its own now: a lock dated further ahead than a beat is no
// one's heartbeat (a clock set wrong, a copied file), and must not stay fresh for ever.
TEST_F(SessionFilesTest, ALockDatedAheadOfTheSharesClockIsStaleBeyondABeat) {
  SessionFiles there(folder(), {4242, "salle-b-pc12", "machine-of-pc12"});
  ASSERT_TRUE(there.claim(nullptr));
  touch(there.ownFile());
  SessionFiles here(folder(), {4242, "salle-b-pc07", "machine-of-pc07"});
  ASSERT_TRUE(here.claim(nullptr));
  here.heartbeat();
  const QDateTime shareNow = modified(here.ownLock());
  setModified(there.ownLock(), shareNow.addSecs(2 * kPeriodSeconds - 30));
  EXPECT_TRUE(here.adoptInterrupted().isEmpty()) << "a little ahead, as two clocks disagree";
  setModified(there.ownLock(), shareNow.addDays(365));
  EXPECT_EQ(here.adoptInterrupted(), QStringList{QFileInfo(there.ownFile()).absoluteFilePath()});
}

TEST_F(SessionFilesTest, TheHeartbeatKeepsALongLessonOfAnotherComputerItsOwn) {
  SessionFiles there(folder(), {4242, "salle-b-pc12", "machine-of-pc12"});
  ASSERT_TRUE(there.claim(nullptr));
  touch(there.ownFile());
  SessionFiles here(folder(), {4242, "salle-b-pc07", "machine-of-pc07"});
  ASSERT_TRUE(here.claim(nullptr));
  here.heartbeat();
  // Hours into the lesson, its last beat was a moment ago.
  setModified(there.ownLock(), modified(here.ownLock()).addSecs(-4 * 3600));
  there.heartbeat();
  EXPECT_TRUE(here.adoptInterrupted().isEmpty());
  EXPECT_TRUE(QFileInfo::exists(there.ownFile()));
}

TEST_F(SessionFilesTest, SetAsideFilesArePrunedToTheNewestOrTheRecentAndOrphanTemporaryFilesGo) {
  SessionFiles mine(folder());
  ASSERT_TRUE(mine.claim(nullptr));
  const QDir dir(folder());
  const QDateTime now = QDateTime::currentDateTime();
  // 24 set-aside files, one every two days: the newest 20 stay, so do those under 30 days.
  QStringList kept;
  QStringList pruned;
  for (int i = 0; i < 24; ++i) {
    const QString name = QStringLiteral("seance-%1-2026-01-%2-100000.ocrelis")
                             .arg(i % 2 ? "illisible" : "interrompue")
                             .arg(i, 2, 10, QLatin1Char('0'));
    touch(dir.filePath(name));
    setModified(dir.filePath(name), now.addDays(-2 * i));
    (i < 20 ? kept : pruned) << name;
  }
  // 22 recent ones elsewhere: all under 30 days, none goes.
  QTemporaryDir recentDir;
  SessionFiles recent(recentDir.filePath("Ocrelis"));
  ASSERT_TRUE(recent.claim(nullptr));
  for (int i = 0; i < 22; ++i) {
    const QString path =
        QDir(recent.folder()).filePath(QStringLiteral("seance-interrompue-%1.ocrelis").arg(i));
    touch(path);
    setModified(path, now.addDays(-1 - i));
  }
  // A temporary file whose write was cut short before any lesson, and one of a live instance.
  const QString orphan = dir.filePath("seance-999999-3.ocrelis.tmp");
  touch(orphan);
  SessionFiles other(folder());
  ASSERT_TRUE(other.claim(nullptr));
  const QString live = other.ownFile() + ".tmp";
  touch(live);

  EXPECT_TRUE(mine.adoptInterrupted().isEmpty());
  EXPECT_TRUE(recent.adoptInterrupted().isEmpty());
  for (const QString& name : kept) EXPECT_TRUE(dir.exists(name)) << name.toStdString();
  for (const QString& name : pruned) EXPECT_FALSE(dir.exists(name)) << name.toStdString();
  EXPECT_EQ(QDir(recent.folder()).entryList({"seance-interrompue-*"}, QDir::Files).size(), 22);
  EXPECT_FALSE(QFileInfo::exists(orphan));
  EXPECT_TRUE(QFileInfo::exists(live));
}

}  // namespace
}  // namespace ocrelis::test
