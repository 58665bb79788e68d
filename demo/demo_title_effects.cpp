/*
 * Appends the title's screen effects to a script in two pairs of calls. The first of each pair
 * prepares a transition and the second runs it, so the caller's own commands must go between them.
 */
#include "demo_title_effects.h"

#include "builder/event_script_screen.h"
#include "demo_game.h"

void AddTitleEffectsData(Vizu_Database& systemDb) {
  auto& entries = systemDb.types.at(static_cast<size_t>(DEMO_TRANSITION_TYPE)).entries;
  // Both lookups throw when the type or entry is absent, so they must exist beforehand.
  entries.at(static_cast<size_t>(DEMO_RULE_TRANSITION_INDEX)).stringValues.Set(0, DEMO_PICTURE_FILES[4]);
}

void AppendTitleEffectsBeforePictures(EventScript& script) {
  // Zero frames: the dark tone applies at once.
  ScreenTone(script, DEMO_TITLE_TONE_PERCENT[0], DEMO_TITLE_TONE_PERCENT[1], DEMO_TITLE_TONE_PERCENT[2], 0);
  SetTransition(script, -1, DEMO_TITLE_FADE_IN_FRAMES);
  PrepareTransition(script);
}

void AppendTitleEffectsAfterPictures(EventScript& script) {
  RunTransition(script);
  ScreenTone(script, 100, 100, 100, DEMO_TITLE_TONE_FRAMES);
}

void AppendTitleExitBeforeTransfer(EventScript& script) {
  script.Wait(DEMO_TITLE_FADE_OUT_FRAMES);
  SetTransition(script, DEMO_RULE_TRANSITION_INDEX, DEMO_RULE_TRANSITION_FRAMES);
  PrepareTransition(script);
}

void AppendTitleExitAfterTransfer(EventScript& script) { RunTransition(script); }
