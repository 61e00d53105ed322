#include "vcl/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "vcl/exception.h"

namespace vcl {
namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

// Opens without blocking (a pipe with no writer would block in open) and looks at what
// was opened rather than at the path, which may change in between: only a regular file
// is read, and never more than the bound, however large it is or grows.
std::optional<std::vector<unsigned char>> ReadFileAtMost(const std::string& fileName,
                                                         std::size_t bound) {
  const FileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) throw EFOpenError(fileName);
  struct stat status{};
  if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) throw EFOpenError(fileName);
  if (status.st_size < 0 || static_cast<std::uint64_t>(status.st_size) > bound) {
    return std::nullopt;
  }
  const std::size_t limit = bound + 1;  // one more shows it has grown past
  std::vector<unsigned char> bytes(std::min<std::size_t>(
      limit, std::max<std::size_t>(static_cast<std::size_t>(status.st_size) + 1, 4096)));
  std::size_t filled = 0;
  while (filled < limit) {
    if (filled == bytes.size()) bytes.resize(std::min(limit, bytes.size() * 2));
    const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw EFOpenError(fileName);
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  if (filled > bound) return std::nullopt;
  bytes.resize(filled);
  return bytes;
}

}  // namespace vcl
