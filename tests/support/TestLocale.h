#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace ocrelis::test {

// The locales a test that writes or reads numbers runs in: the C library's own, and the one
// of a French desktop, where printf and strtod use a decimal comma.
inline const char* const kTestLocales[] = {"C", "fr_FR.UTF-8"};

// Sets the whole C library's locale for the test, as Qt's application object does from the
// environment. A locale the machine lacks skips the test, or fails it where
// OCRELIS_REQUIRE_LOCALES is set (./test.sh --ci): scripts/install-deps makes fr_FR.UTF-8.
class InLocale : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (std::setlocale(LC_ALL, GetParam())) return;
    if (std::getenv("OCRELIS_REQUIRE_LOCALES")) {
      FAIL() << "the locale " << GetParam() << " is missing (scripts/install-deps makes it)";
    }
    GTEST_SKIP() << "the locale " << GetParam() << " is missing (scripts/install-deps makes it)";
  }
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

// "C", "fr_FR" for the test names.
inline std::string localeName(const testing::TestParamInfo<const char*>& info) {
  std::string name = info.param;
  return name.substr(0, name.find('.'));
}

}  // namespace ocrelis::test
