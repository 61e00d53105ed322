// What the window tests share: a fresh application and main window per test with
// the recording message seam, a pinned deal, scratch folders of tank bitmaps, and
// real mouse input. Part of the widget level's support (tests/support/widgets.h).
#pragma once

#include <gtest/gtest.h>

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
#include "tests/support/layer_test.h"
#include "tests/support/pinned_deal.h"
#include "tests/support/scripted_generator.h"
#include "tests/support/tank_bitmaps.h"
#include "ui/Unit1.h"
#include "vcl/testing.h"
#include "vcl/vcl.h"

namespace ui_test {

namespace fs = std::filesystem;

using support::copyTankBitmaps;
using support::InDirectory;
using support::kTankFiles;
using support::ScratchDir;
using support::u8path;

inline QImage fileImage(const std::string& name) {
  return QImage(QString::fromUtf8(name.c_str()), "BMP").convertToFormat(QImage::Format_ARGB32);
}

inline QImage shown(vcl::TImage* image) {
  return image->Picture()->Image().convertToFormat(QImage::Format_ARGB32);
}

class WindowTest : public vcl_test::LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    vcl::Application->CreateForm(Form1);
    form = Form1;
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->window()));
  }

  void TearDown() override {
    LayerTest::TearDown();
    Form1 = nullptr;
  }

  // Deals the pinned game through "Новая игра" (tests/support/pinned_deal.h).
  void dealPinnedGame() {
    ScriptedGenerator script(support::pinnedDeal());
    game::ScopedGenerator use(script);
    form->N5->Click();
  }

  // Waits for the status timer to show every living tank.
  void waitForStatus() {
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
    for (const auto& e : recorded->entries) {
      if (e.kind == kind) out.push_back(e.text);
    }
    return out;
  }
  std::vector<std::string> errors() const { return texts(vcl::RecordingPresenter::Entry::Error); }
  std::vector<std::string> messages() const {
    return texts(vcl::RecordingPresenter::Entry::Message);
  }
  void forgetBoxes() { recorded->entries.clear(); }

  static void click(vcl::TControl* control, QPoint at = QPoint(5, 5)) {
    QTest::mouseClick(control->widget(), Qt::LeftButton, Qt::NoModifier, at);
  }

  // A mouse move with no button held, as the platform delivers it.
  static void hover(vcl::TControl* control, QPoint at) {
    QWidget* w = control->widget();
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
  }

  TForm1* form = nullptr;
};

}  // namespace ui_test
