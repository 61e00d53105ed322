#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "vcl/exception.h"
#include "vcl/file_read.h"

namespace vcl {
namespace {

class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// The narrow names Windows takes go through the ANSI code page, which has no Cyrillic in
// most places: the name is handed over in UTF-16. Nothing for a name that is no UTF-8.
std::wstring wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int size = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                         static_cast<int>(utf8.size()), nullptr, 0);
  if (size <= 0) return {};
  std::wstring name(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                        name.data(), size);
  return name;
}

}  // namespace

// Shares reading, writing and deleting, so that a player replacing a bitmap during play never
// finds it held. What was opened is looked at rather than the path: only a file on a disk
// (no directory: those open only when asked with backup semantics; no console, pipe or
// device) is read, and never more than the bound, however large it is or grows. A file
// another program holds without sharing does not open.
std::optional<std::vector<unsigned char>> ReadFileAtMost(const std::string& fileName,
                                                         std::size_t bound) {
  const std::wstring name = wide(fileName);
  if (name.empty()) throw EFOpenError(fileName);
  const FileHandle file(::CreateFileW(name.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) throw EFOpenError(fileName);
  FILE_STANDARD_INFO info{};
  if (::GetFileType(file.get()) != FILE_TYPE_DISK ||
      !::GetFileInformationByHandleEx(file.get(), FileStandardInfo, &info, sizeof info) ||
      info.Directory) {
    throw EFOpenError(fileName);
  }
  if (info.EndOfFile.QuadPart < 0 || static_cast<std::uint64_t>(info.EndOfFile.QuadPart) > bound) {
    return std::nullopt;
  }
  const std::size_t limit = bound + 1;  // one more shows it has grown past
  std::vector<unsigned char> bytes(std::min<std::size_t>(
      limit, std::max<std::size_t>(static_cast<std::size_t>(info.EndOfFile.QuadPart) + 1, 4096)));
  std::size_t filled = 0;
  while (filled < limit) {
    if (filled == bytes.size()) bytes.resize(std::min(limit, bytes.size() * 2));
    const auto wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - filled, 1u << 30));
    DWORD got = 0;
    if (!::ReadFile(file.get(), bytes.data() + filled, wanted, &got, nullptr)) {
      throw EFOpenError(fileName);
    }
    if (got == 0) break;
    filled += got;
  }
  if (filled > bound) return std::nullopt;
  bytes.resize(filled);
  return bytes;
}

}  // namespace vcl
