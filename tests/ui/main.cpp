// One QApplication for all window tests, run in a scratch working directory that
// holds a copy of the twelve tank bitmaps, as the program's own folder does.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>

#include "tests/support/widgets.h"

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const ui_test::ScratchDir scratch;
  ui_test::copyTankBitmaps(scratch.path());
  std::filesystem::current_path(scratch.path());
  return RUN_ALL_TESTS();
}
