#include <emscripten/emscripten.h>

#include <cstdio>

#include "app/run_end.h"

namespace run_end {

int Finish(int exitCode) {
  // A returning main() would leave the page's runtime alive (the browser keeps a page's
  // program running); ending it tells the page the game is over.
  std::fflush(nullptr);
  emscripten_force_exit(exitCode);
  return exitCode;
}

}  // namespace run_end
