#pragma once
// Seeds of the targets that read files from outside the game data: the
// player's settings, the icon list, archive headers, images, sounds, MIDI
// files, movies, HTTP lengths, and whole saves for the live load.
#include <filesystem>

void PutOutsideFileSeeds(const std::filesystem::path& folder);
