#pragma once
// Turning a snapshot into the bytes of its save file. Nothing here touches
// a file: the manager writes the bytes (save_manager_write.cpp).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class SaveRandomSource;
class Vizu_SaveSnapshot;

// The title item and the version item at g_saveCursor; sets g_saveVersion
// to the version written.
bool WriteSaveHeader(const std::string& title);

// The sections of `snapshot` at g_saveCursor, from the map's to the
// variable database's, each in the layout of g_saveVersion as far as its
// owner writes older layouts.
void WriteSaveSections(Vizu_SaveSnapshot& snapshot);

// The plain body of `snapshot` at g_saveCursor, from the opening marker to
// the closing one, in the cursor's current mode (measuring or writing).
// Sets the snapshot's hasSaveData after the replay part.
void WriteSaveBody(Vizu_SaveSnapshot& snapshot, const std::string& title);

// The three seeds: the low bytes of three draws shifted right by 4; when
// all three are 0 they are drawn once more, and that draw is kept.
std::array<uint8_t, 3> DrawSaveSeeds(SaveRandomSource& random);

// The whole file of `snapshot`: the body measured, then written into a
// buffer of that size, its check byte stored and the body scrambled with
// seeds from `random`, and the header filled. The cursor is left empty.
std::vector<uint8_t> BuildSaveFile(Vizu_SaveSnapshot& snapshot, const std::string& title, SaveRandomSource& random);
