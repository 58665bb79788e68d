/*
 * Builds the title's sounds and the event that darkens the screen once the day has begun. The
 * title plays the jingle by the same file name under which AddDemoMusicAndDusk stores it.
 */
#include "demo_music_and_dusk.h"

#include "demo_common_events.h"
#include "builder/event_script_screen.h"
#include "builder/event_script_sound.h"
#include "builder/event_script_variables.h"
#include "builder/sound_writer.h"
#include "data/common_event.h"
#include "demo_sounds.h"

namespace {

constexpr int32_t kEqualsOperator = 2;

// Three rising notes.
std::vector<uint8_t> Jingle() {
  // C, E and G of a major chord, the last held longest.
  const std::vector<ToneSpec> notes = {{.hz = 523.0, .seconds = 0.12, .amplitude = 0.35},
                                       {.hz = 659.0, .seconds = 0.12, .amplitude = 0.35},
                                       {.hz = 784.0, .seconds = 0.3, .amplitude = 0.35, .releaseSeconds = 0.2}};
  return WriteWav16(SynthSteps(notes, DEMO_SOUND_RATE), DEMO_SOUND_RATE);
}

CommonEvent DuskEvent() {
  CommonEvent dusk;
  dusk.number = DEMO_DUSK_EVENT;
  dusk.name = DEMO_DUSK_EVENT_NAME;
  // The comparison operator sits above the low four bits, so 2 adds 32 to the start kind.
  dusk.trigger = static_cast<uint8_t>(COMMON_START_PARALLEL_IF | kEqualsOperator << 4);
  dusk.conditionVariable = DemoNormal(DEMO_DAY_VARIABLE);
  dusk.compareValue = DEMO_DAY_BEGUN;
  EventScript script;
  script.Wait(DEMO_DUSK_DELAY);
  ScreenTone(script, DEMO_DUSK_PERCENT[0], DEMO_DUSK_PERCENT[1], DEMO_DUSK_PERCENT[2], DEMO_DUSK_FRAMES);
  // With the day at 2 the condition "equals 1" fails; left at 1, the event would start over and
  // wait again.
  SetVariable(script, DemoNormal(DEMO_DAY_VARIABLE), DEMO_DAY_DUSK, 0, VariableFlags(0, 0));
  dusk.commands = script.Build();
  return dusk;
}

}  // namespace

void AppendTitleMusic(EventScript& script) {
  PlaySound(script, SCRIPT_BGM, DEMO_TITLE_BGM, DEMO_TITLE_BGM_FADE);
  PlaySoundFile(script, SCRIPT_SE, DEMO_TITLE_JINGLE_FILE);
}

// Call this after game.commonEvents is assigned as a whole, or the dusk event is lost.
void AddDemoMusicAndDusk(GameDescription& game) {
  game.plainFiles[DEMO_TITLE_JINGLE_FILE] = Jingle();
  PutCommonEvent(game.commonEvents, DuskEvent());
}
