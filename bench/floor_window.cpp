// The floors of the whole-program benchmark. floor_window: the smallest Qt Widgets window of
// the game's client size with the game's two timers (1 ms and 100 ms) doing nothing.
// text_window (built from this file with FLOOR_WITH_TEXT): the same with one line of Russian
// text, since any window with text pays for the font system (fontconfig, FreeType, HarfBuzz,
// a face with Cyrillic). still_window (FLOOR_STILL): a window that waits for its user and does
// nothing else, one focused line edit where the game's first status field lies, holding a
// digit as that field does, its cursor blinking, and no timers. Whatever the game costs
// beyond them is the game's own.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setFixedSize(660, 527);
  window.move(860, 183);  // beside the game, which the benchmark clicks
#if defined(FLOOR_STILL)
  window.setWindowTitle(QStringLiteral("still floor"));
  // It shows what the game's field shows after a deal: each blink redraws the field's text.
  QLineEdit field(QStringLiteral("0"), &window);
  field.setGeometry(464, 368, 41, 21);
  field.setFocus();
#else
#if defined(FLOOR_WITH_TEXT)
  window.setWindowTitle(QStringLiteral("text floor"));
  QLabel text(QStringLiteral("Ход: зелёных"), &window);
  text.move(470, 250);
#else
  window.setWindowTitle(QStringLiteral("floor"));
#endif
  QTimer status;
  status.setTimerType(Qt::PreciseTimer);
  QObject::connect(&status, &QTimer::timeout, [] {});
  status.start(1);
  QTimer buttons;
  buttons.setTimerType(Qt::PreciseTimer);
  QObject::connect(&buttons, &QTimer::timeout, [] {});
  buttons.start(100);
#endif
  window.show();
  return QApplication::exec();
}
