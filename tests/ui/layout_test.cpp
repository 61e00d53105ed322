// The window as built, against the design written out independently here.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include "tests/support/widgets.h"

namespace {

using ui_test::WindowTest;

// Finds a control by its component name. The result is null when no component has that name and
// also when the one that has it is not a control, so callers check before use.
vcl::TControl* control(TForm1& form, const std::string& name) {
  for (int i = 0; i < form.ComponentCount(); ++i) {
    if (form.Components(i)->Name() == name) return dynamic_cast<vcl::TControl*>(form.Components(i));
  }
  return nullptr;
}

// One row of the design, in pixels within the client area. An empty text is a real expectation,
// while nullptr skips the text check.
struct Expected {
  const char* name;
  int left, top, width, height;
  const char* text;  // field text or button caption; nullptr for pictures
  bool shown;        // after construction
};

// clang-format off
const Expected kControls[] = {
    {"Image1", 0, 0, 450, 450, nullptr, true},
    {"Image2", 60, 360, 30, 33, nullptr, true},
    {"Image3", 210, 360, 30, 30, nullptr, true},
    {"Image4", 360, 360, 30, 30, nullptr, true},
    {"Image5", 60, 60, 30, 30, nullptr, true},
    {"Image6", 210, 60, 30, 30, nullptr, true},
    {"Image7", 360, 60, 30, 30, nullptr, true},
    {"SpeedButton1", 552, 232, 30, 30, nullptr, true},
    {"SpeedButton2", 520, 264, 30, 30, nullptr, true},
    {"SpeedButton3", 584, 264, 30, 30, nullptr, true},
    {"SpeedButton4", 552, 296, 30, 30, nullptr, true},
    {"Image8", 512, 8, 33, 33, nullptr, true},
    {"Edit1", 464, 296, 41, 21, "", false},
    {"Edit2", 464, 320, 49, 21, "", false},
    {"Edit3", 464, 344, 49, 21, "", false},
    {"Edit4", 464, 368, 41, 21, "", true},
    {"Edit5", 464, 392, 41, 21, "", true},
    {"Edit6", 464, 416, 41, 21, "", true},
    {"LabeledEdit1", 472, 40, 65, 21, "", true},
    {"LabeledEdit2", 472, 72, 65, 21, "", true},
    {"LabeledEdit3", 472, 112, 65, 21, "", true},
    {"Edit7", 472, 144, 153, 21, "Edit7", true},
    {"Edit8", 576, 176, 49, 21, "Edit8", false},
    {"Edit9", 576, 200, 49, 21, "Edit9", false},
    {"Button1", 584, 16, 75, 25, "Button1", false},
    {"Button2", 592, 368, 75, 25, "Button2", false},
    {"Edit10", 592, 392, 57, 21, "Edit10", false},
    {"Edit11", 544, 384, 49, 21, "Edit11", false},
    {"Edit12", 536, 408, 57, 21, "Edit12", false},
    {"Button3", 592, 344, 75, 25, "Button3", false},
    {"LabeledEdit4", 464, 192, 41, 21, "", true},
    {"LabeledEdit5", 464, 232, 41, 21, "", true},
    {"Edit13", 560, 48, 25, 21, "Edit13", true},
};
// clang-format on

std::string textOf(vcl::TControl* c) {
  // The LabeledEdit rows expect an empty text, so they too must pass this cast; a control that is
  // neither kind gives "?", which matches no row.
  if (auto* edit = dynamic_cast<vcl::TEdit*>(c)) return edit->Text();
  if (auto* button = dynamic_cast<vcl::TButton*>(c)) return button->Caption();
  return "?";
}

// Separators become "-", so their place in the order is compared along with the captions.
QStringList captions(const QList<QAction*>& actions) {
  QStringList out;
  for (QAction* a : actions) out << (a->isSeparator() ? QString("-") : a->text());
  return out;
}

}  // namespace

TEST_F(WindowTest, ControlsStandWhereTheDesignPutsThem) {
  // As construction leaves it, before any timer tick.
  TForm1 fresh(nullptr);
  for (const Expected& e : kControls) {
    SCOPED_TRACE(e.name);
    vcl::TControl* c = control(fresh, e.name);
    // Ends the test at a missing name, since the lines below dereference the control.
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->widget()->geometry(), QRect(e.left, e.top, e.width, e.height));
    EXPECT_EQ(c->Visible(), e.shown);
    // The fresh form is never shown, so isVisible() would be false for all its controls.
    // isHidden() tells whether a child was itself hidden, which can be compared with the layer's
    // own flag.
    EXPECT_EQ(!c->widget()->isHidden(), e.shown);
    if (e.text) {
      EXPECT_EQ(textOf(c), e.text);
    }
  }
  // From here on the fixture's shown form is checked, not the fresh one.
  EXPECT_EQ(form->Caption(), "ЖУКЛОНЫ!!!");
  EXPECT_EQ(form->client()->size(), QSize(660, 527));
  EXPECT_EQ(form->ClientWidth(), 660);
  EXPECT_EQ(form->ClientHeight(), 527);
  // Fixed size, no title-bar buttons.
  QWidget* window = form->window();
  // Equal minimum and maximum sizes are what keeps a Qt window from being resized.
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  const Qt::WindowFlags flags = window->windowFlags();
  EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);
}

