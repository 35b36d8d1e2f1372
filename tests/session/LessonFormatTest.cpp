#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "session/LessonFixture.h"
#include "session/core/LessonFormat.h"

namespace ocrelis::test {
namespace {

using session::decodeLesson;
using session::encodeLesson;
using session::Lesson;

constexpr std::size_t kHeader = 16;

void putU32(std::string& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
}

// The file with its checksum made right again, so that the reader looks past it.
std::string resealed(std::string file) {
  const std::size_t length = file.size() - kHeader - 4;
  putU32(file, kHeader + length, session::crc32(std::string_view(file).substr(kHeader, length)));
  return file;
}

TEST(LessonFormat, EveryFieldReadsBackExactlyAndTheEncodingIsCanonical) {
  const Lesson lesson = fullLesson();
  const std::string file = encodeLesson(lesson);
  const auto read = decodeLesson(file);
  ASSERT_TRUE(read.lesson) << read.reason;
  EXPECT_EQ(*read.lesson, lesson);
  EXPECT_EQ(encodeLesson(*read.lesson), file);
  // The replaced zero and the measured 0.0 stay apart.
  EXPECT_TRUE(read.lesson->liste_absorbance_cinetique[3].isZeroed());
  EXPECT_FALSE(read.lesson->liste_absorbance_cinetique[4].isZeroed());
  EXPECT_TRUE(read.lesson->absorbances[3]->isZeroed());
  EXPECT_FALSE(read.lesson->absorbances[1]->isZeroed());
}

TEST(LessonFormat, AFreshLessonReadsBack) {
  const auto read = decodeLesson(encodeLesson(Lesson{}));
  ASSERT_TRUE(read.lesson) << read.reason;
  EXPECT_EQ(*read.lesson, Lesson{});
}

TEST(LessonFormat, TheChecksumIsTheZipOne) {
  EXPECT_EQ(session::crc32("123456789"), 0xCBF43926u);
  EXPECT_EQ(session::crc32(""), 0u);
}

struct BadFile {
  const char* name;
  std::function<std::string()> make;
  const char* reason;  // a part of the reason given
};

std::string fullFile() { return encodeLesson(fullLesson()); }

// A lesson broken in one field, written as the writer would have written it.
std::string brokenLesson(const std::function<void(Lesson&)>& breakIt) {
  Lesson l = fullLesson();
  breakIt(l);
  return encodeLesson(l);
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

class RefusedFile : public testing::TestWithParam<BadFile> {};

TEST_P(RefusedFile, IsRefusedWithItsReasonAndNothingOfIt) {
  const auto read = decodeLesson(GetParam().make());
  EXPECT_FALSE(read.lesson);
  EXPECT_NE(read.reason.find(GetParam().reason), std::string::npos) << read.reason;
}

INSTANTIATE_TEST_SUITE_P(
    LessonFormat, RefusedFile,
    testing::Values(
        BadFile{"Empty", [] { return std::string(); }, "truncated"},
        BadFile{"CutInTheHeader", [] { return fullFile().substr(0, 10); }, "truncated"},
        BadFile{"CutInThePayload", [] { return fullFile().substr(0, 200); }, "truncated"},
        BadFile{"LastByteMissing",
                [] {
                  const std::string f = fullFile();
                  return f.substr(0, f.size() - 1);
                },
                "truncated"},
        BadFile{"BytesAfterTheEnd", [] { return fullFile() + "x"; }, "after its end"},
        BadFile{"AWorkbook", [] { return std::string("PK\x03\x04 a zip file, not a lesson"); },
                "not a session file"},
        BadFile{"AnotherVersion",
                [] {
                  std::string f = fullFile();
                  putU32(f, 8, 2);
                  return f;
                },
                "format version 2"},
        BadFile{"AByteFlipped",
                [] {
                  std::string f = fullFile();
                  f[kHeader + 40] = static_cast<char>(f[kHeader + 40] ^ 0x10);
                  return f;
                },
                "checksum"},
        BadFile{"AbsurdWavelengthCount",
                [] {
                  std::string f = fullFile();
                  putU32(f, kHeader + 8, 0xFFFFFFFFu);
                  return resealed(f);
                },
                "absurd number of entries in the wavelengths"},
        BadFile{"AbsurdTextLength",
                [] {
                  std::string f = fullFile();
                  putU32(f, kHeader + 8 + 4 + 8 * 4, 0x7FFFFFFFu);
                  return resealed(f);
                },
                "absurd text length"},
        BadFile{"AFlagOfTwo",
                [] {
                  // The first spectrum absorbance's flag, after the selected wavelength.
                  std::string f = fullFile();
                  f[kHeader + 8 + 4 + 8 * 4 + 4 + 6 + 4] = 2;
                  return resealed(f);
                },
                "neither 0 nor 1"},
        BadFile{"AReplacedZeroThatIsNotZero",
                [] {
                  std::string f = fullFile();
                  // The first spectrum absorbance is a replaced zero: give it the bits of 1.0.
                  const std::size_t at = kHeader + 8 + 4 + 8 * 4 + 4 + 6 + 4 + 1;
                  f[at + 6] = static_cast<char>(0xF0);
                  f[at + 7] = 0x3F;
                  return resealed(f);
                },
                "replaced zero"},
        BadFile{"AReplacedZeroStoredAsMinusZero",
                [] {
                  // Read as 0 and written back as +0.0: the file would not be canonical.
                  std::string f = fullFile();
                  const std::size_t at = kHeader + 8 + 4 + 8 * 4 + 4 + 6 + 4 + 1;
                  f[at + 7] = static_cast<char>(0x80);
                  return resealed(f);
                },
                "replaced zero"},
        BadFile{"PairsOfUnequalLengths",
                [] { return brokenLesson([](Lesson& l) { l.liste_concentrations.pop_back(); }); },
                "pairs of unequal lengths"},
        BadFile{"XHistoryOfUnequalLengths",
                [] {
                  return brokenLesson(
                      [](Lesson& l) { l.liste_valeur_concentration_cuveX.push_back(1); });
                },
                "X history of unequal lengths"},
        BadFile{"KineticsOfUnequalLengths",
                [] { return brokenLesson([](Lesson& l) { l.liste_temps.pop_back(); }); },
                "kinetics sequences of unequal lengths"},
        BadFile{"ASpectrumLongerThanTheModel",
                [] {
                  return brokenLesson(
                      [](Lesson& l) { l.liste_absorbances_spectre.push_back(core::Absorbance()); });
                },
                "spectrum of another length"},
        BadFile{"ANaNConcentration",
                [] { return brokenLesson([](Lesson& l) { l.concentrations[0] = kNaN; }); },
                "non-finite"},
        BadFile{"AnInfiniteKineticsAbsorbance",
                [] {
                  return brokenLesson([](Lesson& l) {
                    l.liste_absorbance_cinetique[7] = core::Absorbance::measured(kInf);
                  });
                },
                "non-finite number in the kinetics"},
        // An X absorbance of 1e308 made a class's spread infinite.
        BadFile{"AnXAbsorbanceNoInstrumentMeasures",
                [] {
                  return brokenLesson([](Lesson& l) {
                    l.liste_valeur_abs_cuveX.back() = core::Absorbance::measured(1e308);
                  });
                },
                "dépasse 10"},
        BadFile{"ANegativeSpectrumAbsorbance",
                [] {
                  return brokenLesson([](Lesson& l) {
                    l.liste_absorbances_spectre[0] = core::Absorbance::measured(-0.5);
                  });
                },
                "négative"},
        BadFile{"ANaNXConcentration",
                [] { return brokenLesson([](Lesson& l) { l.valeur_concentration_cuveX = kNaN; }); },
                "non-finite number in the X concentration"},
        BadFile{"AnUnknownUnit", [] { return brokenLesson([](Lesson& l) { l.unite = "kg"; }); },
                "unknown unit"},
        BadFile{
            "AWavelengthTheModelHasNot",
            [] { return brokenLesson([](Lesson& l) { l.longueur_onde_selection = "500 nm"; }); },
            "not one of the instrument's"},
        BadFile{"WavelengthsOutOfOrder",
                [] {
                  return brokenLesson([](Lesson& l) {
                    std::swap(l.liste_longueurs_onde[0], l.liste_longueurs_onde[1]);
                  });
                },
                "wavelengths that no instrument has"},
        BadFile{"ASettingTheSpinBoxHasNot",
                [] { return brokenLesson([](Lesson& l) { l.intervalle_saisie = "7"; }); },
                "does not offer"},
        BadFile{"ADurationOutOfRange",
                [] { return brokenLesson([](Lesson& l) { l.duree_totale = 600; }); },
                "out of its range"},
        BadFile{"ANegativeTimeStamp",
                [] { return brokenLesson([](Lesson& l) { l.liste_temps[0] = -10; }); },
                "negative kinetics time stamp"},
        BadFile{"AbsurdlyLarge", [] { return std::string(session::kMaxLessonFileBytes + 1, 'O'); },
                "absurdly large"}),
    [](const testing::TestParamInfo<BadFile>& p) { return std::string(p.param.name); });

TEST(LessonFormat, EveryCutOfAGoodFileIsRefused) {
  const std::string file = fullFile();
  for (std::size_t n = 0; n < file.size(); ++n) {
    EXPECT_FALSE(decodeLesson(file.substr(0, n)).lesson) << "cut at " << n;
  }
}

}  // namespace
}  // namespace ocrelis::test
