/*
 * Tests Firmware, the simulated instrument's command handling. reset returns the model byte, and
 * receive takes raw bytes with the current time. Each returns Outputs, each holding the bytes to
 * send and the time they are due. Commands are found in the byte stream without terminators, and a
 * command split across writes is still recognized. One-shot fault switches alter or drop only the
 * next matching reply. The helpers build firmware around a photometer with seed 3 and a frozen
 * clock, then split replies into whitespace-separated fields.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "simulator/Firmware.h"
#include "simulator/SolutionCatalog.h"

namespace ocrelis::simulator {
namespace {

using namespace std::chrono_literals;
using TimePoint = Firmware::TimePoint;

// A fixed, nonzero start; due times are checked as offsets from it.
const TimePoint kStart = TimePoint{} + 1000s;

// Defaults to model A, instant timing and the bleu solution.
Firmware makeFirmware(char model = 'A', FirmwareTiming timing = FirmwareTiming::instant(),
                      const char* solution = "bleu") {
  return Firmware(
      Photometer(*InstrumentModel::fromByte(model), *findSolution(solution), 3, [] { return 0.0; }),
      timing);
}

std::string joined(const std::vector<Firmware::Output>& outputs) {
  std::string text;
  for (const auto& output : outputs) text += output.bytes;
  return text;
}

std::vector<std::string> fields(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> result;
  for (std::string field; in >> field;) result.push_back(field);
  return result;
}

// at(0) throws on a reply with no fields and stol throws when the first field is not a number; the
// corrupted-reply test relies on this.
long number(const std::string& line) { return std::stol(fields(line).at(0)); }

TEST(Firmware, SendsTheModelByteOnceItHasBooted) {
  for (const char model : {'A', 'B'}) {
    auto firmware = makeFirmware(model, FirmwareTiming::realistic());
    const auto out = firmware.reset(kStart);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].bytes, std::string(1, model));
    // Under realistic timing, the model byte is due 1000 ms after reset.
    EXPECT_EQ(out[0].due, kStart + 1000ms);
  }
}

TEST(Firmware, AcknowledgesTheBlankWithASingleAAfterItsDelay) {
  auto firmware = makeFirmware('A', FirmwareTiming::realistic());
  firmware.reset(kStart);
  const auto now = kStart + 2s;
  const auto out = firmware.receive("blanc", now);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].bytes, "A");
  // The acknowledgement is due 1500 ms after the command arrives, and the blank is recorded at
  // once.
  EXPECT_EQ(out[0].due, now + 1500ms);
  EXPECT_TRUE(firmware.hasBlank());
}

TEST(Firmware, IgnoresWhatArrivesWhileBooting) {
  auto firmware = makeFirmware('A', FirmwareTiming::realistic());
  firmware.reset(kStart);
  // 500 ms after reset the firmware is still booting, so the command is dropped and no blank is
  // taken.
  EXPECT_TRUE(firmware.receive("blanc", kStart + 500ms).empty());
  EXPECT_FALSE(firmware.hasBlank());
}

struct StreamCase {
  const char* name;
  std::vector<std::string> chunks;  // written one after the other
  std::string expectedKinds;        // per output: 'A' ack, 'L' one number, 'S' spectrum
  int expectedChannelNm;
};

class StreamRecognition : public ::testing::TestWithParam<StreamCase> {};

// Chunks are fed in order, all at kStart. A bare "A" counts as an acknowledgement; every other
// reply must end in CRLF and is an L with one field or an S with more.
TEST_P(StreamRecognition, FindsCommandsWithoutTerminators) {
  const auto& c = GetParam();
  auto firmware = makeFirmware();
  firmware.reset(kStart);
  std::vector<Firmware::Output> out;
  for (const auto& chunk : c.chunks) {
    for (auto& output : firmware.receive(chunk, kStart)) out.push_back(std::move(output));
  }
  std::string kinds;
  for (const auto& output : out) {
    if (output.bytes == "A") {
      kinds += 'A';
    } else {
      ASSERT_EQ(output.bytes.substr(output.bytes.size() - 2), "\r\n");
      kinds += fields(output.bytes).size() == 1 ? 'L' : 'S';
    }
  }
  EXPECT_EQ(kinds, c.expectedKinds);
  // Checks which channel is selected after the stream; 415 nm is what it reads when no label took
  // effect.
  EXPECT_EQ(firmware.photometer().model().channels[firmware.selectedChannel()].centreNm,
            c.expectedChannelNm);
}

// Cases to note: 450 nm exists only on model B, so model A ignores it. The digit before "445 nm"
// is skipped. "630nm" without its space selects nothing. In "specblanc" the unfinished "spec" does
// not stop "blanc" being found.
INSTANTIATE_TEST_SUITE_P(
    Streams, StreamRecognition,
    ::testing::Values(StreamCase{"LabelThenAbsorbanceBackToBack", {"630 nmabsorbance"}, "L", 630},
                      StreamCase{"GarbageThenBlank", {"xq#!blanc"}, "A", 415},
                      StreamCase{"NonAsciiThenBlank", {"\xff\x80zblanc"}, "A", 415},
                      StreamCase{"CommandSplitAcrossWrites", {"abs", "orb", "ance"}, "L", 415},
                      StreamCase{"ThreeCommandsInOneWrite", {"blancspectreabsorbance"}, "ASL", 415},
                      StreamCase{"UnknownWavelengthIsIgnored", {"999 nm", "absorbance"}, "L", 415},
                      StreamCase{"WavelengthOfTheOtherModelIsIgnored", {"450 nm"}, "", 415},
                      StreamCase{"LastLabelWins", {"480 nm555 nm"}, "", 555},
                      StreamCase{"DigitBeforeALabelDoesNotSpoilIt", {"7445 nm"}, "", 445},
                      StreamCase{"BrokenCommandThenAGoodOne", {"specblanc"}, "A", 415},
                      StreamCase{"LabelWithoutItsSpaceIsNotALabel", {"630nm"}, "", 415}),
    [](const ::testing::TestParamInfo<StreamCase>& param) {
      return std::string(param.param.name);
    });

TEST(Firmware, SpectrumHasOneNumberPerChannelInOrder) {
  for (const char model : {'A', 'B'}) {
    auto firmware = makeFirmware(model, FirmwareTiming::instant(), "cristal");
    firmware.reset(kStart);
    firmware.photometer().setContent(CuvetteContent::solvent());
    // The blank is taken on solvent, and then standard 5 is measured against it.
    firmware.receive("blanc", kStart);
    firmware.photometer().setContent(CuvetteContent::standardNumber(5));
    const auto out = firmware.receive("spectre", kStart);
    ASSERT_EQ(out.size(), 1u);
    const auto values = fields(out[0].bytes);
    ASSERT_EQ(values.size(), firmware.photometer().model().channels.size());
    // The reply order is the channel order: compare with the noiseless optics.
    for (std::size_t i = 0; i < values.size(); ++i) {
      const double expected =
          firmware.photometer().trueAttenuation(i) - Photometer::kSolventAttenuation;
      // Replies are integers in thousandths of absorbance, so the tolerance of 0.015 is 15 units.
      EXPECT_NEAR(std::stol(values[i]) / 1000.0, expected, 0.015) << "channel " << i;
    }
  }
}

// 200 noisy reads of the blanked solvent must stay within ±15 and average within ±2, and more than
// 20 must be negative, so noise is not clipped at zero.
TEST(Firmware, BlankReadsAboutZeroAndSometimesBelow) {
  auto firmware = makeFirmware();
  firmware.reset(kStart);
  firmware.receive("blanc", kStart);
  int negatives = 0;
  double sum = 0.0;
  constexpr int kReads = 200;
  for (int i = 0; i < kReads; ++i) {
    const long value = number(joined(firmware.receive("absorbance", kStart)));
    EXPECT_LE(std::abs(value), 15);
    if (value < 0) ++negatives;
    sum += value;
  }
  EXPECT_NEAR(sum / kReads, 0.0, 2.0);
  EXPECT_GT(negatives, 20);
}

TEST(Firmware, BeforeAnyBlankTheSolventReadsAgainstTheEmptyCuvette) {
  auto firmware = makeFirmware();
  firmware.photometer().setNoise(0.0);
  firmware.reset(kStart);
  // With noise off and no blank, the reading equals the solvent's attenuation in thousandths,
  // rounded.
  EXPECT_EQ(number(joined(firmware.receive("absorbance", kStart))),
            std::lround(1000 * Photometer::kSolventAttenuation));
}

TEST(Firmware, ResetForgetsTheBlankAndTheChannel) {
  auto firmware = makeFirmware();
  firmware.reset(kStart);
  // One write both takes the blank and selects 630 nm; reset must clear both.
  firmware.receive("blanc630 nm", kStart);
  firmware.reset(kStart);
  EXPECT_FALSE(firmware.hasBlank());
  EXPECT_EQ(firmware.selectedChannel(), 0u);
}

TEST(Firmware, MeasurementsQueueBehindTheOneRunning) {
  auto firmware = makeFirmware('A', FirmwareTiming::realistic());
  firmware.reset(kStart);
  const auto now = kStart + 5s;
  // The queued replies finish one after another. The blank is due at 1500 ms, the absorbance 400
  // ms later at 1900 ms, and the spectrum 700 ms after that at 2600 ms.
  const auto out = firmware.receive("blancabsorbancespectre", now);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].due, now + 1500ms);
  EXPECT_EQ(out[1].due, now + 1900ms);
  EXPECT_EQ(out[2].due, now + 2600ms);
}

TEST(Firmware, CorruptedReplyStartsWithAFieldThatIsNoNumber) {
  auto firmware = makeFirmware();
  firmware.reset(kStart);
  firmware.corruptNextReply();
  const auto bad = fields(joined(firmware.receive("absorbance", kStart)));
  ASSERT_EQ(bad.size(), 1u);
  // The corrupted reply is the single field "ovf"; the next absorbance parses again, so the fault
  // lasts one reply.
  EXPECT_EQ(bad[0], "ovf");
  EXPECT_NO_THROW(number(joined(firmware.receive("absorbance", kStart))));
}

TEST(Firmware, ShortSpectrumLacksNumbersOnceAndLeavesAbsorbanceAlone) {
  auto firmware = makeFirmware('B');
  firmware.reset(kStart);
  firmware.shortenNextSpectrum();
  EXPECT_EQ(fields(joined(firmware.receive("absorbance", kStart))).size(), 1u);
  // On model B an absorbance read leaves the switch pending; the next spectrum has 4 numbers and
  // the one after it the full 6.
  EXPECT_EQ(fields(joined(firmware.receive("spectre", kStart))).size(), 4u);
  EXPECT_EQ(fields(joined(firmware.receive("spectre", kStart))).size(), 6u);
}

TEST(Firmware, SilenceDropsExactlyTheNextReply) {
  auto firmware = makeFirmware();
  firmware.reset(kStart);
  firmware.dropNextReply();
  // The dropped reply still lets the blank take effect; only the acknowledgement is lost, and the
  // next blank is acknowledged normally.
  EXPECT_TRUE(firmware.receive("blanc", kStart).empty());
  EXPECT_TRUE(firmware.hasBlank());
  EXPECT_EQ(joined(firmware.receive("blanc", kStart)), "A");
}

TEST(Firmware, SilenceCanSwallowTheModelByte) {
  auto firmware = makeFirmware();
  firmware.dropNextReply();
  // The switch set before reset drops the model byte that reset would send.
  EXPECT_TRUE(firmware.reset(kStart).empty());
}

TEST(Firmware, FadingMixtureReadsLessAsTimeGoesOn) {
  double clock = 0.0;
  Firmware firmware(
      Photometer(InstrumentModel::modelA(), *findSolution("cristal"), 5, [&] { return clock; }),
      FirmwareTiming::instant());
  firmware.reset(kStart);
  // One write takes the blank and selects 590 nm before the mixture goes in.
  firmware.receive("blanc590 nm", kStart);
  firmware.photometer().setContent(CuvetteContent::reactingMixture());
  const long start = number(joined(firmware.receive("absorbance", kStart)));
  clock = 198.0;  // about one half-life at k = 3.5e-3 s^-1
  const long half = number(joined(firmware.receive("absorbance", kStart)));
  clock = 1800.0;
  const long end = number(joined(firmware.receive("absorbance", kStart)));
  EXPECT_GT(start, 600);
  // After about one half-life, the reading must be within 15 units of half the starting value.
  EXPECT_NEAR(half, start / 2.0, 15.0);
  // At 1800 s the reading must have fallen below 15 thousandths.
  EXPECT_LT(end, 15);
}

}  // namespace
}  // namespace ocrelis::simulator
