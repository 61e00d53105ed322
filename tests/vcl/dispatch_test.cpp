// The event boundary and the modal seam: whatever a handler throws, from whichever Qt path it
// was called, ends in the error box and the event loop goes on.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "tests/support/widgets.h"

namespace vcl_test {
namespace {

using Entry = vcl::RecordingPresenter::Entry;

// Makes handlers throw and checks what the presenter is given to show. A timer tick, mouse event
// or menu trigger runs the handler, the exception is caught at the boundary, and its text becomes
// an Error entry in `recorded`, read in order of arrival. Some tests call vcl::dispatch or
// ShowException directly instead. The last two replace the presenter: setPresenter hands back the
// one in use, which the test has to keep and put back before its checks.
class DispatchTest : public LayerTest {};

TEST_F(DispatchTest, FailuresInTheRunningLoopAreReportedAndTheLoopGoesOn) {
  vcl::TForm* form = nullptr;
  app->CreateForm(form);
  auto* timer = new vcl::TTimer(form);
  timer->SetInterval(1);
  int ticks = 0;
  // Ticks 1 to 3 throw a layer exception, a standard one and a bare int. Tick 4 throws nothing,
  // and tick 5 closes the form to end Run(), so a count of 5 shows that the timer outlived all
  // three failures.
  timer->OnTimer = [&](vcl::TObject*) {
    ++ticks;
    if (ticks == 1) throw vcl::EFOpenError("жуклонз1вд.bmp");
    if (ticks == 2) throw std::runtime_error("std failure");
    if (ticks == 3) throw 42;
    if (ticks == 5) form->Close();
  };
  // Run() would not return if the ticks stopped early; after 10 s the watchdog ends the loop, and
  // the flag turns a hang into a failed check.
  bool watchdogFired = false;
  // Bound to the form, so that it cannot fire into a later test.
  QTimer::singleShot(10000, form->window(), [&] {
    watchdogFired = true;
    app->Terminate();
  });

  app->Run();

  EXPECT_FALSE(watchdogFired);
  EXPECT_EQ(ticks, 5);
  ASSERT_EQ(recorded->entries.size(), 3u);
  // The int carries no text, so its report is empty; EFOpenError is given a bare file name and
  // builds the sentence itself.
  const std::string expected[] = {"Cannot open file жуклонз1вд.bmp", "std failure", ""};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(recorded->entries[i].kind, Entry::Error);
    EXPECT_EQ(recorded->entries[i].text, expected[i]);
  }
}

TEST_F(DispatchTest, EveryPathFromQtIntoAHandlerIsGuarded) {
  vcl::TForm* form = ShownForm();
  auto* button = new vcl::TButton(form);
  button->SetBounds(0, 0, 60, 25);
  auto* image = new vcl::TImage(form);
  image->SetBounds(0, 40, 30, 30);
  auto* speed = new vcl::TSpeedButton(form);
  speed->SetBounds(40, 40, 30, 30);
  auto* item = new vcl::TMenuItem(form);
  auto* popup = new vcl::HookedPopupMenu(form);
  popup->Add(item);
  form->SetPopupMenu(popup);
  auto* timer = new vcl::TTimer(form);
  // A new timer is enabled, so it is held back here and released last; its report then comes after
  // the six others.
  timer->SetEnabled(false);

  // The closure keeps only the pointer, which stays valid because the callers pass string
  // literals.
  auto thrower = [](const char* what) {
    return [what](vcl::TObject*) { throw std::runtime_error(what); };
  };
  button->OnClick = thrower("button click");
  image->OnClick = thrower("image click");
  speed->OnClick = thrower("speed button click");
  image->OnMouseMove = [](vcl::TObject*, vcl::TShiftState, int, int) {
    throw vcl::Exception("mouse move");
  };
  item->OnClick = thrower("menu item");
  timer->OnTimer = [timer](vcl::TObject*) {
    // Has to precede the throw, which leaves the handler; further ticks would push the count past
    // the 7 awaited below.
    timer->SetEnabled(false);  // one tick only
    throw std::runtime_error("timer");
  };
  popup->OnPopup = [](int, int) { throw vcl::Exception("popup"); };

  QTest::mouseClick(button->widget(), Qt::LeftButton);
  QTest::mouseClick(image->widget(), Qt::LeftButton);
  QTest::mouseClick(speed->widget(), Qt::LeftButton);
  QMouseEvent move(QEvent::MouseMove, QPointF(3, 4), image->widget()->mapToGlobal(QPointF(3, 4)),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(image->widget(), &move);
  item->action()->trigger();
  QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(105, 105));
  QApplication::sendEvent(form->client(), &rightClick);
  timer->SetInterval(1);
  timer->SetEnabled(true);
  // Runs the event loop until the timer has reported; the whole list is then compared, so a
  // missing, repeated or misplaced report fails.
  ASSERT_TRUE(QTest::qWaitFor([&] { return recorded->entries.size() == 7; }));

  std::vector<std::string> texts;
  for (const Entry& entry : Errors()) texts.push_back(entry.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"button click", "image click", "speed button click",
                                             "mouse move", "menu item", "popup", "timer"}));
}

