// Controls: setters that change nothing touch nothing; edits keep what the user did; labels
// follow their fields; pictures see the mouse with and without a button held.
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <functional>
#include <string>

#include "tests/support/widgets.h"

namespace vcl_test {
namespace {

// Drives the controls through their setters and through Qt events, then compares the layer's
// properties with the state of the Qt widget underneath. The fixture gives each test a shown 300 x
// 200 form and a small opaque widget near its corner; tests create their controls with the form as
// owner and do not delete them. The repaint test works in a fixed cycle: flush, reset the count,
// call a setter, flush again, read the count. The mouse tests send events straight to a control's
// widget, so handlers have run by the time the next line checks them.
class ControlsTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    form = ShownForm(300, 200);
    // A child of the client, so Qt deletes it with the client. It ends at 295, 195, inside the 300
    // x 200 area: a child lying wholly outside its parent would get no paint events.
    sentinel = new QWidget(form->client());  // far from the controls, for FlushPaints
    sentinel->setGeometry(290, 190, 5, 5);
    sentinel->setAutoFillBackground(true);  // opaque: its repaints leave the client alone
    sentinel->show();
  }

  vcl::TForm* form = nullptr;
  QWidget* sentinel = nullptr;
};

// Each row sets a property to what it already is, then to something else: the first must
// cause no repaint at all, the second must (which shows the probe sees repaints).
// Rows run in turn on the same controls, so each control is hidden last.
TEST_F(ControlsTest, SettingTheShownValueCausesNoRepaint) {
  auto* edit = new vcl::TEdit(form);
  edit->SetBounds(10, 10, 60, 21);
  edit->SetText("Ход: зелёных");
  auto* labeled = new vcl::TLabeledEdit(form);
  labeled->SetBounds(10, 60, 60, 21);
  labeled->SetLabel("двиг", 23);
  auto* button = new vcl::TButton(form);
  button->SetBounds(100, 10, 75, 25);
  button->SetCaption("Button1");
  auto* image = new vcl::TImage(form);
  image->SetBounds(100, 60, 30, 30);
  image->Picture()->LoadFromBytes(BmpBytes(Indexed16(30, 30, {qRgb(0, 0, 128)})));
  auto* speed = new vcl::TSpeedButton(form);
  speed->SetBounds(150, 60, 30, 30);
  form->client()->setFocus();  // no blinking text cursor in the edits

  // A row's first setter must match the state the earlier rows left behind, so a new row has to
  // take their changes into account. The top row, for example, runs with the image already moved
  // to 130 and relies only on its top still being 60. An empty second function means there is no
  // change that has to repaint, as with the cursor.
  const struct {
    const char* what;
    std::function<void()> same;
    std::function<void()> other;
  } rows[] = {
      {"edit text", [&] { edit->SetText("Ход: зелёных"); }, [&] { edit->SetText("Ход: красных"); }},
      {"edit enabled", [&] { edit->SetEnabled(true); }, [&] { edit->SetEnabled(false); }},
      {"edit bounds", [&] { edit->SetBounds(10, 10, 60, 21); },
       [&] { edit->SetBounds(10, 10, 61, 21); }},
      {"edit visible", [&] { edit->SetVisible(true); }, [&] { edit->SetVisible(false); }},
      {"labeled edit visible", [&] { labeled->SetVisible(true); },
       [&] { labeled->SetVisible(false); }},
      {"button caption", [&] { button->SetCaption("Button1"); },
       [&] { button->SetCaption("Button2"); }},
      {"image left", [&] { image->SetLeft(100); }, [&] { image->SetLeft(130); }},
      {"image top", [&] { image->SetTop(60); }, [&] { image->SetTop(90); }},
      {"image transparent", [&] { image->SetTransparent(false); },
       [&] { image->SetTransparent(true); }},
      {"image cursor", [&] { image->SetCursor(vcl::crDefault); }, nullptr},
      {"image visible", [&] { image->SetVisible(true); }, [&] { image->SetVisible(false); }},
      {"speed button enabled", [&] { speed->SetEnabled(true); }, [&] { speed->SetEnabled(false); }},
  };
  WindowPaintCounter onForm(form->window(), sentinel);
  for (const auto& row : rows) {
    // Drains the paints still pending from the set-up or from the previous row's change; otherwise
    // they would be counted against this row.
    ASSERT_TRUE(FlushPaints(sentinel));
    onForm.paints = 0;
    row.same();
    // QWidget::update() only queues a paint, so the count means nothing until the queue has been
    // worked off. Read at once, it could be 0 even for a setter that does repaint.
    ASSERT_TRUE(FlushPaints(sentinel));
    EXPECT_EQ(onForm.paints, 0) << row.what;
    // Calling an empty std::function would throw std::bad_function_call.
    if (!row.other) continue;
    row.other();
    ASSERT_TRUE(FlushPaints(sentinel));
    EXPECT_GT(onForm.paints, 0) << row.what << " (the probe saw no repaint at all)";
  }
}

