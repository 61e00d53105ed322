// The main window as Windows draws its frame, on Qt's windows platform: a fixed frame with a
// title and no title-bar buttons, its outer corner where the layout puts it, its client area
// the window's, its title in Cyrillic.
#include <windows.h>

#include <QWidget>
#include <string>

#include "tests/support/widgets.h"

namespace {

// The main window made and shown, as the program does; without a display (Wine's driver for
// none) it is never exposed, which measuring its frame does not need.
class FrameTest : public vcl_test::LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    vcl::Application->CreateForm(Form1);
    form = Form1;
    form->Show();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    LayerTest::TearDown();
    Form1 = nullptr;
  }
  TForm1* form = nullptr;
};

std::wstring wide(const std::string& utf8) {
  return QString::fromStdString(utf8).toStdWString();
}

TEST_F(FrameTest, WindowsOnlyTheFrameIsFixedWithATitleAndNoButtons) {
  ASSERT_EQ(QGuiApplication::platformName(), QString("windows"));
  const auto window = reinterpret_cast<HWND>(form->window()->winId());
  ASSERT_TRUE(::IsWindow(window)) << "no window: does Wine have a display?";
  const LONG style = ::GetWindowLongW(window, GWL_STYLE);
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
  // The close, minimise and maximise buttons all need the window menu.
  EXPECT_EQ(style & WS_SYSMENU, 0);
  EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
  EXPECT_EQ(style & WS_THICKFRAME, 0) << "a frame that resizes";

  // The visible frame's outer corner where the layout puts it. Windows 10 counts invisible
  // resizing borders into a window's rectangle, none at the top and a few pixels on the other
  // sides, and Qt places the visible frame: the rectangle's left may lie those pixels further.
  EXPECT_EQ(form->window()->frameGeometry().topLeft(), QPoint(139, 183));
  RECT outer{};
  ASSERT_TRUE(::GetWindowRect(window, &outer));
  EXPECT_EQ(outer.top, 183);
  EXPECT_LE(outer.left, 139);
  EXPECT_GE(outer.left, 139 - 8);
  RECT client{};
  ASSERT_TRUE(::GetClientRect(window, &client));
  EXPECT_EQ(client.right - client.left, form->ClientWidth());
  EXPECT_EQ(client.bottom - client.top, form->window()->height());
  EXPECT_GT(outer.bottom - outer.top, client.bottom - client.top) << "no title bar";

  wchar_t title[64]{};
  ::GetWindowTextW(window, title, 64);
  EXPECT_EQ(std::wstring(title), wide(form->Caption()));
}

}  // namespace
