// Power at the bell, the hard way: a child runs a kinetic run with its lesson written at every
// point and is killed (SIGKILL) at random moments, many times. After each kill the session file
// reads back whole, holding the lesson as it was before or after the last point, and a
// temporary file the kill left is gone at the next start.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <iostream>
#include <random>
#include <string>
#include <thread>

#include "platform/DurableFile.h"
#include "session/core/LessonFormat.h"
#include "session/core/SessionFiles.h"

namespace ocrelis::test {
namespace {

using namespace std::chrono_literals;

constexpr int kKills = 200;

// The child's output so far, a line at a time.
class Child {
 public:
  explicit Child(const QString& folder) {
    int fds[2];
    if (pipe(fds) != 0) return;
    const QByteArray where = QFile::encodeName(folder);
    m_pid = fork();
    if (m_pid == 0) {
      dup2(fds[1], STDOUT_FILENO);
      close(fds[0]);
      close(fds[1]);
      execl(OCRELIS_CRASH_CHILD, OCRELIS_CRASH_CHILD, where.constData(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    m_out = fds[0];
  }
  ~Child() {
    if (m_out >= 0) close(m_out);
  }
  pid_t pid() const { return m_pid; }
  // Reads until a line starting with `prefix` has come (true) or the output ends.
  bool readUntil(const std::string& prefix, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      for (const std::string& line : m_lines) {
        if (line.rfind(prefix, 0) == 0) return true;
      }
      pollfd p{m_out, POLLIN, 0};
      if (poll(&p, 1, 10) > 0 && !readSome()) return false;
    }
    return false;
  }
  void readToEnd() {
    while (readSome()) {
    }
  }
  std::string value(const std::string& prefix) const {
    std::string last;
    for (const std::string& line : m_lines) {
      if (line.rfind(prefix, 0) == 0) last = line.substr(prefix.size());
    }
    return last;
  }

 private:
  bool readSome() {
    char buffer[4096];
    const ssize_t n = read(m_out, buffer, sizeof buffer);
    if (n <= 0) return false;
    m_partial.append(buffer, static_cast<std::size_t>(n));
    for (std::size_t at; (at = m_partial.find('\n')) != std::string::npos;) {
      m_lines.push_back(m_partial.substr(0, at));
      m_partial.erase(0, at + 1);
    }
    return true;
  }
  pid_t m_pid = -1;
  int m_out = -1;
  std::string m_partial;
  std::vector<std::string> m_lines;
};

TEST(SessionCrash, AKillAtAnyMomentLeavesTheLessonWholeBeforeOrAfterItsLastPoint) {
  QTemporaryDir dir;
  const QString folder = dir.filePath(QStringLiteral("Ocrelis"));
  std::mt19937 random(28);
  std::uniform_int_distribution<int> delayUs(0, 40'000);
  int afterAWrite = 0;
  int temporaryLeft = 0;
  std::uint64_t pointsWritten = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    Child child(folder);
    ASSERT_GT(child.pid(), 0);
    ASSERT_TRUE(child.readUntil("file ", 10s)) << "the child did not start";
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    ::kill(child.pid(), SIGKILL);
    int status = 0;
    waitpid(child.pid(), &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before its kill";
    child.readToEnd();
    const QString file = QString::fromLocal8Bit(child.value("file "));
    const std::string wrote = child.value("wrote ");
    const std::size_t told = wrote.empty() ? 0 : std::stoul(wrote);

    if (QFile::exists(file)) {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      const session::LessonRead read = session::decodeLesson(f.readAll().toStdString());
      ASSERT_TRUE(read.lesson) << "torn: " << read.reason;
      const std::vector<int>& times = read.lesson->liste_temps;
      EXPECT_TRUE(times.size() == told || times.size() == told + 1)
          << times.size() << " points in the file, " << told << " said written";
      for (std::size_t i = 0; i < times.size(); ++i) ASSERT_EQ(times[i], static_cast<int>(i));
      EXPECT_EQ(read.lesson->liste_absorbance_cinetique.size(), times.size());
      if (!times.empty()) ++afterAWrite;
      pointsWritten += times.size();
    } else {
      EXPECT_LE(told, 0u) << "said written, yet no file";
    }

    // The next start: the lesson is found and the temporary file of a cut write goes.
    const QString temporary =
        QString::fromStdString(platform::temporaryPathFor(file.toStdString()).string());
    if (QFile::exists(temporary)) ++temporaryLeft;
    session::SessionFiles next(folder);
    ASSERT_TRUE(next.claim(nullptr));
    const QStringList found = next.adoptInterrupted();
    EXPECT_FALSE(QFile::exists(temporary)) << "a temporary file left at the next start";
    EXPECT_EQ(found.size(), QFile::exists(file) ? 1 : 0);
    for (const QString& f : found) next.discard(f);
    next.removeOwn();
    ASSERT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty())
        << QDir(folder).entryList(QDir::Files).join(' ').toStdString();
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << kKills << " kills in " << seconds << " s: " << afterAWrite
            << " after at least one point was written (" << pointsWritten
            << " points read back in all), " << temporaryLeft << " left a temporary file\n";
  RecordProperty("kills", kKills);
  RecordProperty("seconds", std::to_string(seconds));
  // The kills must fall in the run, not only in its start.
  EXPECT_GE(afterAWrite, kKills / 2);
}

}  // namespace
}  // namespace ocrelis::test
