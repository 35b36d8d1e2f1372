// The application's own protocol code against the virtual instrument: what the firmware
// sends must read as the application expects, and each injected fault must read as a failure.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "instrument/InstrumentModel.h"
#include "instrument/Protocol.h"
#include "simulator/VirtualInstrument.h"
#include "simulator/VirtualInstrumentPort.h"

namespace ocrelis::simulator {
namespace {

using namespace std::chrono_literals;
using platform::PortStatus;

// The instrument is held by shared_ptr so the test can still set its content and inject faults
// after giving it to the port.
struct Bench {
  std::shared_ptr<VirtualInstrument> instrument;
  std::unique_ptr<VirtualInstrumentPort> port;
};

// Instant timing and seed 9 make replies immediate and repeatable. EXPECT_TRUE is used on open,
// since gtest's ASSERT macros need a function returning void.
Bench openBench(char model) {
  VirtualInstrument::Config config;
  config.modelByte = model;
  config.timing = FirmwareTiming::instant();
  config.seed = 9;
  Bench bench{std::make_shared<VirtualInstrument>(config), nullptr};
  bench.port = std::make_unique<VirtualInstrumentPort>(bench.instrument);
  EXPECT_TRUE(bench.port->open(std::string(VirtualInstrument::kDeviceName)));
  return bench;
}

TEST(ProtocolWithVirtualInstrument, ZeroSpectrumAndAbsorbanceReadAsTheApplicationExpects) {
  for (const char modelByte : {'A', 'B'}) {
    auto bench = openBench(modelByte);
    auto& port = *bench.port;
    // The first byte must be one of the two model bytes. The application's model for it must list
    // the same wavelengths as the simulator's.
    const auto byte = instrument::awaitByte(port, "AB");
    ASSERT_TRUE(byte.has_value());
    const auto model = instrument::modelForByte(*byte);
    ASSERT_TRUE(model.has_value());
    EXPECT_EQ(model->wavelengths, bench.instrument->model().wavelengths());

    ASSERT_TRUE(instrument::sendCommand(port, "blanc"));
    EXPECT_EQ(instrument::awaitByte(port, "A"), 'A');

    bench.instrument->setContent(CuvetteContent::standardNumber(7));
    ASSERT_TRUE(instrument::sendCommand(port, "spectre"));
    // A spectrum must parse as exactly as many numbers as the model has wavelengths.
    const auto spectrum = instrument::readReplyNumbers(port, model->wavelengths.size());
    ASSERT_TRUE(spectrum.has_value());

    // The label takes the form "650 nm", built from the last wavelength, and selects that channel
    // before the absorbance read.
    const std::string label = std::to_string(model->wavelengths.back()) + " nm";
    ASSERT_TRUE(instrument::sendCommand(port, label));
    ASSERT_TRUE(instrument::sendCommand(port, "absorbance"));
    const auto absorbance = instrument::readReplyNumbers(port, 1);
    ASSERT_TRUE(absorbance.has_value());
    // The last channel of either model sees the blue dye's red band strongly.
    EXPECT_NEAR(absorbance->front(), spectrum->back(), 20.0);
    EXPECT_GT(absorbance->front(), 100.0);
  }
}

struct FaultCase {
  const char* name;
  std::function<void(VirtualInstrument&)> inject;  // before the command is sent
  const char* command;
  std::function<void(VirtualInstrument&)> afterSending;
  PortStatus expectedStatus;  // of the error the protocol reports
};

class InjectedFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(InjectedFault, ReadsAsAFailure) {
  const auto& c = GetParam();
  auto bench = openBench('A');
  auto& port = *bench.port;
  // The model byte is read before any fault is injected, so the fault hits the reply to the
  // command and not the boot byte.
  ASSERT_TRUE(instrument::awaitByte(port, "AB").has_value());
  c.inject(*bench.instrument);
  ASSERT_TRUE(instrument::sendCommand(port, c.command));
  if (c.afterSending) c.afterSending(*bench.instrument);
  instrument::ExchangeError error;
  if (std::string(c.command) == "blanc") {
    EXPECT_FALSE(instrument::awaitByte(port, "A", &error, 200ms).has_value());
  } else {
    // A model-A spectrum is read as 8 numbers; every other command as one. Each read gives up
    // after 200 ms.
    const std::size_t count = std::string(c.command) == "spectre" ? 8 : 1;
    EXPECT_FALSE(instrument::readReplyNumbers(port, count, &error, 200ms).has_value());
  }
  // The protocol must report the expected kind of failure, and its message is printed when it does
  // not.
  EXPECT_EQ(error.status, c.expectedStatus) << error.message;
}

// An FF byte before the acknowledgement is an Error, not skipped noise. A dropped reply runs into
// the 200 ms wait and ends as Timeout. Unplugging after the command is sent must read as
// Disconnected.
INSTANTIATE_TEST_SUITE_P(
    Faults, InjectedFault,
    ::testing::Values(FaultCase{"NonNumericField",
                                [](VirtualInstrument& i) { i.corruptNextReply(); },
                                "absorbance",
                                {},
                                PortStatus::Error},
                      FaultCase{"ShortSpectrum",
                                [](VirtualInstrument& i) { i.shortenNextSpectrum(); },
                                "spectre",
                                {},
                                PortStatus::Error},
                      FaultCase{"ByteFFBeforeTheAcknowledgement",
                                [](VirtualInstrument& i) { i.sendRawByte(0xFF); },
                                "blanc",
                                {},
                                PortStatus::Error},
                      FaultCase{"SilentInstrument",
                                [](VirtualInstrument& i) { i.dropNextReply(); },
                                "absorbance",
                                {},
                                PortStatus::Timeout},
                      FaultCase{"UnpluggedDuringTheExchange",
                                [](VirtualInstrument& i) {
                                  auto timing = FirmwareTiming::instant();
                                  // An hour-long absorbance keeps the reply from arriving within
                                  // the wait, so the unplug is the only event the read can see.
                                  timing.absorbance = std::chrono::hours(1);
                                  i.setTiming(timing);
                                },
                                "absorbance", [](VirtualInstrument& i) { i.unplug(); },
                                PortStatus::Disconnected}),
    [](const ::testing::TestParamInfo<FaultCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace ocrelis::simulator
