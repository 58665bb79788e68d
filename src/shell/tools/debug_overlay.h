#pragma once
// The debug data overlay of a test play, drawn over the screen while F8 is
// held: counts of pictures, images and sounds, the running events, and the
// names of every loaded picture file, sound and cached graphic.
void DrawDebugOverlay();
