#pragma once
// The screen the game draws into: the kit renderer's screen, kept at the
// game's screen size and presented to the window at the start of the cycle
// after it was drawn. Without an installed kit every call does nothing.
#include <cstdint>

// Makes the renderer's screen the draw target at the screen size of the
// start-up globals and clears it to opaque black.
void ClearGameScreen();
// Gives the renderer's screen the screen size of the start-up globals
// (cleared when it changes); the draw target stays as it is.
void FitGameScreen();
// Clears the current draw target (the screen or the filter buffer).
void ClearDrawTarget();
// Blends a box of `colour` (0xRRGGBB) over the whole draw target with
// `alpha` 0..255.
void BlendGameScreen(uint32_t colour, int alpha);
// Copies the kit image `image` onto the draw target at its top-left
// corner, opaque; false for an unknown handle.
bool ShowImageOnGameScreen(int image);
// Shows the screen in the window.
void PresentGameScreen();
