// Where an end-to-end test (or the whole-program benchmark) starts: the private desktop,
// child processes, the real program driven as a player would, and what its window should
// show.
#pragma once

#include "accessibility.h"
#include "compositor.h"
#include "expected.h"
#include "process.h"
#include "program.h"
#include "x_session.h"
