/*
 * Turns one constant table into the main window's components. Build sets the form's own
 * properties, then goes through the rows in order; std::visit picks the Builder overload that fits
 * the type of the row's member pointer, and that overload creates the component, stores it in the
 * form's member and sets it up. A menu item finds its parent through the form, so a parent's row
 * must come before the rows of its children. Click and timer handlers keep pointers to both the
 * form and the row, so both must stay in place for as long as events can arrive.
 */
#include "ui/layout.h"

#include <variant>

#include "ui/pictures/embedded.h"

namespace layout {
namespace {

using F = TForm1;
namespace P = pictures::embedded;

// clang-format off
const Row table[] = {
  // Pictures and speed buttons: each lies above the ones before it, all below the fields.
  {.name = "Image1", .member = &F::Image1, .left = 0, .top = 0, .width = 450, .height = 450,
   .picture = P::board_bmp, .transparent = true, .onMouseMove = &F::Image1MouseMove},
  {.name = "Image2", .member = &F::Image2, .left = 60, .top = 360, .width = 30, .height = 33,
   .picture = P::tank1_bmp, .onClick = &F::Image2Click, .onMouseMove = &F::Image2MouseMove},
  {.name = "Image3", .member = &F::Image3, .left = 210, .top = 360, .width = 30, .height = 30,
   .picture = P::tank2_bmp, .onClick = &F::Image3Click, .onMouseMove = &F::Image3MouseMove},
  {.name = "Image4", .member = &F::Image4, .left = 360, .top = 360, .width = 30, .height = 30,
   .picture = P::tank3_bmp, .onClick = &F::Image4Click, .onMouseMove = &F::Image4MouseMove},
  {.name = "Image5", .member = &F::Image5, .left = 60, .top = 60, .width = 30, .height = 30,
   .picture = P::tank4_bmp, .onClick = &F::Image5Click, .onMouseMove = &F::Image5MouseMove},
  {.name = "Image6", .member = &F::Image6, .left = 210, .top = 60, .width = 30, .height = 30,
   .picture = P::tank5_bmp, .onClick = &F::Image6Click, .onMouseMove = &F::Image6MouseMove},
  {.name = "Image7", .member = &F::Image7, .left = 360, .top = 60, .width = 30, .height = 30,
   .picture = P::tank6_bmp, .onClick = &F::Image7Click, .onMouseMove = &F::Image7MouseMove},
  {.name = "SpeedButton1", .member = &F::SpeedButton1, .left = 552, .top = 232, .width = 30, .height = 30,
   .picture = P::glyph_up_bmp, .numGlyphs = 4, .onClick = &F::SpeedButton1Click},
  {.name = "SpeedButton2", .member = &F::SpeedButton2, .left = 520, .top = 264, .width = 30, .height = 30,
   .picture = P::glyph_left_bmp, .numGlyphs = 4, .onClick = &F::SpeedButton2Click},
  {.name = "SpeedButton3", .member = &F::SpeedButton3, .left = 584, .top = 264, .width = 30, .height = 30,
   .picture = P::glyph_right_bmp, .numGlyphs = 4, .onClick = &F::SpeedButton3Click},
  {.name = "SpeedButton4", .member = &F::SpeedButton4, .left = 552, .top = 296, .width = 30, .height = 30,
   .picture = P::glyph_down_bmp, .numGlyphs = 4, .onClick = &F::SpeedButton4Click},
  {.name = "Image8", .member = &F::Image8, .left = 512, .top = 8, .width = 33, .height = 33,
   .picture = P::arrows_bmp, .stretch = true, .onMouseMove = &F::Image8MouseMove},

  // Fields and buttons, in tab order.
  {.name = "Edit1", .member = &F::Edit1, .left = 464, .top = 296, .width = 41, .height = 21},
  {.name = "Edit2", .member = &F::Edit2, .left = 464, .top = 320, .width = 49, .height = 21},
  {.name = "Edit3", .member = &F::Edit3, .left = 464, .top = 344, .width = 49, .height = 21},
  {.name = "Edit4", .member = &F::Edit4, .left = 464, .top = 368, .width = 41, .height = 21},
  {.name = "Edit5", .member = &F::Edit5, .left = 464, .top = 392, .width = 41, .height = 21},
  {.name = "Edit6", .member = &F::Edit6, .left = 464, .top = 416, .width = 41, .height = 21},
  {.name = "LabeledEdit1", .member = &F::LabeledEdit1, .left = 472, .top = 40, .width = 65, .height = 21,
   .text = "Жизня", .labelWidth = 35},
  {.name = "LabeledEdit2", .member = &F::LabeledEdit2, .left = 472, .top = 72, .width = 65, .height = 21,
   .text = "Сила", .labelWidth = 25},
  {.name = "LabeledEdit3", .member = &F::LabeledEdit3, .left = 472, .top = 112, .width = 65, .height = 21,
   .text = "Радиус", .labelWidth = 36},
  {.name = "Edit7", .member = &F::Edit7, .left = 472, .top = 144, .width = 153, .height = 21, .text = "Edit7"},
  {.name = "Edit8", .member = &F::Edit8, .left = 576, .top = 176, .width = 49, .height = 21, .text = "Edit8"},
  {.name = "Edit9", .member = &F::Edit9, .left = 576, .top = 200, .width = 49, .height = 21, .text = "Edit9"},
  {.name = "Button1", .member = &F::Button1, .left = 584, .top = 16, .width = 75, .height = 25,
   .text = "Button1", .onClick = &F::Button1Click},
  {.name = "Button2", .member = &F::Button2, .left = 592, .top = 368, .width = 75, .height = 25,
   .text = "Button2", .onClick = &F::Button2Click},
  {.name = "Edit10", .member = &F::Edit10, .left = 592, .top = 392, .width = 57, .height = 21, .text = "Edit10"},
  {.name = "Edit11", .member = &F::Edit11, .left = 544, .top = 384, .width = 49, .height = 21, .text = "Edit11"},
  {.name = "Edit12", .member = &F::Edit12, .left = 536, .top = 408, .width = 57, .height = 21, .text = "Edit12"},
  {.name = "Button3", .member = &F::Button3, .left = 592, .top = 344, .width = 75, .height = 25,
   .text = "Button3", .onClick = &F::Button3Click},
  {.name = "LabeledEdit4", .member = &F::LabeledEdit4, .left = 464, .top = 192, .width = 41, .height = 21,
   .text = "двиг", .labelWidth = 23},
  {.name = "LabeledEdit5", .member = &F::LabeledEdit5, .left = 464, .top = 232, .width = 41, .height = 21,
   .text = "Выс", .labelWidth = 21},
  {.name = "Edit13", .member = &F::Edit13, .left = 560, .top = 48, .width = 25, .height = 21, .text = "Edit13"},

  // Components without a place on the screen, then the menu items under them.
  {.name = "MainMenu1", .member = &F::MainMenu1},
  {.name = "N1", .member = &F::N1, .parent = &F::MainMenu1, .text = "Игра"},
  {.name = "N3", .member = &F::N3, .parent = &F::N1, .text = "-"},
  {.name = "N4", .member = &F::N4, .parent = &F::N1, .text = "Выход", .onClick = &F::N4Click},
  {.name = "N2", .member = &F::N2, .parent = &F::MainMenu1, .text = "Настройки"},
  {.name = "Timer1", .member = &F::Timer1, .interval = 1, .polls = true, .onClick = &F::Timer1Timer},
  {.name = "PopupMenu1", .member = &F::PopupMenu1},
  {.name = "N8", .member = &F::N8, .parent = &F::PopupMenu1, .text = "ХОД!", .onClick = &F::N8Click},
  {.name = "N5", .member = &F::N5, .parent = &F::PopupMenu1, .text = "Новая игра", .onClick = &F::N5Click},
  {.name = "N7", .member = &F::N7, .parent = &F::PopupMenu1, .text = "-"},
  {.name = "N6", .member = &F::N6, .parent = &F::PopupMenu1, .text = "Выход", .onClick = &F::N6Click},
  {.name = "N9", .member = &F::N9, .parent = &F::PopupMenu1, .text = "ОТЛАДКА"},
  {.name = "N10", .member = &F::N10, .parent = &F::N9, .text = "Есть", .onClick = &F::N10Click},
  {.name = "N11", .member = &F::N11, .parent = &F::N9, .text = "НЕТ", .onClick = &F::N11Click},
  {.name = "Komp1", .member = &F::Komp1, .parent = &F::PopupMenu1, .text = "Komp", .onClick = &F::Komp1Click},
  {.name = "Timer2", .member = &F::Timer2, .interval = 100, .polls = true, .onClick = &F::Timer2Timer},
};

// clang-format on

// Builds one component of a layout row on the form and binds its handlers.
class Builder {
 public:
  // Only addresses are kept, and the Builder itself is a temporary that lasts for one row.
  // Whatever has to work later, such as an event handler, must therefore copy what it needs out of
  // it.
  Builder(TForm1& form, const Row& row) : form_(&form), row_(&row) {}

