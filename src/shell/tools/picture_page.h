#pragma once
// F7 in a test play: a paged list of the pictures with position, size,
// source, opacity, angle, zoom, the frames left of their change and where
// they were shown. Up, Down, the wheel, the first button and clicks turn the
// pages; Ctrl, the second button or the right button close it. With Shift
// or the middle button held at the opening, only the pictures under the
// mouse are listed.
#include <cstdint>

void DrawDebugPicturePage();

// Pictures per page at the current screen size (four rows each).
int32_t PicturesPerPage();
// The page shown at the next opening.
int32_t& KeptPicturePage();
