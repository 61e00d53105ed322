// The emptiest Qt Widgets window, with nothing of the game: where it opens, falls back or
// aborts is Qt's own behaviour, which the session tests hold the game to.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("empty"));
  window.resize(320, 200);
  window.show();
  return QApplication::exec();
}
