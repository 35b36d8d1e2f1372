/*
 * Tests session::SessionWriter, which writes each submitted lesson on its own thread through a
 * write function the test injects. The injected functions stall on an atomic gate or fail on
 * purpose, which lets a test submit while a write is still under way. Each test follows the same
 * order: submit, wait with waitUntil until the writer thread has reached a known point, then end
 * with finish, abandon or finishWithin. It then checks the call count, the written and failed
 * counters, captured stderr or the decoded file.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <atomic>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "platform/DurableFile.h"
#include "session/LessonFixture.h"
#include "session/core/LessonFormat.h"
#include "session/core/SessionWriter.h"
#include "support/FileBytes.h"
#include "support/WaitUntil.h"

namespace ocrelis::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The first submit stalls inside the write function. The 50 submits that follow all arrive during
// that write, and the test expects them to collapse into a single second write holding only the
// newest lesson.
TEST(SessionWriter, WritesTheNewestLessonAndCoalescesThoseHandedOverMeanwhile) {
  QTemporaryDir dir;
  const fs::path target = fs::path(dir.path().toStdString()) / "s.ocrelis";
  std::atomic<bool> go{false};
  std::atomic<int> calls{0};
  session::SessionWriter writer(target, [&](const fs::path& p, std::string_view b, std::string* r) {
    ++calls;
    while (!go.load()) std::this_thread::sleep_for(1ms);  // the first write waits for the test
    return platform::writeFileDurably(p, b, r);
  });
  session::Lesson lesson = fullLesson();
  writer.submit(lesson);
  // Waiting for the first call means the later submits find a write under way, so they cannot be
  // merged into the first one.
  ASSERT_TRUE(waitUntil([&] { return calls.load() > 0; }));
  for (int i = 0; i < 50; ++i) {
    lesson.liste_temps.push_back(2000 + i);
    lesson.liste_absorbance_cinetique.push_back(core::Absorbance::measured(0.5));
    writer.submit(lesson);  // none of these waits for the disk
  }
  go = true;
  // The file is read only after finish, so the test relies on finish writing what is still queued
  // before it returns.
  writer.finish();
  EXPECT_EQ(calls.load(), 2);
  // The decoded lesson must equal the last one submitted, with all 50 extra points, which shows
  // the newest lesson won.
  const auto read = session::decodeLesson(fileBytes(target));
  ASSERT_TRUE(read.lesson) << read.reason;
  EXPECT_EQ(*read.lesson, lesson);
}

// Every call fails with the same reason. The test expects three failures counted, but the reason
// printed to stderr only once.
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
      // Waiting for call i+1 before the next submit keeps each lesson a separate write instead of
      // a coalesced one.
      ASSERT_TRUE(waitUntil([&] { return calls.load() > i; }));
    }
    writer.finish();
    EXPECT_EQ(writer.failed(), 3u);
  }
  // Stderr is read only after the writer's scope ends, so anything it prints while being destroyed
  // is included.
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("/nowhere/s.ocrelis (disk full)"), std::string::npos) << err;
  // Equal first and last positions mean "disk full" appears exactly once across three failures.
  EXPECT_EQ(err.find("disk full"), err.rfind("disk full")) << err;
}

// The second lesson waits behind a stalled first write, and abandon must discard it rather than
// write it.
TEST(SessionWriter, AbandonDropsWhatWaits) {
  QTemporaryDir dir;
  const fs::path target = fs::path(dir.path().toStdString()) / "s.ocrelis";
  std::atomic<bool> go{false};
  std::atomic<int> calls{0};
  session::SessionWriter writer(target, [&](const fs::path& p, std::string_view b, std::string* r) {
    ++calls;
    while (!go.load()) std::this_thread::sleep_for(1ms);
    return platform::writeFileDurably(p, b, r);
  });
  writer.submit(session::Lesson{});
  ASSERT_TRUE(waitUntil([&] { return calls.load() > 0; }));
  writer.submit(fullLesson());
  // abandon runs on the test thread, so the stalled write is released from another thread 20 ms
  // later.
  std::thread release([&] {
    std::this_thread::sleep_for(20ms);
    go = true;
  });
  writer.abandon();
  release.join();
  // Only the first lesson reached the write function, and it was counted as written.
  EXPECT_EQ(calls.load(), 1);
  EXPECT_EQ(writer.written(), 1u);
}

// A share that stops answering in the middle of a flush: the end waits a bounded time, then
// leaves without the writer's thread; what was written before is there whole.
TEST(SessionWriter, AnEndOnAHungShareLeavesWithoutTheWriteUnderWay) {
  QTemporaryDir dir;
  const fs::path target = fs::path(dir.path().toStdString()) / "s.ocrelis";
  // Shared with the thread, which outlives the writer.
  auto hung = std::make_shared<std::atomic<bool>>(true);
  // The call counter is shared for the same reason as hung: the lambda keeps a copy that the stuck
  // thread still uses.
  auto calls = std::make_shared<std::atomic<int>>(0);
  const session::Lesson first = fullLesson();
  {
    session::SessionWriter writer(
        target, [hung, calls](const fs::path& p, std::string_view b, std::string* r) {
          // The first call writes for real. Every later call spins until hung is cleared and then
          // reports failure.
          if (++*calls == 1) return platform::writeFileDurably(p, b, r);
          while (hung->load()) std::this_thread::sleep_for(1ms);
          return false;
        });
    writer.submit(first);
    // Waiting on written rather than calls ensures the first lesson is on disk before the hanging
    // write starts.
    ASSERT_TRUE(waitUntil([&] { return writer.written() > 0; }));
    writer.submit(session::Lesson{});
    ASSERT_TRUE(waitUntil([&] { return calls->load() >= 2; }));
    // False means the 50 ms ran out while the second write was still hanging.
    EXPECT_FALSE(writer.finishWithin(50ms));
  }  // its destructor does not wait either
  // The file still decodes to the first lesson, so the hung write left no partial file behind.
  const auto read = session::decodeLesson(fileBytes(target));
  ASSERT_TRUE(read.lesson) << read.reason;
  EXPECT_EQ(*read.lesson, first);
  *hung = false;  // the thread let go ends by itself
  ASSERT_TRUE(waitUntil([&] { return calls->load() >= 2; }));
}

// failing and lastFailure keep the reason given by the write function until a later write
// succeeds.
TEST(SessionWriter, AFailureIsKeptForTheTeacherUntilAWriteSucceeds) {
  QTemporaryDir dir;
  const fs::path target = fs::path(dir.path().toStdString()) / "s.ocrelis";
  std::atomic<bool> full{true};
  session::SessionWriter writer(target, [&](const fs::path& p, std::string_view b, std::string* r) {
    if (full.load()) {
      *r = "writing the temporary file: No space left on device";
      return false;
    }
    return platform::writeFileDurably(p, b, r);
  });
  // Stderr is captured only to keep the failure message out of the test output; the capture is
  // discarded at the end.
  testing::internal::CaptureStderr();
  writer.submit(session::Lesson{});
  ASSERT_TRUE(waitUntil([&] { return writer.failed() > 0; }));
  EXPECT_TRUE(writer.failing());
  EXPECT_EQ(writer.lastFailure(), "writing the temporary file: No space left on device");
  full = false;
  writer.submit(session::Lesson{});
  ASSERT_TRUE(waitUntil([&] { return writer.written() > 0; }));
  EXPECT_FALSE(writer.failing());
  writer.finish();
  testing::internal::GetCapturedStderr();
}

// Nothing is submitted and the write function is empty; the third argument pairs a 5 ms duration
// with a callback, which must run at least three times while the writer only waits.
TEST(SessionWriter, BeatsItsHeartbeatWhileItWaits) {
  std::atomic<int> beats{0};
  session::SessionWriter writer("/nowhere/s.ocrelis", {}, {5ms, [&] { ++beats; }});
  ASSERT_TRUE(waitUntil([&] { return beats.load() >= 3; }));
  writer.finish();
  SUCCEED();
}

}  // namespace
}  // namespace ocrelis::test
