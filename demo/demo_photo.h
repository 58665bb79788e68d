#pragma once
// The demo's photographer: a townsman who, spoken to, takes a picture of the
// meadow. His common event "Photo" makes the folder "Photos" and saves the
// screen as "Photos/meadow.jpg", then says so.
#include <cstdint>
#include <vector>

#include "data/common_event.h"
#include "data/map_data.h"
#include "demo_numbers.h"

inline constexpr const char* DEMO_PHOTO_FOLDER = "Photos";
inline constexpr const char* DEMO_PHOTO_FILE = "Photos/meadow.jpg";
// The photographer stands on the meadow below the house, two tiles left and
// two down from the player's start, off the paths the party's runs walk.
inline constexpr int32_t DEMO_PHOTOGRAPHER_X = 8, DEMO_PHOTOGRAPHER_Y = 9;

// Puts "Photo" at its number, growing the list with empty events as needed.
void AddDemoPhotoEvent(std::vector<CommonEvent>& events);
// Appends the photographer after the map's last event.
void AddDemoPhotographer(MapData& town);
