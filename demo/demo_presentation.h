#pragma once
// The demo's presentation effects, added after the rest of the demo is
// built: the title's screen effects strung around the title's pictures (a
// dark tone and a frozen black frame, then the pictures, then the fade that
// reveals them while the tone brightens; the title menu takes them down),
// the town sign glinting now and
// then (the effect command on a character), and the view zooming in while
// the player crosses the bridge (the effect command's map zoom).
#include <cstdint>

#include "builder/game_writer.h"

// Frames the title holds the black frame before the fade, so the dark tone
// has arrived when the brightening starts.
inline constexpr int32_t DEMO_TITLE_DARK_HOLD = 3;
// The town's events added here, after its last event.
inline constexpr const char* DEMO_SIGN_GLINT_NAME = "Sign glint";
inline constexpr const char* DEMO_BRIDGE_VIEW_NAME = "Bridge view";
// The sign's glint: a yellow flash (offsets in percent) every so many frames.
inline constexpr int32_t DEMO_SIGN_GLINT_COLOUR[3] = {100, 100, -60};
inline constexpr int32_t DEMO_SIGN_GLINT_FRAMES = 40;
inline constexpr int32_t DEMO_SIGN_GLINT_PERIOD = 180;
// The bridge view: the zoom on the screen's centre, in and back out.
inline constexpr int32_t DEMO_BRIDGE_ZOOM_PERCENT = 150;
inline constexpr int32_t DEMO_BRIDGE_ZOOM_FRAMES = 30;
inline constexpr int32_t DEMO_BRIDGE_ZOOM_HOLD = 60;

void AddDemoPresentation(GameDescription& game);
