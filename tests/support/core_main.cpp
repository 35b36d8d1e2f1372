// Test main for pure tests: GoogleTest's own, in a temporary home.
#include <gtest/gtest.h>

#include "support/TestHome.h"

int main(int argc, char** argv) {
  const ocrelis::test::TestHome home;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
