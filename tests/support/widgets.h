// Where a widget test starts, of the layer or of the window, on Qt's offscreen platform with
// real Qt events: the layer's fixture with the recording message seam and its paint and
// pixel probes, the window's fixture, scratch folders of tank bitmaps, hostile files to put
// in their place, and everything of the rules level.
#pragma once

#include "tests/support/hostile_files.h"
#include "tests/support/layer_test.h"
#include "tests/support/rules.h"
#include "tests/support/tank_bitmaps.h"
#include "tests/support/window_test.h"
