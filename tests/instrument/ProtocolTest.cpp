/*
 * Checks the protocol functions parseDecimal, sendCommand, readReplyNumbers and awaitByte. They
 * run against ScriptedPort, which plays back fed bytes, records writes and can fail, disconnect or
 * be interrupted on demand. They also run against FloodPort, a BufferedPort whose input never runs
 * out. Most tests are tables that give each input with the expected numbers, status and a piece of
 * the error message. Where the device must answer later, a second thread waits until the reader is
 * blocked before feeding, which fixes the order of the read and the arrival.
 */
#include <gtest/gtest.h>

#include <thread>

#include "instrument/Protocol.h"
#include "platform/BufferedPort.h"
#include "support/ScriptedPort.h"

namespace ocrelis::instrument {
namespace {

using namespace std::chrono_literals;
using platform::PortStatus;
using test::ScriptedPort;

// Time limit for cases expected to fail. It is kept short because silent inputs use it up in full.
constexpr auto kShort = 30ms;

class ProtocolTest : public ::testing::Test {
 protected:
  // Every fixture test starts on an open port, so a failure comes from the fed bytes or an
  // injected fault.
  void SetUp() override {
    m_port.allowDevice("/dev/ttyUSB0");
    ASSERT_TRUE(m_port.open("/dev/ttyUSB0"));
  }
  ScriptedPort m_port;
};

TEST(ParseDecimal, AcceptsPlainDecimalNumbersOnly) {
  struct Case {
    const char* field;
    std::optional<double> value;
  };
  // Only plain decimal text passes: an optional sign, digits, a fraction and an exponent. Blanks,
  // a comma, hex, nan, infinity, non-ASCII digits and a value too large for a double such as 1e999
  // all give nullopt.
  const Case cases[] = {
      {"0", 0.0},          {"123", 123.0}, {"-5", -5.0}, {"+7", 7.0},     {"1.5", 1.5},
      {"-0.25", -0.25},    {"1.", 1.0},    {".5", 0.5},  {"1e3", 1000.0}, {"1E-3", 0.001},
      {"-2.5e+2", -250.0}, {"007", 7.0},   {"", {}},     {"+", {}},       {"-", {}},
      {".", {}},           {"nan", {}},    {"NaN", {}},  {"inf", {}},     {"-inf", {}},
      {"infinity", {}},    {"0x1A", {}},   {"1,5", {}},  {"12abc", {}},   {"1e", {}},
      {"1e+", {}},         {"e5", {}},     {" 1", {}},   {"1 ", {}},      {"1..2", {}},
      {"1e3.5", {}},       {"--1", {}},    {"+-1", {}},  {"1e999", {}},   {"1_000", {}},
      {"\xD9\xA1", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseDecimal(c.field), c.value) << '"' << c.field << '"';
  }
}

TEST_F(ProtocolTest, SendCommandWritesTheCommandWithNoTerminator) {
  ExchangeError error;
  EXPECT_TRUE(sendCommand(m_port, "spectre", &error));
  EXPECT_TRUE(sendCommand(m_port, "480 nm"));
  // The two commands come out joined, which shows nothing is appended to either.
  EXPECT_EQ(m_port.written(), "spectre480 nm");
}

TEST_F(ProtocolTest, SendCommandGivesTheWriteTenSeconds) {
  EXPECT_TRUE(sendCommand(m_port, "blanc"));
  EXPECT_EQ(m_port.lastWriteTimeout(), 10s);
}

TEST_F(ProtocolTest, SendCommandReportsAFailedOrTimedOutWrite) {
  // Each injected failure comes back unchanged in error.status, and the message names the command
  // that failed.
  for (const PortStatus status :
       {PortStatus::Disconnected, PortStatus::Timeout, PortStatus::Error}) {
    m_port.failWrites(status);
    ExchangeError error;
    EXPECT_FALSE(sendCommand(m_port, "blanc", &error)) << toString(status);
    EXPECT_EQ(error.status, status);
    EXPECT_NE(error.message.find("blanc"), std::string::npos) << error.message;
  }
}

TEST_F(ProtocolTest, ReadReplyNumbersTakesTheFirstFieldsOfTheLastLineWaiting) {
  struct Case {
    const char* name;
    std::string input;
    std::size_t count;
    std::vector<double> numbers;
  };
  // A carriage return counts as white space, and -0.5e3 stays -500 with no scaling. When two lines
  // are waiting, the older one is dropped. Every case also expects the buffer to be empty
  // afterwards, so the whole last line is consumed.
  const Case cases[] = {
      {"one number", "1234\n", 1, {1234}},
      {"extra fields ignored", "12 34 56\n", 2, {12, 34}},
      {"carriage return is white space", "12\t34\r\n", 2, {12, 34}},
      {"no division by 1000", "-0.5e3 7\n", 1, {-500}},
      {"several lines waiting: the last", "1 2\n3 4\n", 2, {3, 4}},
      {"a non-number after the fields used", "12 abc\n", 1, {12}},
      {"leading blanks", "   8 9\n", 2, {8, 9}},
      {"eight wavelengths", "1 2 3 4 5 6 7 8\n", 8, {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    ScriptedPort port;
    port.allowDevice("p");
    ASSERT_TRUE(port.open("p"));
    port.feed(c.input);
    ExchangeError error;
    const auto numbers = readReplyNumbers(port, c.count, &error, 1s);
    ASSERT_TRUE(numbers.has_value()) << c.name << ": " << error.message;
    EXPECT_EQ(*numbers, c.numbers) << c.name;
    EXPECT_EQ(port.bytesAvailable(), 0u) << c.name;
  }
}

TEST_F(ProtocolTest, ReadReplyNumbersFailsOnABadOrShortLine) {
  struct Case {
    const char* name;
    std::string input;
    std::size_t count;
    PortStatus status;
    const char* messagePart;
  };
  // A line ten bytes past kMaxReplyLine, used with and without a line feed, so the length limit is
  // hit either way.
  const std::string tooLong(kMaxReplyLine + 10, '1');
  // Bad content gives PortStatus::Error; the lack of a usable line gives Timeout, and a blank last
  // line counts as no line. 1e308 and -10000.5 parse but are refused as beyond range. A byte from
  // 0x80 up fails even in a field that was not asked for, or in an older line that would be
  // dropped, so the whole waiting input is checked.
  const Case cases[] = {
      {"a non-number among the fields", "12 abc\n", 2, PortStatus::Error, "abc"},
      {"too few fields", "12\n", 2, PortStatus::Error, "1 fields, 2 expected"},
      {"decimal comma", "1,5\n", 1, PortStatus::Error, "1,5"},
      {"nan", "nan\n", 1, PortStatus::Error, "nan"},
      // An absorbance of 10^305: no instrument reports it.
      {"beyond what the instrument sends", "1e308\n", 1, PortStatus::Error, "beyond"},
      {"just beyond, negative", "0 -10000.5\n", 2, PortStatus::Error, "-10000.5"},
      {"trailing letters", "12abc\n", 1, PortStatus::Error, "12abc"},
      {"over-long line", tooLong + "\n", 1, PortStatus::Error, "reply line too long"},
      {"over-long without line feed", tooLong, 1, PortStatus::Error, "reply line too long"},
      {"silence", "", 1, PortStatus::Timeout, "no reply line"},
      {"a line never ended", "12 3", 1, PortStatus::Timeout, "timed out"},
      {"only a blank line", "\r\n", 1, PortStatus::Timeout, "no reply line"},
      {"the last line blank", "1 2\n\n", 1, PortStatus::Timeout, "no reply line"},
      {"a byte from 0x80 up in a field", "12\xFF\n", 1, PortStatus::Error, "0xFF"},
      {"a byte from 0x80 up in an ignored field", "12 \xC3\xA9\n", 1, PortStatus::Error, "0xC3"},
      {"a byte from 0x80 up in an older line", "\x80\n12\n", 1, PortStatus::Error, "0x80"},
  };
  for (const Case& c : cases) {
    ScriptedPort port;
    port.allowDevice("p");
    ASSERT_TRUE(port.open("p"));
    port.feed(c.input);
    ExchangeError error;
    EXPECT_FALSE(readReplyNumbers(port, c.count, &error, kShort).has_value()) << c.name;
    EXPECT_EQ(error.status, c.status) << c.name;
    EXPECT_NE(error.message.find(c.messagePart), std::string::npos)
        << c.name << ": " << error.message;
  }
}

TEST_F(ProtocolTest, ReadReplyNumbersGoesBackToWaitingAfterABlankLine) {
  m_port.feed("\r\n");
  // The number line arrives only after the reader has taken the blank line and blocked again,
  // which shows a blank line does not end the read.
  std::thread device([&] {
    // The blank line has been read alone once the reader blocks again.
    ASSERT_TRUE(m_port.waitForBlockedReader(5s));
    m_port.feed("250 300\r\n");
  });
  ExchangeError error;
  const auto numbers = readReplyNumbers(m_port, 2, &error, 5s);
  device.join();
  ASSERT_TRUE(numbers.has_value()) << error.message;
  EXPECT_EQ(*numbers, (std::vector<double>{250, 300}));
}

// A lost port is reported as Disconnected, not as a timeout, even with the short limit.
TEST_F(ProtocolTest, ReadReplyNumbersReportsALostPort) {
  m_port.disconnect();
  ExchangeError error;
  EXPECT_FALSE(readReplyNumbers(m_port, 1, &error, kShort).has_value());
  EXPECT_EQ(error.status, PortStatus::Disconnected);
}

TEST_F(ProtocolTest, AwaitByteDropsOtherAsciiBytesUntilAnAcceptedOne) {
  struct Case {
    const char* name;
    std::string input;
    std::string_view accepted;
    char expected;
    std::size_t left;
  };
  // "left" counts bytes still buffered. After "xAB" the B remains, so awaitByte takes one byte at
  // a time and stops at the first accepted one. Lower-case letters are dropped, not matched.
  const Case cases[] = {
      {"at once", "A", "AB", 'A', 0},
      {"after a text line", "hello\r\nB", "AB", 'B', 0},
      {"after control bytes", std::string("\0\x01\x7f", 3) + "A", "AB", 'A', 0},
      {"only the first accepted one is taken", "xAB", "AB", 'A', 1},
      {"lower case is not the byte", "abA", "A", 'A', 0},
  };
  for (const Case& c : cases) {
    ScriptedPort port;
    port.allowDevice("p");
    ASSERT_TRUE(port.open("p"));
    port.feed(c.input);
    ExchangeError error;
    EXPECT_EQ(awaitByte(port, c.accepted, &error, 1s), std::optional<char>(c.expected))
        << c.name << ": " << error.message;
    EXPECT_EQ(port.bytesAvailable(), c.left) << c.name;
  }
}

TEST_F(ProtocolTest, AwaitByteFailsOnAByteThatIsNotAscii) {
  // The first entry is two adjacent literals joined into one string, so its accepted A comes only
  // after the 0xFF byte, which ends the wait first.
  for (const char* input : {"ab\xFF"
                            "A",
                            "\x80", "\xC3\xA9"}) {
    ScriptedPort port;
    port.allowDevice("p");
    ASSERT_TRUE(port.open("p"));
    port.feed(input);
    ExchangeError error;
    EXPECT_FALSE(awaitByte(port, "AB", &error, 1s).has_value()) << input;
    EXPECT_EQ(error.status, PortStatus::Error);
    EXPECT_NE(error.message.find("0x"), std::string::npos) << error.message;
  }
}

// With kShort the silent port times out. With nullopt there is no limit, so the second call waits
// until the thread feeds the A.
TEST_F(ProtocolTest, AwaitByteTimesOutOnlyWhenGivenALimit) {
  ExchangeError error;
  EXPECT_FALSE(awaitByte(m_port, "A", &error, kShort).has_value());
  EXPECT_EQ(error.status, PortStatus::Timeout);

  std::thread device([&] {
    ASSERT_TRUE(m_port.waitForBlockedReader(5s));
    m_port.feed("A");
  });
  EXPECT_EQ(awaitByte(m_port, "A", &error, std::nullopt), std::optional<char>('A'));
  device.join();
}

// With no limit, only interrupt() ends the wait, and the result is PortStatus::Interrupted.
TEST_F(ProtocolTest, AwaitByteWithoutLimitIsReleasedByInterrupt) {
  std::thread stopper([&] {
    ASSERT_TRUE(m_port.waitForBlockedReader(5s));
    m_port.interrupt();
  });
  ExchangeError error;
  EXPECT_FALSE(awaitByte(m_port, "AB", &error, std::nullopt).has_value());
  stopper.join();
  EXPECT_EQ(error.status, PortStatus::Interrupted);
}

// A device that is never silent: every fill hands over `chunk` at once, and its clock moves
// 1 ms a fill. It gives up after a great many fills, so a reader that ignores its time limit
// ends all the same, having taken far too many.
class FloodPort final : public platform::BufferedPort {
 public:
  explicit FloodPort(std::string chunk) : m_chunk(std::move(chunk)) {}
  // Number of fill calls so far. The failure message prints it to show how far a reader overran.
  std::size_t fills = 0;
  // The clock's origin is a default time_point, equal to m_now's start value, so now() - start()
  // is the port time the reads used.
  Clock::time_point start() const { return {}; }

  bool open(const std::string&) override { return true; }
  bool isOpen() const override { return true; }
  void close() override {}
  PortStatus write(std::string_view, std::chrono::milliseconds) override { return PortStatus::Ok; }
  std::size_t bytesAvailable() override { return m_buffer.size() + 1; }  // more always waits
  void interrupt() override {}
  Clock::time_point now() const override { return m_now; }

 protected:
  PortStatus precheck() override { return PortStatus::Ok; }
  // Each fill appends one chunk and moves the clock 1 ms. After 100'000 fills it fails with
  // Timeout, about 100 s of port time, so a reader that ignores its limit still ends.
  PortStatus fill(Clock::time_point) override {
    if (fills == 100'000) return fail(PortStatus::Timeout, "the flood ended");
    ++fills;
    m_now += 1ms;
    m_buffer += m_chunk;
    return PortStatus::Ok;
  }

 private:
  std::string m_chunk;
  Clock::time_point m_now{};
};

TEST(ProtocolFlood, TheTimeLimitHoldsWhateverKeepsArriving) {
  struct Case {
    const char* what;
    const char* chunk;
    bool awaitsAByte;
  };
  // Each chunk keeps the reader busy without giving it a result: lines that are always superseded,
  // blank lines, a line that never ends, or bytes that are never A.
  const Case cases[] = {
      {"reply lines that always wait", "1 2\n", false},
      {"empty lines", "\n", false},
      {"a line without end", "xxxxxxxx", false},
      {"bytes that are never the one awaited", "xyz", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FloodPort port(c.chunk);
    ExchangeError error;
    if (c.awaitsAByte) {
      EXPECT_FALSE(awaitByte(port, "A", &error, 100ms));
    } else {
      EXPECT_FALSE(readReplyNumbers(port, 1, &error, 100ms));
    }
    EXPECT_EQ(error.status, PortStatus::Timeout) << error.message;
    // At 1 ms a fill, a reader that checks its 100 ms limit stops within 101 ms. One that does not
    // runs to the 100'000-fill stop and fails here.
    EXPECT_LE(port.now() - port.start(), 101ms) << port.fills << " fills";
  }
}
}  // namespace
}  // namespace ocrelis::instrument
