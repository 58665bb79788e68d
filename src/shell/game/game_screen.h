#pragma once
// The screen the game draws into: a 32-bit frame of the game's screen size,
// presented to the window at the start of the cycle after it was drawn.
#include "platform/window/frame.h"

platform::FrameBuffer& TheGameScreen();
// Clears the screen to opaque black at the screen size of the start-up globals.
void ClearGameScreen();
// Blends a box of `colour` (0xRRGGBB) over the whole screen with `alpha` 0..255.
void BlendGameScreen(uint32_t colour, int alpha);
