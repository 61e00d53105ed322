// The floors of the page's benchmark, the plainest Qt for WebAssembly pages, each one window
// of the game's client size, built with the page's own compile and link options.
// text_page: one line of Russian text and nothing else; it pays for what any Qt page with
// text pays (the runtime, the font, the first frame). still_page (FLOOR_STILL): a page that
// waits for its user, one focused line edit holding a digit where the game's first status
// field lies, its cursor blinking as Qt blinks it, as the game's field does after a deal.
// Whatever the game's page costs beyond them is the game's own.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setFixedSize(660, 527);
#if defined(FLOOR_STILL)
  window.setWindowTitle(QStringLiteral("still floor"));
  QLineEdit field(QStringLiteral("0"), &window);
  field.setGeometry(464, 368, 41, 21);
  field.setFocus();
#else
  window.setWindowTitle(QStringLiteral("text floor"));
  QLabel text(QStringLiteral("Ход: зелёных"), &window);
  text.move(470, 250);
#endif
  // As the game's window is shown: at its own size, where Qt for WebAssembly would otherwise
  // fill the page.
  window.showNormal();
  return QApplication::exec();
}