  // Stores the new component in the form before setting it up, as the other overloads do: the
  // member pointer in the row says which field of the form to fill.
  void operator()(vcl::TImage* TForm1::* member) {
    auto* image = new vcl::TImage(form_);
    form_->*member = image;
    place(*image);
    image->SetTransparent(row_->transparent);
    // Stretching fits a picture to bounds of another size: Image8 is 33 x 33, while picgen draws
    // the arrows at 50 x 50.
    image->SetStretch(row_->stretch);
    // An image row may leave the picture out; the image then stays without one.
    if (row_->picture) image->Picture()->LoadFromBytes(row_->picture());
  }

  void operator()(vcl::TSpeedButton* TForm1::* member) {
    auto* button = new vcl::TSpeedButton(form_);
    form_->*member = button;
    place(*button);
    // The glyph picture is a strip of equal images side by side: 64 x 16 with a count of 4 gives
    // one 16 x 16 image for each button state. A count that disagrees with the strip would cut it
    // in the wrong places.
    button->SetNumGlyphs(row_->numGlyphs);
    // Unlike an image row, a speed button row must name a picture, because it is called here
    // without a test.
    button->Glyph()->LoadFromBytes(row_->picture());
  }

  void operator()(vcl::TEdit* TForm1::* member) {
    auto* edit = new vcl::TEdit(form_);
    form_->*member = edit;
    place(*edit);
    edit->SetText(row_->text);
  }

