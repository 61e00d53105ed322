// What the window tests share: a fresh application and main window per test with
// the recording message seam, a pinned deal, scratch folders of tank bitmaps, and
// real mouse input.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <QtTest/QTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/random.h"
#include "tests/game/scripted_generator.h"
#include "ui/Unit1.h"
#include "vcl/testing.h"
#include "vcl/vcl.h"

namespace ui_test {

namespace fs = std::filesystem;

inline const char* const kTankFiles[12] = {"жуклонз1.bmp",   "жуклонз2.bmp",   "жуклонз3.bmp",
                                           "жуклонК1.bmp",   "жуклонК2.bmp",   "жуклонК3.bmp",
                                           "жуклонз1вд.bmp", "жуклонз2вд.bmp", "жуклонз3вд.bmp",
                                           "жуклонК1вд.bmp", "жуклонК2вд.bmp", "жуклонК3вд.bmp"};

// The bytes are copied into a std::u8string so that the path constructor reads them as UTF-8,
// whatever narrow encoding the platform uses for plain strings.
inline fs::path u8path(const std::string& name) {
  return fs::path(std::u8string(name.begin(), name.end()));
}

class ScratchDir {
 public:
  ScratchDir() {
    // The process id separates test programs running at once and the counter separates folders
    // within one process: process 4242 gets names ending in 4242-0, then 4242-1.
    path_ = fs::temp_directory_path() /
            ("zhuklony-ui-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
    fs::create_directories(path_);
  }
  ~ScratchDir() {
    // The error_code overload reports failure instead of throwing; an exception leaving this
    // destructor would end the whole test program.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  fs::path path_;
};

inline void copyTankBitmaps(const fs::path& to) {
  for (const char* name : kTankFiles) {
    // Overwriting lets a test refill a folder that already holds bitmaps; without the option
    // copy_file fails on the first existing name.
    fs::copy_file(fs::path(ASSETS_DIR) / u8path(name), to / u8path(name),
                  fs::copy_options::overwrite_existing);
  }
}

// Works in another folder for as long as it lives.
class InDirectory {
 public:
  // The old folder is read before the body changes it. Declare this after the ScratchDir it
  // enters: locals are destroyed in reverse, so the process leaves the folder before it is
  // removed.
  explicit InDirectory(const fs::path& dir) : previous_(fs::current_path()) {
    fs::current_path(dir);
  }
  ~InDirectory() { fs::current_path(previous_); }

 private:
  fs::path previous_;
};

// A relative name is looked up in the current working directory. Both this and shown() convert to
// ARGB32, so comparing their results does not depend on the stored pixel format.
inline QImage fileImage(const std::string& name) {
  return QImage(QString::fromUtf8(name.c_str()), "BMP").convertToFormat(QImage::Format_ARGB32);
}

inline QImage shown(vcl::TImage* image) {
  return image->Picture()->Image().convertToFormat(QImage::Format_ARGB32);
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto recorder = std::make_unique<vcl::RecordingPresenter>();
    // Ownership moves to setPresenter on the next line, so the raw pointer has to be taken first.
    recorded_ = recorder.get();
    previousPresenter_ = vcl::setPresenter(std::move(recorder));
    app_ = std::make_unique<vcl::TApplication>();
    vcl::Application->CreateForm(Form1);
    form = Form1;
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->window()));
  }

  void TearDown() override {
    // The application owns the form and destroys it here, while the recorder is still installed.
    // Form1 and form dangle from then on, and recorded_ does once the previous presenter is back.
    app_.reset();
    Form1 = nullptr;
    vcl::setPresenter(std::move(previousPresenter_));
  }

  // Deals this game through "Новая игра" (tank n: life, power, radius, column, row):
  // 1 {1,1,8, 0,11}  2 {2,3,5, 7,13}  3 {3,2,5, 14,10}
  // 4 {4,4,2, 1,2}   5 {1,2,7, 8,4}   6 {2,3,5, 10,1}
  void dealPinnedGame() {
    ScriptedGenerator script(
        {5, 11, 17, 23, 29, 30, 6, 12, 18, 24, 25, 31, 4, 9, 14, 19, 0, 101, 0, 6, 9, 15, 13, 102});
    // Declared after the script, so it is destroyed before the generator it refers to.
    game::ScopedGenerator use(script);
    form->N5->Click();
  }

  // Waits for the status timer to show every living tank.
  void waitForStatus() {
    // Waiting runs the event loop, which lets the timers tick. A life of 0 or below must be
    // hidden. On timeout the assertion leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(QTest::qWaitFor([&] {
      for (int n = 1; n <= 6; ++n) {
        if (form->tankImage(n)->Visible() != (form->match.tank(n).life > 0)) return false;
      }
      return form->Edit7->Text() ==
             (form->match.sideToMove == game::Green ? "Ход: зелёных" : "Ход: красных");
    }));
  }

  std::vector<std::string> texts(vcl::RecordingPresenter::Entry::Kind kind) const {
    std::vector<std::string> out;
    for (const auto& e : recorded_->entries) {
      if (e.kind == kind) out.push_back(e.text);
    }
    return out;
  }
  std::vector<std::string> errors() const { return texts(vcl::RecordingPresenter::Entry::Error); }
  std::vector<std::string> messages() const {
    return texts(vcl::RecordingPresenter::Entry::Message);
  }
  void forgetBoxes() { recorded_->entries.clear(); }

  static void click(vcl::TControl* control, QPoint at = QPoint(5, 5)) {
    QTest::mouseClick(control->widget(), Qt::LeftButton, Qt::NoModifier, at);
  }

  // A mouse move with no button held, as the platform delivers it.
  static void hover(vcl::TControl* control, QPoint at) {
    QWidget* w = control->widget();
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // Sent directly, so the handlers have finished on return and the point may lie outside the
    // control, such as (-30, -59).
    QApplication::sendEvent(w, &move);
  }

  TForm1* form = nullptr;

 private:
  std::unique_ptr<vcl::MessagePresenter> previousPresenter_;
  std::unique_ptr<vcl::TApplication> app_;
  vcl::RecordingPresenter* recorded_ = nullptr;
};

}  // namespace ui_test