TEST_F(DispatchTest, ShowMessageAndShowExceptionGoThroughThePresenter) {
  vcl::ShowMessage("Зеленые выиграли!");
  // Passed as objects and not thrown, so the reporting call is tested apart from the catching.
  app->ShowException(vcl::EInvalidGraphic());
  app->ShowException(std::out_of_range("range"));

  ASSERT_EQ(recorded->entries.size(), 3u);
  EXPECT_EQ(recorded->entries[0].kind, Entry::Message);
  EXPECT_EQ(recorded->entries[0].text, "Зеленые выиграли!");
  EXPECT_EQ(recorded->entries[1].kind, Entry::Error);
  EXPECT_EQ(recorded->entries[1].text, "Bitmap image is not valid");
  EXPECT_EQ(recorded->entries[2].text, "range");
}

TEST_F(DispatchTest, WithoutAnApplicationFailuresStillReachThePresenter) {
  app.reset();
  vcl::dispatch([] { throw vcl::Exception("no application"); });
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].text, "no application");
}

// When the error box itself fails, the report still reaches the terminal, and the failure of
// the box does not escape the boundary either.
TEST_F(DispatchTest, AFailingErrorBoxLeavesTheReportOnStandardError) {
  class BrokenPresenter : public vcl::MessagePresenter {
   public:
    void showMessage(const std::string& /*text*/) override {}
    void showError(const std::string& /*text*/) override { throw std::bad_alloc(); }
  };
  auto recorder = vcl::setPresenter(std::make_unique<BrokenPresenter>());
  // Capture spans the dispatch alone, so `err` holds nothing from elsewhere in the test.
  testing::internal::CaptureStderr();
  vcl::dispatch([] { throw vcl::EFOpenError("жуклонз2вд.bmp"); });
  const std::string err = testing::internal::GetCapturedStderr();
  vcl::setPresenter(std::move(recorder));

  EXPECT_NE(err.find("Cannot open file жуклонз2вд.bmp\n"), std::string::npos) << err;
  EXPECT_TRUE(recorded->entries.empty());
}

// The program's presenter shows real modal boxes; a closer presses OK on each box it finds.
TEST_F(DispatchTest, TheDefaultPresenterShowsModalMessageBoxes) {
  auto recorder = vcl::setPresenter(nullptr);
  // Copies taken while a box is open, since the checks run after it has closed.
  struct Seen {
    QString text;
    QMessageBox::Icon icon;
    bool modal;
  };
  std::vector<Seen> seen;
  QTimer closer;
  // ShowMessage does not return while its box is open, so this runs in the box's own event loop
  // and the timer has to be started before the call.
  QObject::connect(&closer, &QTimer::timeout, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      // Hidden boxes are skipped, or one already dismissed could be counted again and break the
      // total of two.
      if (box == nullptr || !box->isVisible()) continue;
      seen.push_back({box->text(), box->icon(), box->isModal()});
      box->button(QMessageBox::Ok)->click();
    }
  });
  closer.start(10);
  bool gaveUp = false;
  // A box left open would hang the test otherwise; bound to the closer, so that it cannot
  // fire into a later test.
  QTimer::singleShot(10000, &closer, [&] {
    gaveUp = true;
    closer.stop();
    if (QWidget* box = QApplication::activeModalWidget()) box->close();
  });

  vcl::ShowMessage("Красные выиграли!");
  app->ShowException(vcl::EFOpenError("жуклонК3вд.bmp"));
  vcl::setPresenter(std::move(recorder));

  EXPECT_FALSE(gaveUp);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].text, QString("Красные выиграли!"));
  EXPECT_EQ(seen[0].icon, QMessageBox::NoIcon);
  EXPECT_EQ(seen[1].text, QString("Cannot open file жуклонК3вд.bmp"));
  EXPECT_EQ(seen[1].icon, QMessageBox::Critical);
  EXPECT_TRUE(seen[0].modal && seen[1].modal);
}

}  // namespace
}  // namespace vcl_test
