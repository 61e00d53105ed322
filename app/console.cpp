#include "app/console.h"

#include <QByteArray>
#include <cstdio>

namespace console {

void write(Stream stream, const QString& text) {
  std::FILE* file = stream == Stream::Output ? stdout : stderr;
  const QByteArray bytes = text.toUtf8();
  // Exactly these bytes, through the checked printf that fortified builds call.
  std::fprintf(file, "%.*s", static_cast<int>(bytes.size()), bytes.constData());
  std::fflush(file);
}

QStringList arguments(int argc, char** argv) {
  QStringList list;
  for (int i = 0; i < argc; ++i) list.append(QString::fromLocal8Bit(argv[i]));
  return list;
}

}  // namespace console
