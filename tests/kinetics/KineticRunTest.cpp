/*
 * Drives KineticRun::acquisition_cinetique against an AnsweringPort and a ManualClock, and
 * captures everything the run reports in a Recorder. configure() installs a fresh port, starts the
 * kinetics with a delay d, an interval in seconds and a duration in minutes, and clears the run
 * flags. run() works on the test thread; runOnThread() uses a second thread when the test must act
 * mid-run. stopNow() sets the stop request and wakes the clock. TearDown also marks the run
 * abandoned and interrupts the port, so a run blocked on a reply returns before join(). The last
 * tests check the time-text functions alone.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/AppState.h"
#include "kinetics/AnsweringPort.h"
#include "kinetics/core/KineticRun.h"
#include "kinetics/core/TimeTexts.h"
#include "support/ManualClock.h"

namespace ocrelis::test {
namespace {

using kinetics::KineticRun;

// One reported point. seconds is the nominal stamp d + k·I, and minutes is the same stamp divided
// by 60.
struct Point {
  core::Absorbance absorbance;
  int seconds;
  double minutes;
};

// Everything a run hands over, as the GUI thread would see it, in order.
class Recorder final : public kinetics::RunEvents {
 public:
  void timerText(const std::string& text) override { add("text", text); }
  void point(core::Absorbance a, int seconds, double minutes) override {
    std::lock_guard lock(m_mutex);
    m_points.push_back({a, seconds, minutes});
    m_log.push_back("point");
    m_changed.notify_all();
  }
  void redraw() override { add("redraw", {}); }
  void linkLost() override { add("linkLost", {}); }
  void ended(const std::string& lastText) override { add("ended", lastText); }

  std::vector<std::string> texts() {
    std::lock_guard lock(m_mutex);
    return m_texts;
  }
  std::vector<Point> points() {
    std::lock_guard lock(m_mutex);
    return m_points;
  }
  std::vector<std::string> log() {
    std::lock_guard lock(m_mutex);
    return m_log;
  }
  std::optional<std::string> endText() {
    std::lock_guard lock(m_mutex);
    return m_end;
  }
  // Gives up after five real seconds and returns false, so a run that never reports fails the test
  // instead of hanging it.
  bool waitFor(std::function<bool()> done) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(5), done);
  }
  bool waitForText(const std::string& text) {
    // Only the latest text counts, not any earlier one.
    return waitFor([&] { return !m_texts.empty() && m_texts.back() == text; });
  }
  bool waitForPoints(std::size_t n) {
    return waitFor([&] { return m_points.size() >= n; });
  }

  // Clears everything so a table-driven test can reuse the fixture's recorder case after case.
  void reset() {
    std::lock_guard lock(m_mutex);
    m_texts.clear();
    m_points.clear();
    m_log.clear();
    m_end.reset();
  }

 private:
  void add(const std::string& kind, const std::string& text) {
    std::lock_guard lock(m_mutex);
    m_log.push_back(kind);
    if (kind == "text") m_texts.push_back(text);
    if (kind == "ended") m_end = text;
    m_changed.notify_all();
  }
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<std::string> m_texts;
  std::vector<Point> m_points;
  std::vector<std::string> m_log;
  std::optional<std::string> m_end;
};

class KineticRunTest : public ::testing::Test {
 protected:
  // Each call replaces state.port_serie, and m_port follows the latest case's port. The flags are
  // cleared because a previous case may have left them set.
  void configure(int d, int interval, int duration) {
    auto port = std::make_unique<AnsweringPort>(&clock);
    port->open("answering");
    m_port = port.get();
    state.port_serie = std::move(port);
    state.startKinetics(d, interval, duration);
    state.stop_cinetique = false;
    state.mesure_en_cours = false;
  }
  void run() {
    KineticRun(state, *state.port_serie, clock, events, abandoned).acquisition_cinetique();
  }
  void runOnThread() {
    m_thread = std::thread([this] { run(); });
  }
  void join() {
    if (m_thread.joinable()) m_thread.join();
  }
  void stopNow() {
    state.stop_cinetique = true;
    clock.wake();
  }
  // abandoned is set first so the run reports nothing more. interrupt() frees a run blocked on a
  // held reply, which join() would otherwise wait on.
  void TearDown() override {
    abandoned = true;
    stopNow();
    if (state.port_serie) state.port_serie->interrupt();
    join();
  }

  core::AppState state;
  ManualClock clock;
  Recorder events;
  std::atomic<bool> abandoned{false};
  AnsweringPort* m_port = nullptr;
  std::thread m_thread;
};

// Measurements a run makes when nobody stops it: k·I ≤ 60·D for k = 0, 1, ...
constexpr int measurementCount(int dureeMinutes, int intervalleSeconds) {
  // Worked example: D = 20, I = 10 gives 1200 / 10 + 1 = 121. D = 5, I = 35 gives 300 / 35 = 8 by
  // integer division, plus 1 makes 9, the last at 280 s.
  return 60 * dureeMinutes / intervalleSeconds + 1;
}

struct ScheduleCase {
  int d;
  int interval;
  int duration;
  int count;
  int lastStamp;
};

TEST_F(KineticRunTest,
       MakesFloorOfDurationOverIntervalPlusOneMeasurementsStampedOnTheNominalSchedule) {
  // Each stamp is d + k·I. For d = 30, I = 60 and D = 5 there are 6 points, the last at 30 + 5·60
  // = 330 s.
  const ScheduleCase cases[] = {
      {0, 10, 20, 121, 1200}, {0, 60, 5, 6, 300},    {0, 35, 5, 9, 280},
      {0, 5, 60, 721, 3600},  {0, 60, 60, 61, 3600}, {30, 60, 5, 6, 330},
  };
  for (const ScheduleCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "d=" << c.d << " I=" << c.interval << " D=" << c.duration);
    events.reset();
    configure(c.d, c.interval, c.duration);
    EXPECT_EQ(measurementCount(c.duration, c.interval), c.count);
    const double start = clock.now();
    run();
    const auto points = events.points();
    ASSERT_EQ(static_cast<int>(points.size()), c.count);
    for (int k = 0; k < c.count; ++k) {
      ASSERT_EQ(points[k].seconds, c.d + k * c.interval);
      ASSERT_DOUBLE_EQ(points[k].minutes, (c.d + k * c.interval) / 60.0);
    }
    EXPECT_EQ(points.back().seconds, c.lastStamp);
    EXPECT_EQ(m_port->commandCount(), c.count);
    // The run ends right after its last measurement, without a further interval.
    EXPECT_NEAR(clock.now() - start, c.lastStamp, 1e-3);
    // The end text counts from the end of the delay. For d = 30 and a last stamp of 330, it is
    // hmsText(300).
    EXPECT_EQ(events.endText(), kinetics::hmsText(c.lastStamp - c.d));
    EXPECT_EQ(events.log().back(), "ended");
  }
}

TEST_F(KineticRunTest, TimerCountsDownEverySecondThenShowsEveryElapsedSecondAndMeasurements) {
  // With d = 3 the countdown shows 3, 2, 1, 0 and then the measuring text. I = 5 and D = 5 give 61
  // measurements, so the loop below has 60 gaps of 5 s.
  configure(3, 5, 5);
  run();
  const auto texts = events.texts();
  std::vector<std::string> expected = {"00:00:03", "00:00:02", "00:00:01", "00:00:00",
                                       kinetics::kMeasuringText};
  // Between two measurements every whole second shows; the elapsed time starts again at 0.
  for (int k = 0; k < 60; ++k) {
    for (int s = k * 5; s <= k * 5 + 5; ++s) expected.push_back(kinetics::hmsText(s));
    expected.push_back(kinetics::kMeasuringText);
  }
  EXPECT_EQ(texts, expected);
  // 00:05:00 is 300 s, the last stamp less the 3 s delay.
  EXPECT_EQ(events.endText(), "00:05:00");
}

TEST_F(KineticRunTest, AReplySlowerThanTheIntervalIsFollowedAtOnceAndNoStampIsSkipped) {
  configure(0, 5, 5);
  // Each answer takes 12 s of clock time, longer than the 5 s interval.
  m_port->setReplyTime(12.0);
  const double start = clock.now();
  run();
  const auto points = events.points();
  // There are still 61 points, stamped on the nominal 5 s grid rather than at the time each was
  // taken.
  ASSERT_EQ(points.size(), 61u);
  for (int k = 0; k < 61; ++k) EXPECT_EQ(points[k].seconds, 5 * k);
  // Never a wait: each measurement starts as soon as the one before has its reply.
  EXPECT_EQ(clock.waits(), 0);
  // 61 answers of 12 s each make 732 s of clock time, with no waiting in it.
  EXPECT_NEAR(clock.now() - start, 61 * 12.0, 1e-6);
  // The lateness shows in the timer: the last test came 60 x 12 s after the origin.
  EXPECT_EQ(events.endText(), kinetics::hmsText(60 * 12.0));
}

TEST_F(KineticRunTest, NegativeReadingsBecomeTheExactIntegerZeroAndAZeroReadingStaysADouble) {
  configure(0, 60, 5);
  // The replies are used in order. -12 becomes the zeroed value and 0 stays a measured 0.0. 523
  // and the first field of "1500 7 8" are divided by 1000, giving 0.523 and 1.5. -0.4 behind
  // blanks is negative, so it is zeroed too.
  for (const char* reply : {"-12", "0", "523", "1500 7 8", "  -0.4\t3"}) m_port->queueReply(reply);
  run();
  const auto points = events.points();
  ASSERT_GE(points.size(), 5u);
  EXPECT_EQ(points[0].absorbance, core::Absorbance::zeroed());
  EXPECT_EQ(points[1].absorbance, core::Absorbance::measured(0.0));
  EXPECT_FALSE(points[1].absorbance.isZeroed());
  EXPECT_DOUBLE_EQ(points[2].absorbance.value(), 0.523);
  EXPECT_DOUBLE_EQ(points[3].absorbance.value(), 1.5);
  EXPECT_TRUE(points[4].absorbance.isZeroed());
}

TEST_F(KineticRunTest, StopDuringTheCountdownMakesNoPointAndKeepsTheCountdownText) {
  configure(10, 10, 5);
  // Auto-advance is off so the test steps the clock itself.
  clock.setAutoAdvance(false);
  runOnThread();
  ASSERT_TRUE(events.waitForText("00:00:10"));
  // Half a second leaves 9.5 s of countdown, which the truncating text shows as 00:00:09.
  clock.advance(0.5);
  ASSERT_TRUE(events.waitForText("00:00:09"));
  stopNow();
  join();
  EXPECT_TRUE(events.points().empty());
  EXPECT_EQ(m_port->commandCount(), 0);
  EXPECT_EQ(events.endText(), "00:00:09");
}

TEST_F(KineticRunTest, StopBetweenMeasurementsMakesNoFurtherPointAndKeepsTheElapsedText) {
  configure(0, 10, 5);
  clock.setAutoAdvance(false);
  runOnThread();
  ASSERT_TRUE(events.waitForPoints(1));
  // Ten seconds reach the second stamp. Another 3.2 s gives 13.2 s elapsed, shown as 00:00:13, and
  // that stays as the end text.
  clock.advance(10.0);
  ASSERT_TRUE(events.waitForPoints(2));
  clock.advance(3.2);
  ASSERT_TRUE(events.waitForText("00:00:13"));
  stopNow();
  join();
  EXPECT_EQ(events.points().size(), 2u);
  EXPECT_EQ(m_port->commandCount(), 2);
  EXPECT_EQ(events.endText(), "00:00:13");
}

TEST_F(KineticRunTest, StopDuringAMeasurementKeepsItsPointAndEndsOnTheTextBeforeIt) {
  struct Case {
    int d;
    int stopAt;  // the measurement whose reply is held (1 = the first)
    const char* lastText;
  };
  // The end text is the one shown before the measuring text. It is 00:00:00 for the first
  // measurement, with or without a delay, and 00:00:20 for the third, stamped at 2 × 10 s.
  for (const Case c : {Case{5, 1, "00:00:00"}, Case{0, 1, "00:00:00"}, Case{0, 3, "00:00:20"}}) {
    SCOPED_TRACE(testing::Message() << "d=" << c.d << " stop in measurement " << c.stopAt);
    events.reset();
    configure(c.d, 10, 5);
    m_port->holdRepliesFrom(c.stopAt);
    runOnThread();
    // Both waits make sure the held command has been sent and the measuring text is showing, so
    // the stop lands inside the measurement.
    ASSERT_TRUE(m_port->waitForCommands(c.stopAt));
    ASSERT_TRUE(events.waitForText(kinetics::kMeasuringText));
    stopNow();
    // Releasing the reply after the stop lets the measurement finish. Its point is kept, and no
    // further command follows.
    m_port->release();
    join();
    EXPECT_EQ(static_cast<int>(events.points().size()), c.stopAt);
    EXPECT_EQ(m_port->commandCount(), c.stopAt);
    EXPECT_EQ(events.endText(), c.lastText);
  }
}

TEST_F(KineticRunTest, AFailedExchangeSetsTheStopRequestAndRunsTheLinkLossAlone) {
  for (const bool unplug : {false, true}) {
    SCOPED_TRACE(unplug ? "port unplugged" : "reply not a number");
    events.reset();
    configure(0, 10, 5);
    // The first reply is good, so one point comes before the second exchange fails.
    m_port->queueReply("500");
    if (unplug) {
      // In the unplugged case the second reply is held, and disconnect() then wakes the blocked
      // read with Disconnected.
      m_port->holdRepliesFrom(2);
      runOnThread();
      ASSERT_TRUE(m_port->waitForCommands(2));
      m_port->disconnect();
      join();
    } else {
      m_port->queueReply("abc 12");
      run();
    }
    // The run sets the stop request itself, reports linkLost last and never reports ended, so
    // endText stays empty.
    EXPECT_TRUE(state.stop_cinetique.load());
    EXPECT_EQ(events.points().size(), 1u);
    EXPECT_EQ(m_port->commandCount(), 2);
    EXPECT_EQ(events.log().back(), "linkLost");
    EXPECT_FALSE(events.endText().has_value());
  }
}

TEST_F(KineticRunTest, TheApplicationEndReleasesAWaitForAReplyAndNothingFollows) {
  configure(0, 10, 5);
  m_port->holdRepliesFrom(2);
  runOnThread();
  ASSERT_TRUE(m_port->waitForCommands(2));
  // The log is snapshotted while the second reply is held. After abandoned is set and the port
  // interrupted, nothing may be added.
  const auto before = events.log();
  abandoned = true;
  stopNow();
  m_port->interrupt();
  join();
  EXPECT_EQ(events.log(), before);
  EXPECT_EQ(events.points().size(), 1u);
}

TEST(TimeTexts, HoursMinutesSecondsAreTruncatedNeverCarried) {
  // Values are truncated: 9.99 reads 00:00:09, 3599.9 reads 00:59:59 and never 01:00:00, and a
  // negative time reads as zero.
  const std::pair<double, const char*> cases[] = {
      {0.0, "00:00:00"},    {9.99, "00:00:09"},   {59.999, "00:00:59"},  {75.6, "00:01:15"},
      {3599.9, "00:59:59"}, {3725.7, "01:02:05"}, {36000.0, "10:00:00"}, {-0.5, "00:00:00"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(kinetics::hmsText(seconds), text) << seconds;
}

TEST(TimeTexts, HoverTextReadsMeasuredStampsExactlyAndTruncatesBetweenThem) {
  // The first value is a time in minutes, and the absorbance shows with three decimals. 75.9 s
  // lies between stamps and reads as 1 min 15 s, truncated.
  const std::tuple<double, double, const char*> cases[] = {
      {70.0 / 60.0, 0.523, "A = 0.523\nt = 1 min 10 s"},
      {130.0 / 60.0, 0.5, "A = 0.500\nt = 2 min 10 s"},
      {3590.0 / 60.0, 1.2345, "A = 1.234\nt = 59 min 50 s"},
      {0.0, 0.0, "A = 0.000\nt = 0 min 0 s"},
      // A point on the segment between 70 s and 80 s.
      {75.9 / 60.0, 0.61, "A = 0.610\nt = 1 min 15 s"},
  };
  for (const auto& [minutes, a, text] : cases)
    EXPECT_EQ(kinetics::kineticsHoverText(minutes, a), text) << minutes;
  // Every whole-second stamp of an hour-long run reads back as itself.
  for (int s = 0; s <= 3660; ++s) ASSERT_EQ(kinetics::wholeSecondsOfMinutes(s / 60.0), s);
}

}  // namespace
}  // namespace ocrelis::test
