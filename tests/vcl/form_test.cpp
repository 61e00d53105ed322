// The window: client area under the menu bar, frame, place and look; right-clicks anywhere
// on the client area reach the form's pop-up menu; stacking of the controls.
#include <QApplication>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <functional>
#include <string>

#include "tests/support/widgets.h"

namespace vcl_test {
namespace {

// Checks forms and their controls through the Qt widgets beneath them: geometry and window flags,
// colours and fonts, the pop-up menu, and stacking. The tests build a form, create controls with
// the form as owner, then read the widgets or send them events made by hand. HookedPopupMenu
// reports where a menu would open, while TPopupMenu opens a real one, which its test closes again.
// Stacking is read with childAt, which gives the topmost visible child at a point.
class FormTest : public LayerTest {};

TEST_F(FormTest, WindowHoldsExactlyTheClientAreaBelowTheMenuBar) {
  auto* form = new vcl::TForm(app.get());
  auto* menu = new vcl::TMainMenu(form);
  auto* game = new vcl::TMenuItem(form);
  game->SetCaption("Игра");
  menu->Add(game);
  form->SetCaption("ЖУКЛОНЫ!!!");
  form->SetClientSize(660, 527);
  form->SetPosition(139, 183);
  form->SetBorderStyle(vcl::bsSingle);
  form->SetBorderIconsNone();
  form->SetMenu(menu);
  form->Show();
  // Sizes and places are read only once the window is exposed, as showing it can still change
  // them.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form->window()));

  QWidget* window = form->window();
  // The bar's height depends on style and font, so it is measured. A bar of 20 would put the
  // client area at y 20 and make the window 20 + 527 = 547 high: SetClientSize leaves the bar out.
  const int barHeight = menu->menuBar()->height();
  EXPECT_GT(barHeight, 0);
  EXPECT_EQ(menu->menuBar()->geometry(), QRect(0, 0, 660, barHeight));
  EXPECT_EQ(form->client()->geometry(), QRect(0, barHeight, 660, 527));
  EXPECT_EQ(form->ClientWidth(), 660);
  EXPECT_EQ(form->ClientHeight(), 527);
  EXPECT_EQ(window->size(), QSize(660, barHeight + 527));
  EXPECT_EQ(window->minimumSize(), window->maximumSize());  // cannot be resized
  // SetPosition places the outer frame, not the content inside it.
  EXPECT_EQ(window->frameGeometry().topLeft(), QPoint(139, 183));
  EXPECT_EQ(form->Caption(), "ЖУКЛОНЫ!!!");

  // CustomizeWindowHint turns off the default title-bar hints, so the title has to be asked for by
  // name while the system menu and buttons stay away.
  const Qt::WindowFlags flags = window->windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
  for (Qt::WindowType button : {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint,
                                Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint}) {
    EXPECT_FALSE(flags.testFlag(button)) << button;
  }
}

TEST_F(FormTest, LooksLikeAClassicDialog) {
  vcl::TForm* form = ShownForm();
  form->SetColorBtnFace();
  // Set on the form alone; the edit made afterwards has to take it over. 8 points at 96 dots per
  // inch are 8 * 96 / 72 = 10.67, hence the 11 pixels below.
  form->SetFontMsSansSerif8();
  auto* edit = new vcl::TEdit(form);
  edit->SetBounds(100, 100, 40, 21);

  const QColor buttonFace = QApplication::palette().color(QPalette::Button);
  EXPECT_EQ(PixelOf(form->client(), QPoint(5, 5)), buttonFace.rgb());
  EXPECT_EQ(edit->widget()->font().pixelSize(), 11);
  // font() tells what was asked for, QFontInfo what the font found really has.
  EXPECT_EQ(QFontInfo(edit->widget()->font()).pixelSize(), 11);
  if (QStyleFactory::keys().contains("Windows")) {
    const auto* proxy = qobject_cast<const QProxyStyle*>(QApplication::style());
    // A proxy style may wrap the real one; its base is both checked by name and used as the model
    // for the arrow.
    const QStyle* look = proxy != nullptr ? proxy->baseStyle() : QApplication::style();
    EXPECT_EQ(look->name(), QString("windows"));
    // The menu bar's overflow arrow is the style's own (made once it is drawn), not nothing.
    const QIcon arrow =
        QApplication::style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    const QIcon own = look->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    EXPECT_FALSE(arrow.isNull());
    // Fractional scales show rounding differences: 13 at 1.25 is 16.25 device pixels.
    for (const qreal scale : {1.0, 1.25, 1.5, 2.0}) {
      for (const int side : {13, 16, 24, 32}) {
        const QSize size(side, side);
        const QPixmap shown = arrow.pixmap(size, scale);
        const QPixmap expected = own.pixmap(size, scale);
        EXPECT_FALSE(shown.isNull()) << side << " at " << scale;
        EXPECT_EQ(shown.toImage(), expected.toImage()) << side << " at " << scale;
        EXPECT_EQ(shown.devicePixelRatio(), expected.devicePixelRatio()) << side << " at " << scale;
      }
    }
  }
}

// Every kind of control hands a right-click on to the form, which opens its pop-up menu at
// the pointer's screen position.
TEST_F(FormTest, RightClickAnywhereOnTheClientAreaOpensThePopupMenu) {
  vcl::TForm* form = ShownForm(300, 200);
  auto* popup = new vcl::HookedPopupMenu(form);
  form->SetPopupMenu(popup);
  std::vector<QPoint> opened;
  popup->OnPopup = [&](int x, int y) { opened.emplace_back(x, y); };

  auto* image = new vcl::TImage(form);
  image->SetBounds(0, 0, 50, 50);
  auto* speed = new vcl::TSpeedButton(form);
  speed->SetBounds(60, 0, 30, 30);
  auto* edit = new vcl::TEdit(form);
  edit->SetBounds(100, 0, 60, 21);
  auto* labeled = new vcl::TLabeledEdit(form);
  labeled->SetBounds(100, 60, 60, 21);
  labeled->SetLabel("Жизня", 35);
  auto* button = new vcl::TButton(form);
  button->SetBounds(200, 0, 75, 25);

  // A control that opened a menu of its own would block in it: close any such menu.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
  });
  closer.start(50);

