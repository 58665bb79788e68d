#pragma once
// The game every long run plays: the scene game with these added. Its
// sounds by entry number: music 0 the demo's meadow (Ogg with loop tags),
// 1 the demo's MIDI tune, 2 a second Ogg, 3 to 5 a WAV, an MP3 and an Opus
// file; ambience 0 the brook, 1 the wind; effects 0 to 3 the demo's WAV
// files, 4 an Ogg with loop tags and 5 a file that holds no sound (the kit
// refuses it).
#include <cstdint>
#include <filesystem>

#include "builder/game_writer.h"

namespace long_run {

inline constexpr int32_t MEADOW_ENTRY = 0, MIDI_ENTRY = 1, SECOND_BGM_ENTRY = 2;
inline constexpr int32_t WAV_BGM_ENTRY = 3, MP3_BGM_ENTRY = 4, OPUS_BGM_ENTRY = 5;
inline constexpr int32_t BROOK_ENTRY = 0, SECOND_BGS_ENTRY = 1;
inline constexpr int32_t SE_ENTRIES = 5, TAGGED_SE_ENTRY = 4, REFUSED_SE_ENTRY = 5;
inline constexpr const char* MEADOW_FILE = "BGM/meadow.ogg";  // tagged with a loop, as field music is
inline constexpr const char* MIDI_FILE = "BGM/house.mid";
inline constexpr const char* SECOND_BGM_FILE = "BGM/second.ogg";
inline constexpr const char* WAV_BGM_FILE = "BGM/sweep.wav";
inline constexpr const char* MP3_BGM_FILE = "BGM/sweep.mp3";
inline constexpr const char* OPUS_BGM_FILE = "BGM/sweep.opus";
inline constexpr const char* BROOK_FILE = "BGS/brook.ogg";
inline constexpr const char* SECOND_BGS_FILE = "BGS/wind.ogg";
inline constexpr const char* SE_FILES[] = {"SE/cursor.wav", "SE/door.wav"};
inline constexpr const char* TAGGED_SE_FILE = "SE/chime.ogg";
inline constexpr const char* REFUSED_SE_FILE = "SE/cracked.wav";
inline constexpr const char* MOVIE_FILE = "Movie/clip.ogv";
inline constexpr const char* SOUND_MOVIE_FILE = "Movie/voiced.ogv";  // with a Vorbis sound track
inline constexpr const char* NOTES_FILE = "Text/notes.txt";

// Adds the files and sound entries above to the scene game; the files are
// made once a process.
void AddLongRunFiles(GameDescription& game);

// Packs the data folder of `gameFolder` into its archive, as a game is
// shipped, and removes the loose files.
void PackLongRunGame(const std::filesystem::path& gameFolder);

}  // namespace long_run
