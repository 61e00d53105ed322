// Where a test of the rules starts: GoogleTest, the rules themselves, a generator that
// hands out scripted draws, a board set out by hand, the pinned deal, and the reader of
// the committed picture files. Standard library and game/ only: nothing here needs a display.
#pragma once

#include <gtest/gtest.h>

#include "game/computer_turn.h"
#include "game/match_state.h"
#include "game/new_game.h"
#include "game/orders.h"
#include "game/random.h"
#include "game/tank_files.h"
#include "tests/support/picture_file.h"
#include "tests/support/pinned_deal.h"
#include "tests/support/scripted_generator.h"
