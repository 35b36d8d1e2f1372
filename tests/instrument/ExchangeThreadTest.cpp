// The exchange worker on its own, with threads for real: what the TSan build checks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "instrument/ExchangeThread.h"
#include "instrument/Protocol.h"
#include "support/ScriptedPort.h"
#include "support/WaitUntil.h"

namespace ocrelis::test {
namespace {

using namespace std::chrono_literals;
using instrument::ExchangeThread;

// What the GUI thread would receive, filled by the worker's post.
struct Inbox {
  std::mutex mutex;
  std::vector<ExchangeThread::Reply> replies;
  std::thread::id postedFrom;
  void take(ExchangeThread::Reply reply) {
    std::lock_guard lock(mutex);
    replies.push_back(std::move(reply));
    postedFrom = std::this_thread::get_id();
  }
  std::size_t count() {
    std::lock_guard lock(mutex);
    return replies.size();
  }
};

ExchangeThread::Reply absorbanceExchange(platform::InstrumentPort& port) {
  instrument::ExchangeError error;
  if (!instrument::sendCommand(port, "absorbance", &error)) return error;
  if (auto numbers = instrument::readReplyNumbers(port, 1, &error)) return *numbers;
  return error;
}

class ExchangeThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_port.allowDevice("scripted");
    ASSERT_TRUE(m_port.open("scripted"));
  }
  bool start() {
    return m_thread.start(m_port, absorbanceExchange,
                          [this](ExchangeThread::Reply r) { m_inbox.take(std::move(r)); });
  }
  ScriptedPort m_port;
  Inbox m_inbox;
  ExchangeThread m_thread;
};

TEST_F(ExchangeThreadTest, TheReplyIsPostedOnceFromTheWorkerWhileTheCallerGoesOn) {
  ASSERT_TRUE(start());
  // The caller is not held: the worker is still waiting for the reply.
  ASSERT_TRUE(m_port.waitForBlockedReader(5s));
  EXPECT_EQ(m_inbox.count(), 0u);
  m_port.feed("523\r\n");
  ASSERT_TRUE(waitUntil([&] { return m_inbox.count() == 1; }));
  m_thread.join();
  EXPECT_EQ(m_port.written(), "absorbance");
  ASSERT_TRUE(m_inbox.replies[0]);
  EXPECT_EQ(*m_inbox.replies[0], std::vector<double>{523});
  EXPECT_NE(m_inbox.postedFrom, std::this_thread::get_id());
}

TEST_F(ExchangeThreadTest, ExchangesFollowOneAnotherAndAFailureIsPostedToo) {
  for (const char* reply : {"100\n", "nope\n", "200\n"}) {
    m_port.feed(reply);
    const std::size_t before = m_inbox.count();
    ASSERT_TRUE(start());
    ASSERT_TRUE(waitUntil([&] { return m_inbox.count() == before + 1; })) << reply;
    m_thread.join();
  }
  ASSERT_EQ(m_inbox.replies.size(), 3u);
  EXPECT_TRUE(m_inbox.replies[0]);
  ASSERT_FALSE(m_inbox.replies[1]);
  // The failure carries the protocol's reason across the thread.
  EXPECT_FALSE(m_inbox.replies[1].error().message.empty());
  EXPECT_TRUE(m_inbox.replies[2]);
}

TEST_F(ExchangeThreadTest, AbandonReleasesABlockedWaitAtOnceAndPostsNothing) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(m_port.waitForBlockedReader(5s));
  const auto before = std::chrono::steady_clock::now();
  m_thread.abandon();
  EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
  EXPECT_EQ(m_inbox.count(), 0u);
  // Nothing starts after the end, and a second abandon is harmless.
  EXPECT_FALSE(start());
  m_thread.abandon();
}

TEST_F(ExchangeThreadTest, AbandonFromAnotherThreadWhileTheReplyArrivesIsSafe) {
  // The reply and the end race: either the reply is posted before the end or nothing is.
  for (int i = 0; i < 50; ++i) {
    ScriptedPort port;
    port.allowDevice("scripted");
    ASSERT_TRUE(port.open("scripted"));
    Inbox inbox;
    ExchangeThread thread;
    ASSERT_TRUE(thread.start(port, absorbanceExchange,
                             [&](ExchangeThread::Reply r) { inbox.take(std::move(r)); }));
    std::thread feeder([&] { port.feed("42\n"); });
    thread.abandon();
    feeder.join();
    EXPECT_LE(inbox.count(), 1u);
  }
}

}  // namespace
}  // namespace ocrelis::test
