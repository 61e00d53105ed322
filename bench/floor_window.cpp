// The floor of the whole-program benchmark: the smallest Qt Widgets window of the game's
// client size with the game's two timers (1 ms and 100 ms) doing nothing. Whatever the game
// costs beyond this is the game's own.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("floor"));
  window.setFixedSize(660, 527);
  window.move(860, 183);  // beside the game, which the benchmark clicks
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
