// A plain Qt Widgets window with what the game's play on Wayland touches, and nothing of the
// game: a field that has the focus and a pop-up menu ("one", "two", a separator, "quit") that
// a right-click anywhere opens at the pointer. What Qt says while it is played so is what
// Qt says for any such window, which the Wayland test holds the game to. As the game's
// "Новая игра" then "Выход", its second chosen item ends it, whichever it is: a menu that
// opens with the last chosen item marked is Qt's choice, not the test's.
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QWidget>
#include <iostream>

namespace {

class Window : public QWidget {
 public:
  Window() {
    auto* field = new QLineEdit(this);
    // As on the game's form, a right-click on the field opens the window's menu.
    field->setContextMenuPolicy(Qt::NoContextMenu);
    field->move(8, 8);
    menu_.addAction(QStringLiteral("one"));
    menu_.addAction(QStringLiteral("two"));
    menu_.addSeparator();
    menu_.addAction(QStringLiteral("quit"));
    // Each choice said on the standard output, so that the test sees it was taken.
    QObject::connect(&menu_, &QMenu::triggered, [this](QAction* action) {
      std::cout << "chosen: " << action->text().toStdString() << std::endl;
      if (++chosen_ == 2) QApplication::quit();
    });
  }

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override { menu_.popup(event->globalPos()); }

 private:
  QMenu menu_;
  int chosen_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  Window window;
  window.setWindowTitle(QStringLiteral("menu"));
  // Over half the compositor's output each way: wherever it is placed, it covers the centre.
  window.resize(600, 450);
  window.show();
  return QApplication::exec();
}
