#include <windows.h>
// after windows.h
#include <shellapi.h>

#include <QCoreApplication>
#include <QString>
#include <string>

#include "app/console.h"

namespace console {
namespace {

// The screen of the console of the program that started this one, if there is one: output
// and errors alike. Attached once.
HANDLE parentsConsole() {
  static const bool attached = ::AttachConsole(ATTACH_PARENT_PROCESS) != 0;
  if (!attached) return INVALID_HANDLE_VALUE;
  static const HANDLE screen =
      ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  return screen;
}

}  // namespace

void write(Stream stream, const QString& text) {
  HANDLE handle = ::GetStdHandle(stream == Stream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) handle = parentsConsole();
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
    DWORD mode = 0;
    DWORD written = 0;
    if (::GetConsoleMode(handle, &mode) != 0) {
      // A console shows UTF-16 whatever its code page.
      const std::wstring wide = text.toStdWString();
      ::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    } else {
      // A file or a pipe gets what Linux writes: UTF-8.
      const QByteArray bytes = text.toUtf8();
      ::WriteFile(handle, bytes.constData(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }
    return;
  }
  const std::wstring wide = text.trimmed().toStdWString();
  const std::wstring title = QCoreApplication::applicationName().toStdWString();
  ::MessageBoxW(nullptr, wide.c_str(), title.c_str(),
                MB_OK | (stream == Stream::Error ? MB_ICONERROR : MB_ICONINFORMATION));
}

QStringList arguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr || count != argc) {
    if (wide != nullptr) ::LocalFree(wide);
    QStringList list;
    for (int i = 0; i < argc; ++i) list.append(QString::fromLocal8Bit(argv[i]));
    return list;
  }
  QStringList list;
  for (int i = 0; i < count; ++i) list.append(QString::fromWCharArray(wide[i]));
  ::LocalFree(wide);
  return list;
}

}  // namespace console
