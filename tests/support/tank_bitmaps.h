// Scratch folders for runs that read the tank bitmaps: a fresh folder that goes away with
// its owner, the twelve bitmaps copied into it from assets/, and a scope that works in it.
#pragma once

#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

#include <filesystem>
#include <string>

#include "game/tank_files.h"

namespace support {

namespace fs = std::filesystem;

// The twelve names, from the game's own table.
inline constexpr const auto& kTankFiles = game::kTankFileNames;

inline fs::path u8path(const std::string& name) {
  return fs::path(std::u8string(name.begin(), name.end()));
}

class ScratchDir {
 public:
  ScratchDir() {
#if defined(_WIN32)
    const int pid = ::_getpid();
#else
    const int pid = static_cast<int>(::getpid());
#endif
    path_ = fs::temp_directory_path() /
            ("zhuklony-test-" + std::to_string(pid) + "-" + std::to_string(counter()++));
    fs::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  fs::path path_;
};

inline void copyTankBitmaps(const fs::path& to) {
  for (const char* name : kTankFiles) {
    fs::copy_file(fs::path(ASSETS_DIR) / u8path(name), to / u8path(name),
                  fs::copy_options::overwrite_existing);
  }
}

// Works in another folder for as long as it lives.
class InDirectory {
 public:
  explicit InDirectory(const fs::path& dir) : previous_(fs::current_path()) {
    fs::current_path(dir);
  }
  ~InDirectory() { fs::current_path(previous_); }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  fs::path previous_;
};

}  // namespace support