// The setter has to compare with what the field shows now, not with the text last set through the
// layer. QLineEdit::setText drops the selection and the undo history, so each of these serves as a
// sign of whether it was called.
TEST_F(ControlsTest, SettingTheSameTextKeepsSelectionCursorAndUndo) {
  auto* edit = new vcl::TEdit(form);
  auto* field = static_cast<QLineEdit*>(edit->widget());
  edit->SetText("12");
  // Setting a text leaves the cursor at 0, as checked below; without this step the typed digits
  // would go in front and give "3412".
  field->end(false);
  QTest::keyClicks(field, "34");  // the player types
  // Selects two characters from index 1, "23" of "1234", and leaves the cursor behind them at 3.
  field->setSelection(1, 2);

  edit->SetText("1234");
  EXPECT_EQ(field->selectedText(), QString("23"));
  EXPECT_EQ(field->cursorPosition(), 3);
  EXPECT_TRUE(field->isUndoAvailable());

  edit->SetText("56");  // a real change does replace all of it
  EXPECT_EQ(edit->Text(), "56");
  EXPECT_FALSE(field->isUndoAvailable());
  EXPECT_EQ(field->cursorPosition(), 0);  // a narrow field shows the start of the text

  // The cursor stands at 0, so the field now reads "756". A setter that remembered only its own
  // last "56" would see no change and leave the 7 in place.
  QTest::keyClicks(field, "7");  // typed over the text last set: setting it again restores it
  edit->SetText("56");
  EXPECT_EQ(edit->Text(), "56");
}

TEST_F(ControlsTest, LabelStaysAboveItsField) {
  auto* labeled = new vcl::TLabeledEdit(form);
  labeled->SetBounds(472, 40, 65, 21);
  labeled->SetLabel("Жизня", 35);
  QWidget* label = labeled->labelWidget();
  EXPECT_EQ(labeled->LabelCaption(), "Жизня");
  // At least the designed width, and never narrower than its caption in the face in use.
  const int width = label->width();
  EXPECT_GE(width, 35);
  EXPECT_GE(width, label->fontMetrics().horizontalAdvance(QStringLiteral("Жизня")));
  // The label's top is 16 above the field's: 40 - 16 = 24. With a height of 13 it ends at 37,
  // which leaves a gap of 3.
  EXPECT_EQ(label->geometry(), QRect(472, 24, width, 13));

  // The moves build on one another: after the first the field's top is 192, so changing only the
  // left keeps the label at 192 - 16 = 176. The width stays the one measured above, even when the
  // field shrinks to 41.
  const struct {
    const char* what;
    std::function<void()> change;
    QRect expected;
  } moves[] = {
      {"bounds", [&] { labeled->SetBounds(464, 192, 41, 21); }, QRect(464, 176, width, 13)},
      {"left", [&] { labeled->SetLeft(10); }, QRect(10, 176, width, 13)},
      {"top", [&] { labeled->SetTop(232); }, QRect(10, 216, width, 13)},
  };
  for (const auto& move : moves) {
    move.change();
    EXPECT_EQ(label->geometry(), move.expected) << move.what;
  }
  labeled->SetVisible(false);
  // isHidden() tells whether the label itself was hidden, whatever the state of its parents.
  EXPECT_TRUE(label->isHidden());
  labeled->SetVisible(true);
  EXPECT_FALSE(label->isHidden());
}

// QWidget::isVisible() is false while a parent is not shown, and isEnabled() is false while a
// parent is disabled. The unshown form and the disabled client therefore tell the control's own
// flags from those effective states.
TEST_F(ControlsTest, VisibleIsTheControlsOwnFlag) {
  auto* hiddenForm = new vcl::TForm(app.get());  // never shown
  auto* edit = new vcl::TEdit(hiddenForm);
  EXPECT_TRUE(edit->Visible());
  edit->SetVisible(false);
  EXPECT_FALSE(edit->Visible());
  EXPECT_TRUE(edit->Enabled());
  form->client()->setEnabled(false);
  auto* onDisabled = new vcl::TButton(form);
  EXPECT_TRUE(onDisabled->Enabled());
}

