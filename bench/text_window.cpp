// The second floor of the whole-program benchmark: the empty floor window with one line of
// Russian text. Any window with text pays for the font system (fontconfig, FreeType,
// HarfBuzz, a face with Cyrillic); the game's own start-up cost is what it takes beyond this.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("text floor"));
  window.setFixedSize(660, 527);
  window.move(860, 183);  // beside the game, which the benchmark clicks
  QLabel text(QStringLiteral("Ход: зелёных"), &window);
  text.move(470, 250);
  QTimer status;
  status.setTimerType(Qt::PreciseTimer);
  QObject::connect(&status, &QTimer::timeout, [] {});
  status.start(1);
  QTimer buttons;
  buttons.setTimerType(Qt::PreciseTimer);
  QObject::connect(&buttons, &QTimer::timeout, [] {});
  buttons.start(100);
  window.show();
  return app.exec();
}
