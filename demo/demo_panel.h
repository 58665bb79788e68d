#pragma once
// A panel behind a few of the demo's words: a window picture of one of its
// skins (the orchard's "Press any key", the journal's typing).
#include <cstdint>

#include "builder/event_script_pictures.h"

struct DemoBox {
  int32_t x, y, w, h;
};

// Shows picture `number` as a window of the 3 x 3 skin `skin` filling `box`
// (screen pixels), its edges and middle tiled or stretched.
PictureCommand DemoPanel(int32_t number, const char* skin, DemoBox box, bool tiled);
