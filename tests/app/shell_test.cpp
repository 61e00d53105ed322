// The outermost frame: what a failed start reports and which exit code it gives.
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <stdexcept>

#include "app/shell.h"
#include "tests/support/layer_test.h"
#include "ui/pictures/embedded.h"

namespace {

// Main windows that fail in their constructor, or end the loop as soon as it runs.
struct FailingForm : vcl::TForm {
  explicit FailingForm(vcl::TComponent* owner) : vcl::TForm(owner) {
    throw vcl::Exception("Cannot open file x.bmp");
  }
};
struct StrangeFailureForm : vcl::TForm {
  explicit StrangeFailureForm(vcl::TComponent* owner) : vcl::TForm(owner) {
    throw std::runtime_error("not of the family");
  }
};
struct ClosingForm : vcl::TForm {
  explicit ClosingForm(vcl::TComponent* owner) : vcl::TForm(owner) {
    QTimer::singleShot(0, [this] { Close(); });
  }
};

using ShellTest = vcl_test::LayerTest;

}  // namespace

TEST_F(ShellTest, AFailedStartIsShownAndEndsWithExitCodeOne) {
  FailingForm* form = nullptr;
  EXPECT_EQ(RunApplication(form), 1);
  EXPECT_EQ(form, nullptr);
  ASSERT_EQ(recorded->entries.size(), 1u);
  EXPECT_EQ(recorded->entries[0].kind, vcl::RecordingPresenter::Entry::Error);
  EXPECT_EQ(recorded->entries[0].text, "Cannot open file x.bmp");
}

TEST_F(ShellTest, AFailureOutsideTheFamilyShowsAnEmptyMessage) {
  StrangeFailureForm* form = nullptr;
  EXPECT_EQ(RunApplication(form), 1);
  ASSERT_EQ(recorded->entries.size(), 1u);
  EXPECT_EQ(recorded->entries[0].text, "");
}

TEST_F(ShellTest, AnOrdinaryEndGivesZero) {
  ClosingForm* form = nullptr;
  EXPECT_EQ(RunApplication(form), 0);
  EXPECT_NE(form, nullptr);
  EXPECT_TRUE(recorded->entries.empty());
}

// The program's own icon is an .ico with a transparency mask, read through Qt's plug-in:
// its colours, its clear background and which way up it is all have to survive.
TEST_F(ShellTest, TheProgramsIconKeepsItsColoursAndMask) {
  QApplication::setWindowIcon(QIcon());
  app->SetIcon(pictures::embedded::icon_ico());
  ASSERT_FALSE(QApplication::windowIcon().isNull());
  const QImage icon = QApplication::windowIcon().pixmap(QSize(32, 32)).toImage();
  ASSERT_EQ(icon.size(), QSize(32, 32));
  EXPECT_EQ(icon.pixel(10, 10), qRgb(0, 255, 0));     // the tank's lime body
  EXPECT_EQ(icon.pixel(2, 26), qRgb(192, 192, 192));  // a grain of the silver ground
  EXPECT_EQ(qAlpha(icon.pixel(2, 5)), 0);             // clear between the word and the tank
}
