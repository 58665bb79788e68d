#pragma once
// The demo game, described in code and written by the game builder: a game
// that starts, reads its data, shows its title in the caption, runs at 60
// frames a second and closes cleanly, with text icons, text colours and
// database names ready for its messages. It grows with the runtime (a map
// with a player and events, messages, pictures, music and saving come later).
#include <cstdint>
#include <filesystem>
#include <string>

#include "builder/game_writer.h"
#include "data/basic_settings.h"
#include "demo_numbers.h"

inline constexpr const char* DEMO_TITLE = "Vizu Demo";
inline constexpr const char* DEMO_TITLE_ADDITION = " - a first step";
// The text icons in "BasicData" (icon001.png .. icon004.png: a coin, a heart,
// a key, a star; and icon1000.png), 24 x 24 pixels each.
inline constexpr int32_t DEMO_ICON_NUMBERS[] = {1, 2, 3, 4, 1000};
inline constexpr int32_t DEMO_ICON_SIZE = 24;
// System-database type 12: the text colours; colour 13 is ruby text's.
inline constexpr int32_t DEMO_TEXT_COLOUR_TYPE = 12;
inline constexpr int32_t DEMO_TEXT_COLOURS = 16;
inline constexpr int32_t DEMO_RUBY_COLOUR = 13;
// User-database type 1: items with a name, a price (item 0) and a note (item 1).
inline constexpr int32_t DEMO_ITEMS_TYPE = 1;
// The editor version the demo's data expects, and the sizes of its normal
// variables and of its first reserve set.
inline constexpr int16_t DEMO_EDITOR_VERSION = 325;
inline constexpr int32_t DEMO_NORMAL_VARIABLES = 100;
inline constexpr int32_t DEMO_RESERVE_VARIABLES = 10;
// The demo's first common events (demo_numbers.h): the auto-start opening
// (while DEMO_OPENING_DONE_VARIABLE is 0) calls the set-up with two numbers
// and a text, and the set-up's return value (its slot 0) goes into that
// variable, so the opening runs once; the ticker waits in an endless loop
// beside them.
inline constexpr int32_t DEMO_SETUP_NUMBERS[] = {1, 42};
inline constexpr const char* DEMO_SETUP_TEXT = "Meadow";
inline constexpr int32_t DEMO_TICKER_WAIT = 30;

// The demo's basic settings.
VizuBasicSettings DemoBasicSettings();

// The whole demo game as the builder writes it; a benchmark grows it into a
// bigger game.
GameDescription DemoGameDescription();

// The images of the coming title screen, drawn here, under "Picture/":
// DEMO_PICTURE_FILES names them.
void AddDemoPictures(GameDescription& game);
inline constexpr const char* DEMO_PICTURE_FILES[] = {"Picture/TitleBack.png", "Picture/TitleLogo.png",
                                                     "Picture/WindowSkin.png", "Picture/Sprites.png",
                                                     "Picture/RuleFade.png"};

// Writes the game folder below `folder` ("Data/BasicData/..." and the map),
// with `scrambled` every data file scrambled and checked as released games
// store them. False, with the reason in `error`, when a file cannot be
// written.
bool WriteDemoGame(const std::filesystem::path& folder, std::string& error, bool scrambled = false);
