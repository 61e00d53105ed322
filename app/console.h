// Where the program's own words go before its window opens (help, version, a wrong option, a
// failed start), and the words it was started with: standard output or standard error. On Windows a
// program with a window has no console of its own; there the words go where its output was sent,
// else to the console it was started from, else, started from Explorer, into a message box.
#pragma once

#include <QString>
#include <QStringList>

namespace console {

enum class Stream { Output, Error };

void write(Stream stream, const QString& text);

// The program's arguments as the user typed them. On Windows those of main() have passed
// through the ANSI code page, which has no Cyrillic in most places: the command line is read
// in UTF-16 instead.
QStringList arguments(int argc, char** argv);

}  // namespace console