  // The label is a widget of its own, apart from the labeled edit's, so it needs its own row.
  const struct {
    const char* what;
    QWidget* widget;
  } targets[] = {{"background", form->client()},      {"image", image->widget()},
                 {"speed button", speed->widget()},   {"edit", edit->widget()},
                 {"labeled edit", labeled->widget()}, {"its label", labeled->labelWidget()},
                 {"button", button->widget()}};
  for (const auto& target : targets) {
    opened.clear();
    const QPoint local(3, 4);
    // The form has to pass on this screen position and not the local one: a widget whose corner is
    // at (100, 50) gives (103, 54).
    const QPoint screen = target.widget->mapToGlobal(local);
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, local, screen);
    QApplication::sendEvent(target.widget, &rightClick);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !opened.empty(); })) << target.what;
    EXPECT_EQ(opened, std::vector<QPoint>{screen}) << target.what;
    // A line edit has a context menu of its own, which must not appear in place of the form's.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << target.what << " opened a menu";
  }
}

TEST_F(FormTest, PopupOpensTheRealMenuAtThePointer) {
  vcl::TForm* form = ShownForm();
  auto* popup = new vcl::TPopupMenu(form);
  auto* item = new vcl::TMenuItem(form);
  item->SetCaption("ХОД!");
  popup->Add(item);
  const QPoint at = form->client()->mapToGlobal(QPoint(20, 30));
  popup->Popup(at.x(), at.y());
  EXPECT_TRUE(QTest::qWaitFor([&] { return popup->menu()->isVisible(); }));
  EXPECT_EQ(popup->menu()->pos(), at);
  popup->menu()->close();
}