  void operator()(vcl::TLabeledEdit* TForm1::* member) {
    auto* edit = new vcl::TLabeledEdit(form_);
    form_->*member = edit;
    place(*edit);
    // For this type the row's text is the label beside the field, not the content of the field,
    // and labelWidth belongs to that label.
    edit->SetLabel(row_->text, row_->labelWidth);
  }

  void operator()(vcl::TButton* TForm1::* member) {
    auto* button = new vcl::TButton(form_);
    form_->*member = button;
    place(*button);
    button->SetCaption(row_->text);
  }

  // Menus have no bounds, so they bypass place() and set their name themselves. The member must be
  // filled here before the rows of the menu's items are reached, since those look the menu up
  // through it.
  void operator()(vcl::TMainMenu* TForm1::* member) {
    form_->*member = new vcl::TMainMenu(form_);
    (form_->*member)->SetName(row_->name);
  }

  void operator()(vcl::TPopupMenu* TForm1::* member) {
    form_->*member = new vcl::TPopupMenu(form_);
    (form_->*member)->SetName(row_->name);
  }

  void operator()(vcl::TMenuItem* TForm1::* member) {
    auto* item = new vcl::TMenuItem(form_);
    form_->*member = item;
    item->SetName(row_->name);
    item->SetCaption(row_->text);
    // Submenu headings such as N1 and N9 and the "-" items have no handler in their rows, so
    // OnClick is left alone for them.
    if (row_->onClick) item->OnClick = click();
    // Hangs the item under its parent, which may be a menu or another item. For N10 the row holds
    // &F::N9, so the call becomes form.N9->Add(item). Items are added in table order, so moving a
    // row among its siblings changes the order in which they are added.
    std::visit(
        [&](auto parent) {
          // The lambda is compiled for each type the parent can have. std::monostate stands for no
          // parent and can't be applied to the form, so that case has to be dropped at compile
          // time, not by an ordinary if.
          if constexpr (!std::is_same_v<decltype(parent), std::monostate>) {
            (form_->*parent)->Add(item);
          }
        },
        row_->parent);
  }

