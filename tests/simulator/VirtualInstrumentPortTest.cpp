/*
 * Tests the in-process VirtualInstrumentPort and VirtualPortLister against a VirtualInstrument
 * they share through a shared_ptr, so bench actions on the instrument (unplug, plug, setContent,
 * sendRawByte) reach the open link. Most tests build an instrument with instant firmware timing,
 * open a port on kDevice and first read the model byte that the instrument sends when the port
 * opens. Blocking behaviour is checked by starting a readLine on another thread behind a
 * measurement that never finishes, then releasing it by unplugging the instrument or interrupting
 * the port. The statuses checked are Ok, Timeout, Error, Disconnected and Interrupted, and some of
 * them stay on a link once reached.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "simulator/VirtualInstrument.h"
#include "simulator/VirtualInstrumentPort.h"
#include "simulator/VirtualPortLister.h"

namespace ocrelis::simulator {
namespace {

using namespace std::chrono_literals;
using platform::PortStatus;

// A read given this timeout has no deadline, so only an unplug or an interrupt can end it.
constexpr auto kForever = std::chrono::milliseconds::max();
// Line limit passed to readLine; the over-long-line test passes its own smaller limit of 16.
constexpr std::size_t kMaxLine = 256;
const std::string kDevice(VirtualInstrument::kDeviceName);

std::shared_ptr<VirtualInstrument> makeInstrument(
    char model = 'A', FirmwareTiming timing = FirmwareTiming::instant()) {
  VirtualInstrument::Config config;
  config.modelByte = model;
  config.timing = timing;
  config.seed = 11;
  return std::make_shared<VirtualInstrument>(config);
}

// An instrument whose measurements never finish within a test, to hold a read blocked.
FirmwareTiming endlessMeasurements() {
  // Only absorbance is made to last an hour; the model byte and the blank stay instant.
  auto timing = FirmwareTiming::instant();
  timing.absorbance = std::chrono::hours(1);
  return timing;
}

std::uint8_t readModelByte(VirtualInstrumentPort& port) {
  std::uint8_t byte = 0;
  // EXPECT rather than ASSERT: on a failed read the helper still returns 0 and the test carries
  // on.
  EXPECT_EQ(port.readByte(byte, 5s), PortStatus::Ok);
  return byte;
}

// Starts a read that blocks, and waits until it has had the time to block.
std::future<PortStatus> blockedRead(VirtualInstrumentPort& port) {
  // The absorbance request is what keeps the reader blocked, because endlessMeasurements delays
  // its reply.
  EXPECT_EQ(port.write("absorbance", 2s), PortStatus::Ok);
  // The lambda holds port by reference, and a future from std::async blocks in its destructor
  // until the task ends, so the caller must release the read (unplug or interrupt) before the
  // future goes out of scope.
  auto read = std::async(std::launch::async, [&port] {
    std::string line;
    return port.readLine(line, kForever, kMaxLine);
  });
  // Timing out after 50 ms shows that the read is really blocked rather than finished early.
  EXPECT_EQ(read.wait_for(50ms), std::future_status::timeout);
  return read;
}

TEST(VirtualInstrumentPort, SendsTheModelByteWhenOpened) {
  for (const char model : {'A', 'B'}) {
    auto instrument = makeInstrument(model);
    VirtualInstrumentPort port(instrument);
    ASSERT_TRUE(port.open(kDevice)) << port.lastError();
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(readModelByte(port), model);
    // Nothing left after the single model byte shows that opening sends that byte and no other.
    EXPECT_EQ(port.bytesAvailable(), 0u);
  }
}

TEST(VirtualInstrumentPort, ModelByteWaitsForTheBootDelay) {
  auto timing = FirmwareTiming::instant();
  timing.boot = std::chrono::hours(1);
  VirtualInstrumentPort port(makeInstrument('A', timing));
  ASSERT_TRUE(port.open(kDevice));
  std::uint8_t byte = 0;
  // With an hour-long boot the model byte is withheld: a 20 ms read times out and a 0 ms
  // waitReadable only polls.
  EXPECT_EQ(port.readByte(byte, 20ms), PortStatus::Timeout);
  EXPECT_EQ(port.waitReadable(0ms), PortStatus::Timeout);
  EXPECT_EQ(port.bytesAvailable(), 0u);
}

TEST(VirtualInstrumentPort, OpensOnlyItsOwnDeviceWhilePluggedAndFree) {
  auto instrument = makeInstrument();
  VirtualInstrumentPort port(instrument);
  // A device name other than the instrument's own is refused, and lastError must explain why.
  EXPECT_FALSE(port.open("/dev/ttyUSB0"));
  EXPECT_FALSE(port.isOpen());
  EXPECT_FALSE(port.lastError().empty());

  instrument->unplug();
  EXPECT_FALSE(port.open(kDevice));
  instrument->plug();
  ASSERT_TRUE(port.open(kDevice));

  // A second port on the same instrument is refused while the first holds the link, and succeeds
  // once it closes.
  VirtualInstrumentPort other(instrument);
  EXPECT_FALSE(other.open(kDevice)) << "the link is exclusive, like TIOCEXCL";
  port.close();
  EXPECT_TRUE(other.open(kDevice));
}

TEST(VirtualInstrumentPort, AcknowledgesTheBlankWithA) {
  VirtualInstrumentPort port(makeInstrument());
  ASSERT_TRUE(port.open(kDevice));
  readModelByte(port);
  ASSERT_EQ(port.write("blanc", 2s), PortStatus::Ok);
  std::uint8_t byte = 0;
  ASSERT_EQ(port.readByte(byte, 5s), PortStatus::Ok);
  EXPECT_EQ(byte, 'A');
}

TEST(VirtualInstrumentPort, AbsorbanceReplyIsOneLineWithAWholeNumber) {
  auto instrument = makeInstrument();
  VirtualInstrumentPort port(instrument);
  ASSERT_TRUE(port.open(kDevice));
  readModelByte(port);
  port.write("blanc", 2s);
  std::uint8_t ack = 0;
  port.readByte(ack, 5s);
  // The cuvette content is set only after the blank, so the absorbance is measured against it.
  instrument->setContent(CuvetteContent::standardNumber(6));
  // Two commands written together with no separator between them; one reply line is expected.
  port.write("630 nmabsorbance", 2s);
  std::string line;
  ASSERT_EQ(port.readLine(line, 5s, kMaxLine), PortStatus::Ok);
  ASSERT_GE(line.size(), 3u);
  EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
  std::size_t used = 0;
  // std::stol reports how many characters it used; used equal to size minus 2 means the line is
  // the number followed only by "\r\n".
  const long value = std::stol(line, &used);
  EXPECT_EQ(used, line.size() - 2);
  EXPECT_GT(value, 700);
  EXPECT_LT(value, 1100);
}

TEST(VirtualInstrumentPort, RawByteArrivesAtOnce) {
  auto instrument = makeInstrument();
  VirtualInstrumentPort port(instrument);
  ASSERT_TRUE(port.open(kDevice));
  readModelByte(port);
  instrument->sendRawByte(0xFF);
  std::uint8_t byte = 0;
  ASSERT_EQ(port.readByte(byte, 5s), PortStatus::Ok);
  EXPECT_EQ(byte, 0xFF);
}

TEST(VirtualInstrumentPort, LineLongerThanTheLimitIsAnError) {
  auto instrument = makeInstrument();
  VirtualInstrumentPort port(instrument);
  ASSERT_TRUE(port.open(kDevice));
  readModelByte(port);
  // Forty digits and no newline; with a limit of 16, readLine must fail with Error instead of
  // waiting out its 1 s timeout.
  for (int i = 0; i < 40; ++i) instrument->sendRawByte('7');
  std::string line;
  EXPECT_EQ(port.readLine(line, 1s, 16), PortStatus::Error);
}

TEST(VirtualInstrumentPort, UnplugReleasesABlockedReadWithDisconnected) {
  auto instrument = makeInstrument('A', endlessMeasurements());
  VirtualInstrumentPort port(instrument);
  VirtualPortLister lister(instrument);
  ASSERT_TRUE(port.open(kDevice));
  readModelByte(port);
  auto read = blockedRead(port);

  instrument->unplug();
  ASSERT_EQ(read.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(read.get(), PortStatus::Disconnected);

  // Sticky on this link, and the port can be neither listed nor opened while unplugged.
  std::uint8_t byte = 0;
  // The 0 ms read, the write and the wait all return Disconnected at once instead of Timeout or
  // Ok.
  EXPECT_EQ(port.readByte(byte, 0ms), PortStatus::Disconnected);
  EXPECT_EQ(port.write("blanc", 2s), PortStatus::Disconnected);
  EXPECT_EQ(port.waitReadable(10ms), PortStatus::Disconnected);
  EXPECT_TRUE(port.isOpen()) << "like a file descriptor, until close()";
  EXPECT_TRUE(lister.list().empty());
  EXPECT_FALSE(port.open(kDevice));

  // Plugging in again gives a new link; the old one stays dead.
  instrument->plug();
  ASSERT_EQ(lister.list().size(), 1u);
  // Opening the same port object again after the plug gives a fresh link, which sends the model
  // byte again.
  ASSERT_TRUE(port.open(kDevice));
  EXPECT_EQ(readModelByte(port), 'A');
}

TEST(VirtualInstrumentPort, OldLinkStaysDeadWhenPluggedBackIn) {
  auto instrument = makeInstrument();
  VirtualInstrumentPort port(instrument);
  ASSERT_TRUE(port.open(kDevice));
  instrument->unplug();
  instrument->plug();
  // The link opened before the unplug still answers Disconnected although the instrument is
  // plugged again.
  EXPECT_EQ(port.write("blanc", 2s), PortStatus::Disconnected);
  VirtualInstrumentPort fresh(instrument);
  EXPECT_TRUE(fresh.open(kDevice));
}

TEST(VirtualInstrumentPort, InterruptReleasesABlockedReadAndStaysInterrupted) {
  auto instrument = makeInstrument('A', endlessMeasurements());
  VirtualInstrumentPort port(instrument);
  ASSERT_TRUE(port.open(kDevice));
  readModelByte(port);
  auto read = blockedRead(port);

  port.interrupt();
  ASSERT_EQ(read.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(read.get(), PortStatus::Interrupted);

  // A byte is made ready, yet the unbounded read still returns Interrupted: the interrupt outranks
  // pending data.
  instrument->sendRawByte('A');
  std::uint8_t byte = 0;
  EXPECT_EQ(port.readByte(byte, kForever), PortStatus::Interrupted);
  EXPECT_EQ(port.write("blanc", 2s), PortStatus::Interrupted);
}

TEST(VirtualInstrumentPort, InterruptBeforeTheCallReturnsAtOnce) {
  VirtualInstrumentPort port(makeInstrument('A', endlessMeasurements()));
  ASSERT_TRUE(port.open(kDevice));
  port.interrupt();
  // The interrupt was set before the call, so even an unbounded wait returns at once.
  EXPECT_EQ(port.waitReadable(kForever), PortStatus::Interrupted);
}

TEST(VirtualInstrumentPort, CallsOnAClosedPortFail) {
  VirtualInstrumentPort port(makeInstrument());
  std::uint8_t byte = 0;
  // No open link: reads and writes give Error, not Timeout or Disconnected.
  EXPECT_EQ(port.readByte(byte, 0ms), PortStatus::Error);
  EXPECT_EQ(port.write("blanc", 2s), PortStatus::Error);
  EXPECT_EQ(port.bytesAvailable(), 0u);
}

TEST(VirtualInstrumentPort, BenchChangesWhileAWorkerMeasures) {
  auto instrument = makeInstrument();
  VirtualInstrumentPort port(instrument);
  ASSERT_TRUE(port.open(kDevice));
  readModelByte(port);
  // Runs 200 request and reply cycles on a worker thread while this thread changes the bench, and
  // each reply must still parse as a number; an ASSERT inside the lambda only leaves the lambda.
  std::thread worker([&port] {
    for (int i = 0; i < 200; ++i) {
      ASSERT_EQ(port.write("absorbance", 2s), PortStatus::Ok);
      std::string line;
      ASSERT_EQ(port.readLine(line, 5s, kMaxLine), PortStatus::Ok);
      ASSERT_NO_THROW((void)std::stol(line));
    }
  });
  for (int i = 0; i < 200; ++i) {
    // Even i picks the reacting mixture; odd i picks standard 1 + i % 7, for example i = 1 gives 2
    // and i = 13 gives 7.
    instrument->setContent(i % 2 == 0 ? CuvetteContent::reactingMixture()
                                      : CuvetteContent::standardNumber(1 + i % 7));
    instrument->setSolution(i % 3 == 0 ? "jaune" : "bleu");
  }
  worker.join();
}

TEST(VirtualPortLister, ListsTheArduinoPortOnlyWhilePlugged) {
  auto instrument = makeInstrument();
  VirtualPortLister lister(instrument);
  const auto ports = lister.list();
  ASSERT_EQ(ports.size(), 1u);
  EXPECT_EQ(ports[0].device, "virtuel");
  EXPECT_EQ(ports[0].description, "Arduino Uno (Ocrelis virtuel)");
  // The lister must show the instrument while it is plugged and an empty list after unplug.
  EXPECT_EQ(ports[0].hardwareId, "USB VID:PID=2341:0043 SER=OCRELIS-SIM LOCATION=virtual");
  instrument->unplug();
  EXPECT_TRUE(lister.list().empty());
  instrument->plug();
  EXPECT_EQ(lister.list().size(), 1u);
}

}  // namespace
}  // namespace ocrelis::simulator
