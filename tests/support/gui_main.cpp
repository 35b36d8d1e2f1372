// Test main for widget tests: one QApplication (offscreen) for the whole test program, in a
// temporary home.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/NumericLocale.h"
#include "support/TestHome.h"

int main(int argc, char** argv) {
  const ocrelis::test::TestHome home;
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  ocrelis::platform::useCNumbersProcessWide();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
