/*
 * Searches the current folder for a namesake of any .bmp beside the program; the first match
 * settles it, and an unreadable program folder counts as having none.
 */
#include "app/start_folder.h"

#include <system_error>

namespace start_folder {

std::filesystem::path chosen(const std::filesystem::path& current,
                             const std::filesystem::path& programFolder) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(programFolder, error)) {
    if (entry.path().extension() != ".bmp") continue;
    std::error_code missing;
    // Links are not followed, so even a dangling one counts.
    const auto here = std::filesystem::symlink_status(current / entry.path().filename(), missing);
    if (std::filesystem::exists(here)) return current;
  }
  return programFolder;
}

}  // namespace start_folder
