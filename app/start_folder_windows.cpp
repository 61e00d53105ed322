/*
 * Moves the process to the folder chosen() picks between the current one and the executable's; if
 * either path cannot be obtained, nothing changes.
 */
#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "app/start_folder.h"

namespace start_folder {

void choose() {
  std::wstring program(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
    if (length == 0) return;
    // A truncated path returns the whole buffer size, so only a smaller length is complete;
    // otherwise 260 grows to 520 and so on.
    if (length < program.size()) {
      program.resize(length);
      break;
    }
    program.resize(program.size() * 2);
  }
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  if (error) return;
  const std::filesystem::path folder =
      chosen(current, std::filesystem::path(program).parent_path());
  if (folder != current) std::filesystem::current_path(folder, error);
}

}  // namespace start_folder
