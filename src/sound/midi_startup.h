#pragma once
// The start-up and shutdown steps of the MIDI library.
#include <string>

#include "platform/dialogs/dialogs.h"

// With `useMidi` (the game's settings ask for MIDI): loads the library and
// opens its device (-1, or -1100 when `alternateDevice`); when it cannot be
// loaded, tells the player in a message box that the game starts without
// MIDI and sets g_midiEnabled to 0. Without `useMidi` nothing happens.
void StartMidiLibrary(bool useMidi, bool alternateDevice, platform::Dialogs& dialogs);

// Empties the library's list when MIDI is enabled.
void ShutdownMidiLibrary();

// The message box text for a library that cannot be loaded, with what is
// missing named in place of the original library's file name.
std::string MidiMissingMessage();
std::string MidiMissingCaption();