  // A timer row gives its tick handler in onClick, as there is no separate column for it. The
  // handler is required: click() is bound here without the test that controls and menu items make.
  void operator()(vcl::TTimer* TForm1::* member) {
    auto* timer = new vcl::TTimer(form_);
    form_->*member = timer;
    timer->SetName(row_->name);
    timer->SetInterval(row_->interval);
    timer->SetPolling(row_->polls);
    timer->OnTimer = click();
    // Enabled last, so the timer already has its interval, polling mode and handler when it is
    // switched on.
    timer->SetEnabled(true);
  }

 private:
  // The part shared by everything with a place on the form: images, buttons and fields. Events the
  // row leaves empty are not bound, so the control's own handlers stay as its constructor set
  // them.
  void place(vcl::TControl& control) {
    control.SetName(row_->name);
    control.SetBounds(row_->left, row_->top, row_->width, row_->height);
    if (row_->onClick) control.OnClick = click();
    if (row_->onMouseMove) {
      // Captures the form and the member pointer by value, so this handler needs neither the
      // Builder nor the row once it is bound.
      control.OnMouseMove = [form = form_, handler = row_->onMouseMove](
                                vcl::TObject* sender, vcl::TShiftState shift, int x, int y) {
        (form->*handler)(sender, shift, x, y);
      };
    }
  }

  // The row, not its member pointer, is captured: two pointers fit inside the handler object,
  // which the timers copy a thousand times a second, where a member pointer would send every
  // copy to the heap. The table outlives the form.
  vcl::TNotifyEvent click() const {
    // The handler is looked up in the row at each event, not when it is bound. Callers must make
    // sure that onClick is set, because calling through a null member pointer is undefined.
    return [form = form_, row = row_](vcl::TObject* sender) { (form->*(row->onClick))(sender); };
  }

  TForm1* form_;
  const Row* row_;
};

}  // namespace

// The span refers to the static table, so it and the addresses of its rows remain valid while the
// program runs.
std::span<const Row> rows() {
  return table;
}

const Window& window() {
  // Built on the first call and shared by later ones, so the returned reference can be kept.
  static const Window w{
      .caption = "ЖУКЛОНЫ!!!", .clientWidth = 660, .clientHeight = 527, .left = 139, .top = 183};
  return w;
}

// Meant to run once for a form: the overloads overwrite the form's members without looking at what
// they held, so a second run would create a second set of components.
void Build(TForm1& form) {
  const Window& w = window();
  form.SetCaption(w.caption);
  form.SetBorderStyle(vcl::bsSingle);
  form.SetBorderIconsNone();
  form.SetColorBtnFace();
  form.SetFontMsSansSerif8();
  // The board takes 450 of the 660 columns; the fields, buttons and the arrow picture start in the
  // 210 columns to its right.
  form.SetClientSize(w.clientWidth, w.clientHeight);
  form.SetPosition(w.left, w.top);
  // Each row gets its own Builder. A new kind of component in the row's member variant needs an
  // overload there, or this visit does not compile.
  for (const Row& row : rows()) std::visit(Builder(form, row), row.member);
  // The two menus are attached only after the loop, because MainMenu1 and PopupMenu1 are null
  // until their rows have been built.
  form.SetMenu(form.MainMenu1);
  form.SetPopupMenu(form.PopupMenu1);
}

}  // namespace layout
