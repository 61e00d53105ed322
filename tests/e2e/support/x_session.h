// The private desktop of the test program: an Xvfb display on a number the server chose
// itself, a D-Bus session with the accessibility bus, and a runtime folder, all started
// once before the tests and stopped after them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "process.h"

namespace e2e {

class XSession : public ::testing::Environment {
 public:
  // Without the bus, the display alone (the benchmark's: a bus would have every Qt program
  // it starts talk to the accessibility bus).
  explicit XSession(bool withBus = true) : withBus_(withBus) {}
  void SetUp() override;
  void TearDown() override;

  // Why the desktop could not be set up; empty when it is ready.
  static const std::string& problem();

 private:
  bool startDisplay();
  bool startBus();

  bool withBus_;
  std::filesystem::path runtime_;
  std::unique_ptr<Child> xvfb_;
  std::unique_ptr<Child> bus_;
};

}  // namespace e2e
