#include "app/console.h"

#include <cstdio>

namespace console {

void write(Stream stream, const QString& text) {
  std::FILE* file = stream == Stream::Output ? stdout : stderr;
  std::fputs(text.toUtf8().constData(), file);
  std::fflush(file);
}

}  // namespace console
