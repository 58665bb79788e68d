#pragma once
// The screen effects of the demo's title screen. The title pictures (shown
// by the title's own common event) appear behind a frozen black frame that
// a 30-frame fade reveals, while the screen tone brightens from a dark blue
// to neutral over 90 frames; on leaving, after the pictures' 20-frame fade
// out, a rule transition (the demo's rule image) leads into the map.
//
// The title's common event strings these pieces around its own commands:
//   AppendTitleEffectsBeforePictures, <show the title pictures>,
//   AppendTitleEffectsAfterPictures, ... on Z: <fade the pictures out over
//   DEMO_TITLE_FADE_OUT_FRAMES>, AppendTitleExitBeforeTransfer,
//   <move to the map>, AppendTitleExitAfterTransfer.
#include <cstdint>

#include "builder/event_script.h"
#include "data/database.h"

// System-database type 11 names the rule images by transition index.
inline constexpr int32_t DEMO_TRANSITION_TYPE = 11;
inline constexpr int32_t DEMO_RULE_TRANSITION_INDEX = 0;
inline constexpr int32_t DEMO_TITLE_FADE_IN_FRAMES = 30;
inline constexpr int32_t DEMO_TITLE_TONE_FRAMES = 90;
inline constexpr int32_t DEMO_TITLE_FADE_OUT_FRAMES = 20;
inline constexpr int32_t DEMO_RULE_TRANSITION_FRAMES = 40;
// The starting tone in percentages (100 neutral): (-119, -119, -40) as
// offsets, the nearest whole percentages give to (-120, -120, -40).
inline constexpr int32_t DEMO_TITLE_TONE_PERCENT[3] = {53, 53, 84};

// Names the demo's rule image as transition entry 0 of the system database.
void AddTitleEffectsData(Vizu_Database& systemDb);
// The tone starts dark; the fade is set up and prepared on the black screen.
void AppendTitleEffectsBeforePictures(EventScript& script);
// The fade reveals the pictures shown meanwhile; the tone brightens.
void AppendTitleEffectsAfterPictures(EventScript& script);
// Waits out the pictures' fade, then sets up and prepares the rule transition.
void AppendTitleExitBeforeTransfer(EventScript& script);
// Runs the rule transition over the first frames of the map.
void AppendTitleExitAfterTransfer(EventScript& script);
