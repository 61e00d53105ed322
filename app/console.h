// Where the program's own words go before its window opens (help, version, a wrong option, a
// failed start): standard output or standard error. On Windows a program with a window has
// no console of its own; there the words go where its output was sent, else to the console
// it was started from, else, started from Explorer, into a message box.
#pragma once

#include <QString>

namespace console {

enum class Stream { Output, Error };

void write(Stream stream, const QString& text);

}  // namespace console
