/*
 * Checks two table lookups that open no port. portMatches decides from a port's description and
 * hardware id whether it may be the instrument. modelForByte maps the byte the instrument sends to
 * that model's wavelength list and background image.
 */
#include <gtest/gtest.h>

#include "instrument/InstrumentModel.h"
#include "instrument/PortMatch.h"

namespace ocrelis::instrument {
namespace {

TEST(PortMatches, LooksForTheVendorIdsOrArduinoAnywhereAndCaseSensitively) {
  struct Case {
    const char* description;
    const char* hardwareId;
    bool matches;
  };
  // A match can sit anywhere in a field, even inside a serial number such as "SER=X04031". Id
  // digits count only in the hardware id: a description of "0403" fails. A lower-case hex id or a
  // lower-case name never matches.
  const Case cases[] = {
      {"Arduino Uno", "n/a", true},
      {"Genuine Arduino Mega", "USB VID:PID=2341:0042", true},
      {"FT232R USB UART", "USB VID:PID=0403:6001 SER=A50285BI", true},
      {"USB Serial", "USB VID:PID=1A86:7523", true},
      {"Something", "USB VID:PID=2341:0403", true},
      {"Something", "SER=X04031", true},
      {"USB Serial", "USB VID:PID=1a86:7523", false},
      {"arduino uno", "n/a", false},
      {"ARDUINO", "n/a", false},
      {"ttyS0", "n/a", false},
      {"", "", false},
      {"0403", "n/a", false},
      {"Bluetooth", "USB VID:PID=0483:5740", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(portMatches({"/dev/ttyX", c.description, c.hardwareId}), c.matches)
        << c.description << " / " << c.hardwareId;
  }
}

TEST(ModelForByte, GivesTheWavelengthsAndBackgroundOfEachModel) {
  const auto a = modelForByte('A');
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(a->modelByte, 'A');
  EXPECT_EQ(a->wavelengths, (std::vector<int>{415, 445, 480, 515, 555, 590, 630, 680}));
  EXPECT_EQ(a->background, "images/spectre_fond.png");

  const auto b = modelForByte('B');
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(b->modelByte, 'B');
  EXPECT_EQ(b->wavelengths, (std::vector<int>{450, 500, 550, 570, 600, 650}));
  EXPECT_EQ(b->background, "images/spectre_fond2.png");

  // Only the upper-case 'A' and 'B' name a model. Lower case, controls and a byte from 0x80 up
  // give nullopt.
  for (char other : {'a', 'b', 'C', '\0', '\n', static_cast<char>(0xC1)}) {
    EXPECT_FALSE(modelForByte(other).has_value()) << static_cast<int>(other);
  }
}

}  // namespace
}  // namespace ocrelis::instrument
