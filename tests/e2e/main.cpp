/*
 * Hands the end-to-end run to GoogleTest, with one Qt application object alive until the last test
 * ends.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "tests/e2e/support/e2e.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const QCoreApplication application(argc, argv);          // QtDBus wants one
  ::testing::AddGlobalTestEnvironment(new e2e::XSession);  // GoogleTest owns it
  return RUN_ALL_TESTS();
}
