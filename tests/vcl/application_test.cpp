// Ownership, form creation and the run loop of the application object.
#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/widgets.h"

namespace vcl_test {
namespace {

class ApplicationTest : public LayerTest {};

// Notes its name in a shared log when it is destroyed.
class Noted : public vcl::TComponent {
 public:
  Noted(vcl::TComponent* owner, std::string name, std::vector<std::string>& log)
      : TComponent(owner), log_(log) {
    SetName(std::move(name));
  }
  ~Noted() override { log_.push_back(Name()); }

 private:
  std::vector<std::string>& log_;
};

TEST_F(ApplicationTest, OwnersDestroyWhatTheyOwnNewestFirst) {
  std::vector<std::string> log;
  {
    Noted root(nullptr, "root", log);
    new Noted(&root, "a", log);
    auto* b = new Noted(&root, "b", log);
    new Noted(b, "b1", log);
    auto* early = new Noted(&root, "early", log);
    new Noted(&root, "c", log);
    delete early;  // leaves its owner's list
    EXPECT_EQ(root.ComponentCount(), 3);
  }
  // Each destructor body runs before the owned components go, as in any C++ base class.
  EXPECT_EQ(log, (std::vector<std::string>{"early", "root", "c", "b", "b1", "a"}));
}

// Reads the reference its creator fills in, as the game's window does through Form1.
class ReferenceReader;
ReferenceReader* createdForm = nullptr;

class ReferenceReader : public vcl::TForm {
 public:
  explicit ReferenceReader(vcl::TComponent* owner) : TForm(owner), seen(createdForm) {}
  ReferenceReader* seen;
};

TEST_F(ApplicationTest, CreateFormSetsTheReferenceBeforeTheConstructorRuns) {
  createdForm = nullptr;
  app->CreateForm(createdForm);
  ASSERT_NE(createdForm, nullptr);
  EXPECT_EQ(createdForm->seen, createdForm);
  EXPECT_EQ(app->MainForm(), createdForm);
  EXPECT_EQ(createdForm->Owner(), app.get());

  vcl::TForm* second = nullptr;
  app->CreateForm(second);
  EXPECT_EQ(app->MainForm(), createdForm);  // the first form stays the main form
}

int livingControls = 0;

class FailingForm : public vcl::TForm {
 public:
  explicit FailingForm(vcl::TComponent* owner) : TForm(owner) {
    struct Counted : vcl::TEdit {
      explicit Counted(vcl::TForm* form) : TEdit(form) { ++livingControls; }
      ~Counted() override { --livingControls; }
    };
    new Counted(this);
    throw vcl::Exception("broken layout");
  }
};

TEST_F(ApplicationTest, CreateFormCleansUpAfterAThrowingConstructor) {
  FailingForm* form = nullptr;
  EXPECT_THROW(app->CreateForm(form), vcl::Exception);
  EXPECT_EQ(form, nullptr);
  EXPECT_EQ(livingControls, 0);
  EXPECT_EQ(app->ComponentCount(), 0);
  EXPECT_EQ(app->MainForm(), nullptr);
}

TEST_F(ApplicationTest, ClosingTheMainFormEndsRun) {
  vcl::TForm* form = nullptr;
  app->CreateForm(form);
  bool shownInLoop = false;
  QTimer::singleShot(0, [&] {
    shownInLoop = form->Visible();
    form->Close();
  });
  bool watchdogFired = false;
  // Bound to the form, so that it cannot fire into a later test.
  QTimer::singleShot(10000, form->window(), [&] {
    watchdogFired = true;
    app->Terminate();
  });

  app->Run();

  EXPECT_TRUE(shownInLoop);
  EXPECT_FALSE(watchdogFired);
  EXPECT_FALSE(form->Visible());
}

TEST_F(ApplicationTest, ClosingAnotherFormLeavesTheLoopRunning) {
  vcl::TForm* mainForm = nullptr;
  app->CreateForm(mainForm);
  auto* other = new vcl::TForm(app.get());
  bool stillRunning = false;
  QTimer::singleShot(0, [&] {
    other->Show();
    other->Close();
    QTimer::singleShot(0, [&] {
      stillRunning = true;
      app->Terminate();
    });
  });
  app->Run();
  EXPECT_TRUE(stillRunning);
  EXPECT_TRUE(mainForm->Visible());
}

TEST_F(ApplicationTest, TerminateBeforeRunMakesRunReturnAtOnce) {
  vcl::TForm* form = nullptr;
  app->CreateForm(form);
  app->Terminate();
  app->Run();  // would hang if the early Terminate were lost
  EXPECT_FALSE(form->Visible());
}

TEST_F(ApplicationTest, SetIconTakesBmpBytes) {
  QApplication::setWindowIcon(QIcon());
  QImage picture = Indexed16(32, 32, {qRgb(0, 0, 128), qRgb(255, 0, 0)});
  picture.setPixel(3, 28, 1);  // off every axis of symmetry: a flipped icon shows navy here
  app->SetIcon(BmpBytes(picture));
  ASSERT_FALSE(QApplication::windowIcon().isNull());
  const QImage icon = QApplication::windowIcon().pixmap(QSize(32, 32)).toImage();
  ASSERT_EQ(icon.size(), QSize(32, 32));
  EXPECT_EQ(icon.pixel(3, 28), qRgb(255, 0, 0));
  EXPECT_EQ(icon.pixel(28, 3), qRgb(0, 0, 128));
}

}  // namespace
}  // namespace vcl_test
