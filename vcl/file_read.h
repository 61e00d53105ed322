// The bounded file read that pictures come through: it never blocks, never reads more than
// a bound however large the file is or grows, and reads nothing but a regular file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vcl {

// The whole content of the file named `fileName` (UTF-8, relative to the working directory),
// or nothing when it holds more than `bound` bytes. Throws EFOpenError for a file that
// cannot be opened or read, and for anything that is not a regular file (a directory,
// a pipe, a device).
std::optional<std::vector<unsigned char>> ReadFileAtMost(const std::string& fileName,
                                                         std::size_t bound);

}  // namespace vcl