TEST_F(ControlsTest, PictureSeesMouseMovesWithAndWithoutButtons) {
  auto* image = new vcl::TImage(form);
  image->SetBounds(20, 20, 100, 100);
  struct Move {
    vcl::TShiftState shift;
    int x, y;
    // Compares member by member; EXPECT_EQ on the vectors needs it.
    bool operator==(const Move&) const = default;
  };
  std::vector<Move> moves;
  image->OnMouseMove = [&](vcl::TObject* sender, vcl::TShiftState shift, int x, int y) {
    EXPECT_EQ(sender, image);
    moves.push_back({shift, x, y});
  };
  // Qt delivers moves without a held button only to widgets that track the mouse. The events below
  // are sent directly and would arrive even without tracking, so the flag needs a check of its
  // own.
  EXPECT_TRUE(image->widget()->hasMouseTracking());

  auto move = [&](QPoint at, Qt::MouseButtons buttons, Qt::KeyboardModifiers keys) {
    // A move has no button that caused it, hence NoButton; the held ones travel in the next
    // argument, and the shift state has to come from there.
    QMouseEvent event(QEvent::MouseMove, at, image->widget()->mapToGlobal(at), Qt::NoButton,
                      buttons, keys);
    QApplication::sendEvent(image->widget(), &event);
  };
  move({5, 7}, Qt::NoButton, Qt::NoModifier);
  move({50, 60}, Qt::LeftButton, Qt::ShiftModifier);
  move({1, 2}, Qt::RightButton | Qt::MiddleButton, Qt::ControlModifier | Qt::AltModifier);

  const std::vector<Move> expected = {
      {0, 5, 7},
      {vcl::ssLeft | vcl::ssShift, 50, 60},
      {vcl::ssRight | vcl::ssMiddle | vcl::ssCtrl | vcl::ssAlt, 1, 2}};
  EXPECT_EQ(moves, expected);
}

TEST_F(ControlsTest, ClickIsALeftPressAndReleaseOnTheControl) {
  auto* image = new vcl::TImage(form);
  image->SetBounds(20, 20, 30, 30);
  auto* edit = new vcl::TEdit(form);
  edit->SetBounds(100, 20, 60, 21);
  int imageClicks = 0;
  int editClicks = 0;
  image->OnClick = [&](vcl::TObject* sender) {
    EXPECT_EQ(sender, image);
    ++imageClicks;
  };
  edit->OnClick = [&](vcl::TObject*) { ++editClicks; };

  QWidget* picture = image->widget();
  QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(imageClicks, 1);
  QTest::mouseClick(picture, Qt::RightButton, {}, QPoint(5, 5));
  EXPECT_EQ(imageClicks, 1);
  // The picture is 30 wide, so x = 5 is on it and x = 40 is not. The release still goes to the
  // picture's widget, which has to check the position itself.
  QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(40, 5));  // let go outside
  EXPECT_EQ(imageClicks, 1);
  // A click from code reaches the same handler with no mouse event at all.
  image->Click();
  EXPECT_EQ(imageClicks, 2);

  QTest::mouseClick(edit->widget(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(editClicks, 1);
}

TEST_F(ControlsTest, ButtonsClickAndTakeFocusAsTheyShould) {
  auto* button = new vcl::TButton(form);
  button->SetBounds(10, 10, 75, 25);
  auto* speed = new vcl::TSpeedButton(form);
  speed->SetBounds(100, 10, 30, 30);
  // The weights 1 and 10 keep the two buttons apart in one sum: 11 means one click on each. A
  // right-click or a disabled click that got through to the speed button would make it 21.
  int clicks = 0;
  button->OnClick = [&](vcl::TObject*) { ++clicks; };
  speed->OnClick = [&](vcl::TObject*) { clicks += 10; };

  QTest::mouseClick(button->widget(), Qt::LeftButton);
  QTest::mouseClick(speed->widget(), Qt::LeftButton);
  QTest::mouseClick(speed->widget(), Qt::RightButton);
  EXPECT_EQ(clicks, 11);
  speed->SetEnabled(false);
  QTest::mouseClick(speed->widget(), Qt::LeftButton);
  EXPECT_EQ(clicks, 11);

  EXPECT_EQ(speed->widget()->focusPolicy(), Qt::NoFocus);
  EXPECT_NE(button->widget()->focusPolicy(), Qt::NoFocus);
}

TEST_F(ControlsTest, CursorsMapToQtShapes) {
  auto* image = new vcl::TImage(form);
  image->SetCursor(vcl::crCross);
  EXPECT_EQ(image->Cursor(), vcl::crCross);
  EXPECT_EQ(image->widget()->cursor().shape(), Qt::CrossCursor);
  // Going back to the default must replace the cross, not leave the last shape standing.
  image->SetCursor(vcl::crDefault);
  EXPECT_EQ(image->widget()->cursor().shape(), Qt::ArrowCursor);
}

}  // namespace
}  // namespace vcl_test