TEST_F(WindowTest, TimersRunFromTheStartAtTheirIntervals) {
  // The fixture's form has already run its event loop and its timers may be asleep. No events are
  // processed between building this one and the checks, so its timers are still as construction
  // left them.
  TForm1 fresh(nullptr);
  const struct {
    vcl::TTimer* timer;
    int interval;
  } timers[] = {{fresh.Timer1, 1}, {fresh.Timer2, 100}};
  for (const auto& t : timers) {
    SCOPED_TRACE(t.timer->Name());
    EXPECT_EQ(t.timer->Interval(), t.interval);
    EXPECT_TRUE(t.timer->Enabled());
    EXPECT_TRUE(t.timer->Polling());  // they only copy the match and the fields into controls
    // The layer's settings could be right while the Qt timer beneath stood still, so that timer is
    // checked too.
    EXPECT_TRUE(t.timer->timer()->isActive());
    EXPECT_EQ(t.timer->timer()->interval(), t.interval);
  }
}

TEST_F(WindowTest, LabelsSitThreePixelsAboveTheirFields) {
  const struct {
    vcl::TLabeledEdit* edit;
    const char* caption;
  } labels[] = {{form->LabeledEdit1, "Жизня"},
                {form->LabeledEdit2, "Сила"},
                {form->LabeledEdit3, "Радиус"},
                {form->LabeledEdit4, "двиг"},
                {form->LabeledEdit5, "Выс"}};
  for (const auto& l : labels) {
    SCOPED_TRACE(l.caption);
    EXPECT_EQ(l.edit->LabelCaption(), l.caption);
    const QRect label = l.edit->labelWidget()->geometry();
    EXPECT_EQ(label.left(), l.edit->Left());
    EXPECT_EQ(label.height(), 13);
    // QRect::bottom() is the last row inside the rectangle, hence the 1 before the gap of 3. For a
    // field at 40 the label covers rows 24 to 36, and 36 + 1 + 3 = 40.
    EXPECT_EQ(label.bottom() + 1 + 3, l.edit->Top());
  }
}

TEST_F(WindowTest, FieldsLieAbovePicturesAndTabInTableOrder) {
  // Later siblings are painted above earlier ones.
  const QObjectList children = form->client()->children();
  // Position among the siblings: the larger it is, the nearer the control is to the viewer. Other
  // children in the list do no harm, as only the order is compared.
  auto depth = [&](vcl::TControl* c) { return children.indexOf(c->widget()); };
  const std::vector<vcl::TControl*> graphics = {
      form->Image1,       form->Image2,       form->Image3,       form->Image4,
      form->Image5,       form->Image6,       form->Image7,       form->SpeedButton1,
      form->SpeedButton2, form->SpeedButton3, form->SpeedButton4, form->Image8};
  // Comparing neighbours is enough to prove the order of the whole row.
  for (std::size_t i = 1; i < graphics.size(); ++i) {
    EXPECT_LT(depth(graphics[i - 1]), depth(graphics[i])) << i;
  }
  const std::vector<vcl::TControl*> fields = {
      form->Edit1,  form->Edit2,        form->Edit3,        form->Edit4,        form->Edit5,
      form->Edit6,  form->LabeledEdit1, form->LabeledEdit2, form->LabeledEdit3, form->Edit7,
      form->Edit8,  form->Edit9,        form->Button1,      form->Button2,      form->Edit10,
      form->Edit11, form->Edit12,       form->Button3,      form->LabeledEdit4, form->LabeledEdit5,
      form->Edit13};
  // The loop above proved Image8 the topmost picture, so a field above it lies above all the
  // others.
  for (vcl::TControl* f : fields) EXPECT_GT(depth(f), depth(form->Image8));
  for (vcl::TControl* g : graphics) EXPECT_EQ(g->widget()->focusPolicy(), Qt::NoFocus);
  // The focus chain visits the fields in table order.
  for (std::size_t i = 1; i < fields.size(); ++i) {
    // Walks on from the previous field past widgets that take no focus, and stops at the expected
    // field or at the first other widget that would take focus, which then fails the comparison.
    // Hidden fields keep their place in the chain, so they are checked as well.
    QWidget* w = fields[i - 1]->widget()->nextInFocusChain();
    while (w != fields[i]->widget() && w->focusPolicy() == Qt::NoFocus) w = w->nextInFocusChain();
    EXPECT_EQ(w, fields[i]->widget()) << "after field " << i - 1;
  }
}

TEST_F(WindowTest, MenusListTheirItemsInOrder) {
  auto* bar = form->window()->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(captions(bar->actions()), QStringList({"Игра", "Настройки"}));
  QMenu* game = bar->actions().at(0)->menu();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(captions(game->actions()), QStringList({"-", "Выход"}));
  EXPECT_FALSE(game->separatorsCollapsible());  // the leading separator line is drawn
  // The second entry of the bar is a plain item with no menu under it.
  EXPECT_EQ(bar->actions().at(1)->menu(), nullptr);

  QMenu* popup = form->PopupMenu1->menu();
  EXPECT_EQ(captions(popup->actions()),
            QStringList({"ХОД!", "Новая игра", "-", "Выход", "ОТЛАДКА", "Komp"}));
  // The index counts the separator: "ХОД!" is 0, "-" is 2 and "ОТЛАДКА" is 4.
  QMenu* debug = popup->actions().at(4)->menu();
  ASSERT_NE(debug, nullptr);
  EXPECT_EQ(captions(debug->actions()), QStringList({"Есть", "НЕТ"}));
}

TEST_F(WindowTest, ExitFromEitherMenuClosesTheWindow) {
  for (vcl::TMenuItem* exit : {form->N4, form->N6}) {
    // The first exit item leaves the window closed, so it is shown again before the second is
    // tried. The check that follows makes sure that it is the click that closes it.
    form->Show();
    ASSERT_TRUE(form->Visible());
    exit->Click();
    EXPECT_FALSE(form->Visible()) << exit->Caption();
  }
  // Closing by either item must not raise an error box.
  EXPECT_TRUE(errors().empty());
}
