// The data folder at start-up holds what a shared school computer may leave there: entries
// named like a session file that are a link to /dev/zero, a FIFO or a folder. The program,
// started for real, must reach its window with its memory bounded, and leave them alone.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>

#include "support/WaitUntil.h"

namespace ocrelis::test {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

// The peak resident memory of a process, in kB; -1 once it is gone.
long peakResidentKb(qint64 pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').front().toLong();
  }
  return -1;
}

TEST(StartUpFolder, ALinkAFifoOrAFolderNamedLikeASessionFileIsLeftAloneAndTheWindowComes) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QString folder = home.filePath(QStringLiteral("data/Ocrelis"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString link = folder + QStringLiteral("/seance-1-1.ocrelis");
  const QString fifo = folder + QStringLiteral("/seance-2-2.ocrelis");
  const QString dir = folder + QStringLiteral("/seance-3-3.ocrelis");
  ASSERT_EQ(symlink("/dev/zero", QFile::encodeName(link).constData()), 0);
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  ASSERT_TRUE(QDir().mkpath(dir));

  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), home.path());
  env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  program.setProcessEnvironment(env);
  if (!kUnderAddressSanitizer) {
    // A read without end ends on an allocation failure instead of taking the machine.
    program.setChildProcessModifier([] {
      const rlimit limit{4000000000UL, 4000000000UL};
      setrlimit(RLIMIT_AS, &limit);
    });
  }
  program.start(QStringLiteral(OCRELIS_APP), {QStringLiteral("--simulate")});
  ASSERT_TRUE(program.waitForStarted(10000));
  const qint64 pid = program.processId();

  // Each entry is said on stderr once the window is up and the folder is looked at.
  QByteArray err;
  long peak = 0;
  const bool said = waitUntil(
      [&] {
        program.waitForReadyRead(10);
        err += program.readAllStandardError();
        peak = std::max(peak, peakResidentKb(pid));
        return program.state() != QProcess::Running ||
               (err.contains("seance-1-1.ocrelis ") && err.contains("seance-2-2.ocrelis ") &&
                err.contains("seance-3-3.ocrelis "));
      },
      std::chrono::seconds(20));
  ASSERT_EQ(program.state(), QProcess::Running) << err.toStdString();
  EXPECT_TRUE(said) << err.toStdString();
  // A moment more: nothing reads on in the background.
  waitUntil([&] { return false; }, std::chrono::milliseconds(500),
            [&] { peak = std::max(peak, peakResidentKb(pid)); });
  EXPECT_EQ(program.state(), QProcess::Running);
  // The program alone peaks near 60 MB; the address sanitizer's shadow and quarantine add
  // their own. A read without end reaches gigabytes within seconds.
  EXPECT_LE(peak, (kUnderAddressSanitizer ? 600 : 200) * 1024) << "kB at most";
  program.kill();
  program.waitForFinished(10000);

  // Never locked, and still there for whoever made them.
  for (const QString& entry : {link, fifo, dir}) {
    EXPECT_FALSE(QFileInfo::exists(entry + QStringLiteral(".lock"))) << entry.toStdString();
    struct stat st {};
    EXPECT_EQ(lstat(QFile::encodeName(entry).constData(), &st), 0) << entry.toStdString();
  }
}

}  // namespace
}  // namespace ocrelis::test
