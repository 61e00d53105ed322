// What Windows shows of the program before it runs: Explorer's, the taskbar's and the title
// bar's icon ("MAINICON", every size they ask for) and the file's version, name and licence.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

// Opens the program named by PROGRAM as plain data and checks the resources inside it against the
// build's own constants. The fixture maps the file for the icon test, which walks from the icon
// group to each image by id. The version test asks Windows by path instead and reads strings out
// of one buffer. Both rely on wide, which converts UTF-8 in two calls, the first only measuring
// the length.
std::wstring wide(const std::string& utf8) {
  const int size =
      ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
  return text;
}

class ProgramFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Mapped as a data file, so none of the program's code runs.
    module_ = ::LoadLibraryExW(wide(PROGRAM).c_str(), nullptr,
                               LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module_, nullptr) << PROGRAM;
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, when there is no module to free.
    if (module_ != nullptr) ::FreeLibrary(module_);
  }
  HMODULE module_ = nullptr;
};

#pragma pack(push, 2)
// The packing must match the stored layout: an entry takes 14 bytes and the first starts at byte
// 6. Default alignment would make that 16 and 8, and misread the fields.
struct GroupIconEntry {
  BYTE width, height, colours, reserved;
  WORD planes, bits;
  DWORD bytes;
  WORD id;
};
struct GroupIcon {
  WORD reserved, type, count;
  // Only the first entry is declared; the other count - 1 follow it in the resource's memory.
  GroupIconEntry entries[1];
};
#pragma pack(pop)

TEST_F(ProgramFile, HoldsItsIconAtEverySizeWindowsShows) {
  HRSRC found = ::FindResourceW(module_, L"MAINICON", MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
  ASSERT_NE(found, nullptr);
  const auto* group = static_cast<const GroupIcon*>(::LockResource(::LoadResource(module_, found)));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->type, 1);
  std::set<int> sizes;
  for (WORD i = 0; i < group->count; ++i) {
    const GroupIconEntry& entry = group->entries[i];
    // The width is a single byte, so 256 is stored as 0.
    const int size = entry.width == 0 ? 256 : entry.width;
    EXPECT_EQ(entry.width, entry.height);
    sizes.insert(size);
    // Each image is there, and Windows makes an icon of it at its own size.
    HRSRC image = ::FindResourceW(module_, MAKEINTRESOURCEW(entry.id), MAKEINTRESOURCEW(3));
    ASSERT_NE(image, nullptr) << size;
    const DWORD bytes = ::SizeofResource(module_, image);
    EXPECT_EQ(bytes, entry.bytes) << size;
    auto* data = static_cast<BYTE*>(::LockResource(::LoadResource(module_, image)));
    HICON icon = ::CreateIconFromResourceEx(data, bytes, TRUE, 0x00030000, size, size, 0);
    EXPECT_NE(icon, nullptr) << size;
    if (icon != nullptr) {
      ICONINFO info{};
      // GetIconInfo hands over copies of the bitmaps, which the caller must delete; a
      // black-and-white icon has no colour bitmap.
      ASSERT_TRUE(::GetIconInfo(icon, &info));
      BITMAP mask{};
      ::GetObjectW(info.hbmMask, sizeof mask, &mask);
      EXPECT_EQ(mask.bmWidth, size);
      if (info.hbmColor != nullptr) ::DeleteObject(info.hbmColor);
      ::DeleteObject(info.hbmMask);
      ::DestroyIcon(icon);
    }
  }
  // The set must match exactly, so an extra size fails as well as a missing one.
  EXPECT_EQ(sizes, (std::set<int>{16, 24, 32, 48, 64, 128, 256}));
}

TEST_F(ProgramFile, NamesTheGameItsVersionAndItsLicence) {
  const std::wstring path = wide(PROGRAM);
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> info(size);
  ASSERT_TRUE(::GetFileVersionInfoW(path.c_str(), 0, size, info.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // Each 32-bit half packs two numbers: 0x00010002 and 0x00030000 give "1.2.3". The lowest word is
  // not compared.
  const std::string version = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                              std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                              std::to_string(HIWORD(fixed->dwFileVersionLS));
  EXPECT_EQ(version, VERSION);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  struct Translation {
    WORD language, codePage;
  }* translation = nullptr;
  ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translation), &length));
  ASSERT_GE(length, sizeof(Translation));
  // The strings sit under language and code page in four hex digits each: 0x0409 and 0x04b0 give
  // 040904b0.
  wchar_t block[64];
  ::swprintf(block, 64, L"\\StringFileInfo\\%04x%04x\\", translation->language,
             translation->codePage);
  // A missing entry comes back empty, so the comparison fails instead of reading a null pointer.
  const auto text = [&](const wchar_t* name) {
    wchar_t* value = nullptr;
    UINT chars = 0;
    const std::wstring key = std::wstring(block) + name;
    if (!::VerQueryValueW(info.data(), key.c_str(), reinterpret_cast<void**>(&value), &chars)) {
      return std::wstring();
    }
    return std::wstring(value);
  };
  EXPECT_EQ(text(L"ProductName"), wide("ЖУКЛОНЫ!!!"));
  EXPECT_EQ(text(L"FileDescription"), wide("ЖУКЛОНЫ!!!"));
  EXPECT_EQ(text(L"ProductVersion"), wide(VERSION));
  EXPECT_EQ(text(L"FileVersion"), wide(VERSION));
  EXPECT_EQ(text(L"OriginalFilename"), L"zhuklony.exe");
  const std::wstring copyright = text(L"LegalCopyright");
  EXPECT_EQ(copyright.find(wide(COPYRIGHT)), 0u) << "the licence's first line";
  EXPECT_NE(copyright.find(L"MIT"), std::wstring::npos);
}

}  // namespace
