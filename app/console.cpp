#include "app/console.h"

#include <cstdio>

namespace console {

void write(Stream stream, const QString& text) {
  std::FILE* file = stream == Stream::Output ? stdout : stderr;
  std::fputs(text.toUtf8().constData(), file);
  std::fflush(file);
}

QStringList arguments(int argc, char** argv) {
  QStringList list;
  for (int i = 0; i < argc; ++i) list.append(QString::fromLocal8Bit(argv[i]));
  return list;
}

}  // namespace console
