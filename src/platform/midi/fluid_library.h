#pragma once
// The synthesizer library, opened when the first MIDI synthesizer is made
// rather than when the program starts: it brings several dozen libraries of
// its own (sound servers, the event loop library), and a game without MIDI
// music should not wait for them. Without the library, MIDI music is
// unavailable and everything else works.
#include <fluidsynth.h>

#include <string>

namespace platform {

// The functions of the library the synthesizer uses, under their own names.
#define VIZU_FLUID_FUNCTIONS(X)                                                                          \
  X(fluid_set_log_function)                                                                              \
  X(new_fluid_settings) X(delete_fluid_settings) X(fluid_settings_setint) X(fluid_settings_setnum)       \
  X(fluid_settings_setstr) X(new_fluid_synth) X(delete_fluid_synth) X(fluid_synth_sfload)                \
  X(fluid_synth_write_float) X(fluid_synth_handle_midi_event) X(fluid_synth_noteon) X(fluid_synth_noteoff) \
  X(fluid_synth_key_pressure) X(fluid_synth_all_notes_off) X(fluid_synth_all_sounds_off)                 \
  X(fluid_synth_system_reset) X(fluid_midi_event_get_type) X(fluid_midi_event_get_channel)               \
  X(fluid_midi_event_get_key) X(fluid_midi_event_get_velocity) X(new_fluid_player) X(delete_fluid_player) \
  X(fluid_player_add_mem) X(fluid_player_play) X(fluid_player_stop) X(fluid_player_seek)                 \
  X(fluid_player_set_loop) X(fluid_player_set_tempo) X(fluid_player_set_playback_callback)               \
  X(fluid_player_get_status) X(fluid_player_get_current_tick) X(fluid_synth_cc) X(fluid_midi_event_get_control)   \
  X(fluid_midi_event_get_value) X(fluid_synth_pitch_bend) X(fluid_midi_event_get_pitch)

struct FluidLibrary {
#define VIZU_FLUID_POINTER(name) decltype(&::name) name = nullptr;
  VIZU_FLUID_FUNCTIONS(VIZU_FLUID_POINTER)
#undef VIZU_FLUID_POINTER
};

// The library, opened at the first call and kept for the process; null,
// with the reason in `error`, when it cannot be opened or lacks a function.
const FluidLibrary* OpenFluidLibrary(std::string& error);

}  // namespace platform
