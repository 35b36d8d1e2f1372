#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "session/LessonFixture.h"
#include "session/core/DurableFile.h"
#include "session/core/LessonFormat.h"
#include "session/core/SessionWriter.h"

namespace ocrelis::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(DurableFile, ReplacesTheTargetAndLeavesNoTemporaryFile) {
  QTemporaryDir dir;
  const fs::path target = fs::path(dir.path().toStdString()) / "a.ocrelis";
  std::string reason;
  ASSERT_TRUE(session::writeFileDurably(target, "first", &reason)) << reason;
  ASSERT_TRUE(session::writeFileDurably(target, "second", &reason)) << reason;
  EXPECT_EQ(readAll(target), "second");
  EXPECT_FALSE(fs::exists(session::temporaryPathFor(target)));
}

TEST(DurableFile, AFailedRenameNamesItsStepAndKeepsNothingHalfWritten) {
  QTemporaryDir dir;
  // A folder where the file should be: the rename cannot replace it.
  const fs::path target = fs::path(dir.path().toStdString()) / "taken";
  fs::create_directory(target);
  fs::create_directory(target / "inside");
  std::string reason;
  EXPECT_FALSE(session::writeFileDurably(target, "bytes", &reason));
  EXPECT_NE(reason.find("renaming"), std::string::npos) << reason;
  EXPECT_FALSE(fs::exists(session::temporaryPathFor(target)));
  EXPECT_TRUE(fs::is_directory(target / "inside"));
}

TEST(DurableFile, AMissingFolderIsAFailure) {
  std::string reason;
  EXPECT_FALSE(session::writeFileDurably("/nonexistent-folder-of-ocrelis/a.ocrelis", "x", &reason));
  EXPECT_NE(reason.find("creating"), std::string::npos) << reason;
}

TEST(SessionWriter, WritesTheNewestLessonAndCoalescesThoseHandedOverMeanwhile) {
  QTemporaryDir dir;
  const fs::path target = fs::path(dir.path().toStdString()) / "s.ocrelis";
  std::atomic<bool> go{false};
  std::atomic<int> calls{0};
  session::SessionWriter writer(target, [&](const fs::path& p, std::string_view b, std::string* r) {
    ++calls;
    while (!go.load()) std::this_thread::sleep_for(1ms);  // the first write waits for the test
    return session::writeFileDurably(p, b, r);
  });
  session::Lesson lesson = fullLesson();
  writer.submit(lesson);
  while (calls.load() == 0) std::this_thread::sleep_for(1ms);
  for (int i = 0; i < 50; ++i) {
    lesson.liste_temps.push_back(2000 + i);
    lesson.liste_absorbance_cinetique.push_back(core::Absorbance::measured(0.5));
    writer.submit(lesson);  // none of these waits for the disk
  }
  go = true;
  writer.finish();
  EXPECT_EQ(calls.load(), 2);
  const auto read = session::decodeLesson(readAll(target));
  ASSERT_TRUE(read.lesson) << read.reason;
  EXPECT_EQ(*read.lesson, lesson);
}

TEST(SessionWriter, SaysAFailureOnceAndKeepsTrying) {
  std::atomic<int> calls{0};
  testing::internal::CaptureStderr();
  {
    session::SessionWriter writer("/nowhere/s.ocrelis",
                                  [&](const fs::path&, std::string_view, std::string* reason) {
                                    ++calls;
                                    *reason = "disk full";
                                    return false;
                                  });
    for (int i = 0; i < 3; ++i) {
      writer.submit(session::Lesson{});
      while (calls.load() <= i) std::this_thread::sleep_for(1ms);
    }
    writer.finish();
    EXPECT_EQ(writer.failed(), 3u);
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("/nowhere/s.ocrelis (disk full)"), std::string::npos) << err;
  EXPECT_EQ(err.find("disk full"), err.rfind("disk full")) << err;
}

TEST(SessionWriter, AbandonDropsWhatWaits) {
  QTemporaryDir dir;
  const fs::path target = fs::path(dir.path().toStdString()) / "s.ocrelis";
  std::atomic<bool> go{false};
  std::atomic<int> calls{0};
  session::SessionWriter writer(target, [&](const fs::path& p, std::string_view b, std::string* r) {
    ++calls;
    while (!go.load()) std::this_thread::sleep_for(1ms);
    return session::writeFileDurably(p, b, r);
  });
  writer.submit(session::Lesson{});
  while (calls.load() == 0) std::this_thread::sleep_for(1ms);
  writer.submit(fullLesson());
  std::thread release([&] {
    std::this_thread::sleep_for(20ms);
    go = true;
  });
  writer.abandon();
  release.join();
  EXPECT_EQ(calls.load(), 1);
  EXPECT_EQ(writer.written(), 1u);
}

}  // namespace
}  // namespace ocrelis::test
