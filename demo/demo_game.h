#pragma once
// The demo game, described in code and written by the game builder: a game
// that starts, reads its data, shows its title in the caption, runs at 60
// frames a second and closes cleanly. It grows with the runtime (a map with
// a player and events, messages, pictures, music and saving come later).
#include <filesystem>
#include <string>

#include "builder/game_writer.h"
#include "data/basic_settings.h"

inline constexpr const char* DEMO_TITLE = "Vizu Demo";
inline constexpr const char* DEMO_TITLE_ADDITION = " - a first step";

// The demo's basic settings.
VizuBasicSettings DemoBasicSettings();

// The whole demo game as the builder writes it; a benchmark grows it into a
// bigger game.
GameDescription DemoGameDescription();

// Writes the game folder below `folder` ("Data/BasicData/..." and the map),
// with `scrambled` every data file scrambled and checked as released games
// store them. False, with the reason in `error`, when a file cannot be
// written.
bool WriteDemoGame(const std::filesystem::path& folder, std::string& error, bool scrambled = false);
