// Started where no console is (from Explorer, a shortcut), the program's words before its
// window opens come in a message box: its text, then the exit code once the box is closed.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

std::wstring wide(const std::string& utf8) {
  const int size =
      ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
  return text;
}

struct Search {
  DWORD process;
  HWND box;
};

// A dialog box of that process: the class Windows gives message boxes.
BOOL CALLBACK findBox(HWND window, LPARAM search) {
  auto* s = reinterpret_cast<Search*>(search);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  wchar_t name[16]{};
  ::GetClassNameW(window, name, 16);
  if (owner == s->process && std::wstring(name) == L"#32770" && ::IsWindowVisible(window)) {
    s->box = window;
    return FALSE;
  }
  return TRUE;
}

TEST(WindowsOnlyNoConsole, TheProgramsWordsComeInAMessageBox) {
  // This test is the program's parent: it gives up its own console, as Explorer has none.
  ::FreeConsole();
  const struct {
    const char* arguments;
    std::string text;  // the box's text begins with it
    DWORD exitCode;
  } cases[] = {
      {"--version", std::string("zhuklony ") + VERSION, 0},
      {"--no-such-option", "zhuklony: Неизвестный параметр «no-such-option».", 2},
      {"--help", "Запуск: ", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;  // and none of them
    PROCESS_INFORMATION process{};
    std::wstring command = L"\"" + wide(PROGRAM) + L"\" " + wide(c.arguments);
    ASSERT_TRUE(::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS,
                                 nullptr, nullptr, &startup, &process));
    Search search{process.dwProcessId, nullptr};
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (search.box == nullptr && std::chrono::steady_clock::now() < until &&
           ::WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      ::EnumWindows(findBox, reinterpret_cast<LPARAM>(&search));
    }
    ASSERT_NE(search.box, nullptr) << "no message box";
    wchar_t text[4096]{};
    ::GetDlgItemTextW(search.box, 0xFFFF, text, 4096);  // a message box's text
    wchar_t title[64]{};
    ::GetWindowTextW(search.box, title, 64);
    EXPECT_EQ(std::wstring(text).rfind(wide(c.text), 0), 0u) << "the box says something else";
    EXPECT_EQ(std::wstring(title), L"zhuklony");
    ::PostMessageW(search.box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(::WaitForSingleObject(process.hProcess, 10000), WAIT_OBJECT_0);
    DWORD exitCode = 99;
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    EXPECT_EQ(exitCode, c.exitCode);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
  }
}

}  // namespace