// The menu opens with its corner under the pointer: a press there, as the second of two
// right-clicks at one spot is, lands on the menu and leaves it open. A press off the menu
// closes it, also one at (0, 0) whose screen position is elsewhere.
TEST_F(FormTest, PopupStaysOpenForAPressOnItAndClosesForOneOffIt) {
  vcl::TForm* form = ShownForm();
  auto* popup = new vcl::TPopupMenu(form);
  auto* item = new vcl::TMenuItem(form);
  item->SetCaption("ХОД!");
  popup->Add(item);
  QMenu* menu = popup->menu();
  const QPoint at = form->client()->mapToGlobal(QPoint(20, 30));
  const QEvent::Type single = QEvent::MouseButtonPress;
  const QEvent::Type twice = QEvent::MouseButtonDblClick;
  // A press carries a local and a screen position, and the last row makes them disagree: its local
  // point is on the menu, its screen point 4 pixels off the corner both ways.
  const struct {
    const char* what;
    QEvent::Type type;
    Qt::MouseButton button;
    QPoint local;
    QPoint screen;  // from the corner
    bool open;
  } presses[] = {
      {"right, at its corner", single, Qt::RightButton, {0, 0}, {0, 0}, true},
      {"left, at its corner", single, Qt::LeftButton, {0, 0}, {0, 0}, true},
      {"right double-click, at its corner", twice, Qt::RightButton, {0, 0}, {0, 0}, true},
      {"right, off it", single, Qt::RightButton, {-4, -4}, {-4, -4}, false},
      {"at (0, 0), elsewhere on the screen", single, Qt::LeftButton, {0, 0}, {-4, -4}, false},
  };
  for (const auto& press : presses) {
    popup->Popup(at.x(), at.y());
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); })) << press.what;
    // The rows' screen points count from `at`, so they mean nothing if the menu opened elsewhere.
    ASSERT_EQ(menu->pos(), at) << press.what;
    QMouseEvent event(press.type, press.local, at + press.screen, press.button, press.button,
                      Qt::NoModifier);
    QApplication::sendEvent(menu, &event);
    // Lets a close that was put off to the event loop happen before the check.
    QApplication::processEvents();
    EXPECT_EQ(menu->isVisible(), press.open) << press.what;
    menu->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); })) << press.what;
  }
}

// Pictures and speed buttons lie below edits and buttons whatever the order of creation;
// among themselves the newer lies above the older. Labels of labeled edits count as graphic.
TEST_F(FormTest, StackingPutsWindowedControlsAboveGraphicOnes) {
  vcl::TForm* form = ShownForm(200, 200);
  const QRect spot(10, 30, 40, 40);
  // Image, edit and image share one rectangle in this order, so creation order alone would put the
  // newer image above the edit.
  auto* olderImage = new vcl::TImage(form);
  olderImage->SetBounds(spot.x(), spot.y(), spot.width(), spot.height());
  auto* edit = new vcl::TEdit(form);
  edit->SetBounds(spot.x(), spot.y(), spot.width(), spot.height());
  auto* newerImage = new vcl::TImage(form);
  newerImage->SetBounds(spot.x(), spot.y(), spot.width(), spot.height());
  auto* labeled = new vcl::TLabeledEdit(form);  // its label comes to lie on the first edit
  // The top comes to 30 + 16 + 5 = 51, which leaves 21 pixels of the first edit above it for the
  // label to cover.
  labeled->SetBounds(spot.x(), spot.y() + 16 + 5, spot.width(), 21);
  labeled->SetLabel("Сила", 25);
  auto* speed = new vcl::TSpeedButton(form);
  speed->SetBounds(100, 100, 30, 30);
  auto* button = new vcl::TButton(form);
  button->SetBounds(100, 100, 30, 30);
  // Newer than the button, yet to lie below it and above the speed button.
  auto* newestImage = new vcl::TImage(form);
  newestImage->SetBounds(100, 100, 30, 30);

  QWidget* client = form->client();
  EXPECT_EQ(client->childAt(spot.topLeft() + QPoint(2, 2)), edit->widget());
  // The label is newer than the edit, so only its rank as a graphic control keeps it beneath.
  EXPECT_EQ(client->childAt(labeled->labelWidget()->geometry().topLeft()), edit->widget());
  EXPECT_EQ(client->childAt(QPoint(105, 105)), button->widget());
  // Hiding the two upper controls uncovers the oldest image; the newer one, shown again, has to
  // return to its place above it.
  newerImage->SetVisible(false);
  edit->SetVisible(false);
  EXPECT_EQ(client->childAt(spot.topLeft() + QPoint(2, 2)), olderImage->widget());
  newerImage->SetVisible(true);
  EXPECT_EQ(client->childAt(spot.topLeft() + QPoint(2, 2)), newerImage->widget());
  button->SetVisible(false);
  EXPECT_EQ(client->childAt(QPoint(105, 105)), newestImage->widget());
  newestImage->SetVisible(false);
  EXPECT_EQ(client->childAt(QPoint(105, 105)), speed->widget());
}

}  // namespace
}  // namespace vcl_test
