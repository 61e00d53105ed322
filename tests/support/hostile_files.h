// What a player can put in place of a tank bitmap, for the tests that check the game
// survives it: crafted bitmap headers, a directory, a file far too large; on Linux a pipe
// with no writer, a link to an endless device, a file nobody may read; on Windows a file
// another program holds open without sharing. Standard library and the system's own calls
// only, so the layer's, the window's and the end-to-end tests share it.
#pragma once

#if defined(_WIN32)
#include <windows.h>
// after windows.h
#include <psapi.h>
#include <tlhelp32.h>
#else
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <chrono>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace hostile {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

inline void put(Bytes& bytes, std::size_t at, std::uint32_t value, int size) {
  const std::size_t end = at + static_cast<std::size_t>(size);
  // Appended rather than resized: GCC 16 takes resize's growth for a write past the end.
  if (bytes.size() < end) bytes.insert(bytes.end(), end - bytes.size(), 0);
  for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

struct Header {
  std::int32_t width = 30;
  std::int32_t height = 30;
  std::uint16_t bitCount = 24;
  std::uint32_t compression = 0;  // 1: RLE8, 2: RLE4
  std::uint32_t infoSize = 40;
  std::uint32_t paletteEntries = 0;
};

// File header, info header and a grey palette; pixel data goes after it, at the offset the
// header names.
inline Bytes bitmapHeader(const Header& h, std::uint32_t pixelBytes) {
  const std::uint32_t pixelsAt = 14 + 40 + 4 * h.paletteEntries;
  Bytes b;
  b.push_back('B');
  b.push_back('M');
  put(b, 2, pixelsAt + pixelBytes, 4);
  put(b, 10, pixelsAt, 4);
  put(b, 14, h.infoSize, 4);
  put(b, 18, static_cast<std::uint32_t>(h.width), 4);
  put(b, 22, static_cast<std::uint32_t>(h.height), 4);
  put(b, 26, 1, 2);
  put(b, 28, h.bitCount, 2);
  put(b, 30, h.compression, 4);
  put(b, 34, pixelBytes, 4);
  put(b, 38, 2835, 4);
  put(b, 42, 2835, 4);
  put(b, 46, h.paletteEntries, 4);
  put(b, 50, 0, 4);
  for (std::uint32_t i = 0; i < h.paletteEntries; ++i) {
    const auto grey =
        static_cast<std::uint32_t>(i * 255 / (h.paletteEntries > 1 ? h.paletteEntries - 1 : 1));
    put(b, 54 + 4 * i, grey | grey << 8 | grey << 16, 4);
  }
  return b;
}

// A whole uncompressed 24-bit picture of one grey.
inline Bytes plainBitmap(std::int32_t width, std::int32_t height) {
  const std::uint32_t stride = (static_cast<std::uint32_t>(width) * 24 + 31) / 32 * 4;
  const std::uint32_t pixelBytes =
      stride * static_cast<std::uint32_t>(height < 0 ? -height : height);
  Bytes b = bitmapHeader({.width = width, .height = height}, pixelBytes);
  b.resize(b.size() + pixelBytes, 0x80);
  return b;
}

// 1 KB, run-length encoded, claiming width x height: a few runs, then the end of the bitmap.
inline Bytes rleClaiming(std::int32_t width, std::int32_t height) {
  const Bytes runs = {0x10, 0x11, 0x10, 0x22, 0x00, 0x00, 0x10, 0x33, 0x00, 0x01};
  const std::uint32_t dataBytes = 1024 - (14 + 40 + 4 * 16);
  Bytes b = bitmapHeader(
      {.width = width, .height = height, .bitCount = 4, .compression = 2, .paletteEntries = 16},
      dataBytes);
  b.insert(b.end(), runs.begin(), runs.end());
  b.resize(1024, 0);
  return b;
}

inline Bytes randomBytes(std::size_t count, unsigned seed) {
  std::mt19937 engine(seed);
  Bytes b(count);
  for (auto& byte : b) byte = static_cast<unsigned char>(engine());
  return b;
}

// A real 1 x 1 PNG.
inline Bytes png() {
  return {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
          0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
          0x00, 0x90, 0x77, 0x53, 0xde, 0x00, 0x00, 0x00, 0x0c, 0x49, 0x44, 0x41, 0x54, 0x78,
          0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0xc9, 0xfe, 0x92,
          0xef, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
}

// What takes the place of a file.
enum class Kind {
  Bytes,                 // the given bytes
  Fifo,                  // Linux: a named pipe nobody writes to
  LinkToDevZero,         // Linux: a symbolic link to the endless /dev/zero
  Directory,             // an empty directory
  Unreadable,            // Linux: a good file with no permission to read it
  HeldWithoutSharing,    // Windows: the bytes, held open by another handle that shares nothing
  LargerThanAnyPicture,  // the bytes, then zeros up to one byte over the bound (sparse)
  BeyondFourGiB,         // the bytes, then zeros past 4 GiB (sparse): no 32-bit size holds it
  Missing,               // nothing
};

inline void removeAny(const fs::path& file) {
  std::error_code ignored;
  fs::remove_all(file, ignored);
}

// Puts the thing in place of file (removing what was there). For Unreadable the
// bytes are the good file's content.
inline bool plant(const fs::path& file, Kind kind, const Bytes& bytes = {},
                  std::uintmax_t bound = 0) {
  removeAny(file);
  std::error_code error;
  switch (kind) {
    case Kind::Bytes:
    case Kind::HeldWithoutSharing:
    case Kind::Unreadable: {
      std::ofstream(file, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
      if (kind == Kind::Unreadable) fs::permissions(file, fs::perms::none, error);
      return !error && fs::exists(file);
    }
#if defined(_WIN32)
    case Kind::Fifo:
    case Kind::LinkToDevZero:
      return false;
#else
    case Kind::Fifo:
      return ::mkfifo(file.c_str(), 0644) == 0;
    case Kind::LinkToDevZero:
      fs::create_symlink("/dev/zero", file, error);
      return !error;
#endif
    case Kind::Directory:
      return fs::create_directory(file, error);
    case Kind::LargerThanAnyPicture:
    case Kind::BeyondFourGiB: {
      std::ofstream(file, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
      const std::uintmax_t size =
          kind == Kind::BeyondFourGiB ? (std::uintmax_t{1} << 32) + 1 : bound + 1;
      fs::resize_file(file, size, error);
      return !error && fs::file_size(file, error) == size;
    }
    case Kind::Missing:
      return !fs::exists(fs::symlink_status(file));
  }
  return false;
}

#if !defined(_WIN32)
// Should a reader block in open() on a pipe with no writer, this writer comes after `after`
// and ends the wait, so that a test fails instead of hanging. It stops when it goes.
class PipeWriterAfter {
 public:
  PipeWriterAfter(fs::path fifo, std::chrono::milliseconds after)
      : thread_([fifo = std::move(fifo), after](std::stop_token done) {
          const auto when = std::chrono::steady_clock::now() + after;
          while (!done.stop_requested()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (std::chrono::steady_clock::now() < when) continue;
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
              ::close(fd);
              return;
            }
          }
        }) {}

 private:
  std::jthread thread_;
};

// While it lives, this thread reads files only as their permissions allow, even as root:
// the capabilities that override them are out of its effective set.
class WithoutReadOverride {
 public:
  WithoutReadOverride() {
    ::syscall(SYS_capget, &header_, saved_);
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    ::syscall(SYS_capset, &header_, reduced);
  }
  ~WithoutReadOverride() { ::syscall(SYS_capset, &header_, saved_); }
  WithoutReadOverride(const WithoutReadOverride&) = delete;
  WithoutReadOverride& operator=(const WithoutReadOverride&) = delete;

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
};
#endif

// This process's resident memory now and at its peak, in KiB: on Linux from
// /proc/self/status (or another process's).
struct Memory {
  long rssKiB = -1;
  long peakKiB = -1;
};

#if defined(_WIN32)
// What a kind needs while the file is loaded: another program's handle on it that shares
// neither reading, writing nor deleting.
class WhileLoading {
 public:
  WhileLoading(const fs::path& file, Kind kind) : kind_(kind) {
    if (kind == Kind::HeldWithoutSharing) {
      handle_ = ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    }
  }
  ~WhileLoading() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  WhileLoading(const WhileLoading&) = delete;
  WhileLoading& operator=(const WhileLoading&) = delete;
  // False when what the kind needs could not be set up.
  bool ready() const {
    return kind_ != Kind::HeldWithoutSharing || handle_ != INVALID_HANDLE_VALUE;
  }

 private:
  Kind kind_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// The working set is Windows' resident memory.
inline Memory memoryOf() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  Memory m;
  if (::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters)) {
    m.rssKiB = static_cast<long>(counters.WorkingSetSize / 1024);
    m.peakKiB = static_cast<long>(counters.PeakWorkingSetSize / 1024);
  }
  return m;
}

inline int threadsOfThisProcess() {
  const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  int count = 0;
  for (BOOL more = ::Thread32First(snapshot, &entry); more;
       more = ::Thread32Next(snapshot, &entry)) {
    count += entry.th32OwnerProcessID == ::GetCurrentProcessId();
  }
  ::CloseHandle(snapshot);
  return count;
}
#else
// What a kind needs while the file is loaded: a writer that ends a blocked open of a pipe
// after a second, so that a test fails instead of hanging; for an unreadable file, no
// override of its permissions (root reads any file otherwise).
class WhileLoading {
 public:
  WhileLoading(const fs::path& file, Kind kind) {
    if (kind == Kind::Fifo) writer_.emplace(file, std::chrono::milliseconds(1000));
    if (kind == Kind::Unreadable) asAPlayer_.emplace();
  }
  bool ready() const { return true; }

 private:
  std::optional<PipeWriterAfter> writer_;
  std::optional<WithoutReadOverride> asAPlayer_;
};

inline int threadsOfThisProcess() {
  return static_cast<int>(
      std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()));
}

inline Memory memoryOf(const std::string& pid = "self") {
  std::ifstream status("/proc/" + pid + "/status");
  Memory m;
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") status >> m.rssKiB;
    if (key == "VmHWM:") status >> m.peakKiB;
  }
  return m;
}
#endif

}  // namespace hostile
