/*
 * Adds sounds, movies and a text file to a game description, and packs a game folder into its
 * archive. The file contents are made once and copied into each description, and the system
 * database gets an entry naming each added sound. Packing works on the folder on disk, so the game
 * must have been written there first.
 */
#include "long_run_game.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "builder/game_packer.h"
#include "builder/sound_writer.h"
#include "data/archive/builtin_keys.h"
#include "sound_fixtures.h"
#include "theora_fixture.h"

namespace long_run {
namespace {

constexpr int kSoundRate = 22050;
constexpr int32_t BGM_TYPE = 1, BGS_TYPE = 2, SE_TYPE = 3;

// Entry `entry` of the system database's type `type` names `file`, the type
// grown to hold it.
void SetSoundEntry(GameDescription& game, int32_t type, int32_t entry, const std::string& file) {
  // The type must exist, as `at` throws otherwise, and must already hold an entry, because its
  // last one is copied to fill the gap. With two entries present, setting entry 5 appends four
  // copies, and any of them not set later goes on naming the copied entry's file.
  DbTypeData& entries = game.systemDb.types.at(static_cast<size_t>(type));
  auto& names = game.systemDb.typeDefs.at(static_cast<size_t>(type)).dataNames;
  while (entries.entries.size() <= static_cast<size_t>(entry)) entries.entries.push_back(entries.entries.back());
  while (names.size() < entries.entries.size()) names.emplace_back("Sound");
  entries.entries[static_cast<size_t>(entry)].stringValues.Set(0, file);
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<uint8_t> Movie(bool withSound) {
  render_testing::MovieLayout movie;
  movie.width = 64;
  movie.height = 48;
  movie.frameColours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF};
  if (withSound) {
    movie.soundRate = kSoundRate;
    movie.sound = SynthTone(ToneSpec{.hz = 523.0, .seconds = 0.6}, kSoundRate);
  }
  return render_testing::EncodeTheoraMovie(movie);
}

// The files the runs add, made once: the encoders are slow under the
// sanitizers, and every row of a process plays the same game.
const std::map<std::string, std::vector<uint8_t>>& LongRunFiles() {
  // A static local is initialised on the first call only, so later calls skip the encoders and the
  // returned reference stays valid between tests.
  static const std::map<std::string, std::vector<uint8_t>> files = [] {
    using platform::testing::Fixture;
    std::map<std::string, std::vector<uint8_t>> made;
    made[SECOND_BGM_FILE] = WriteOggVorbis(SynthTone(ToneSpec{.hz = 330.0, .seconds = 4.0}, kSoundRate), kSoundRate);
    made[WAV_BGM_FILE] = Fixture("wav16").bytes;
    made[MP3_BGM_FILE] = Fixture("mp3").bytes;
    made[OPUS_BGM_FILE] = Fixture("opus").bytes;
    made[SECOND_BGS_FILE] = WriteOggVorbis(SynthNoise(2.0, 0.2, 800.0, 3u, kSoundRate), kSoundRate);
    // At 22050 samples a second the loop starts at 0.1 s and lasts 0.1 s, so it ends inside the
    // 0.3 s tone.
    made[TAGGED_SE_FILE] = WriteOggVorbis(SynthTone(ToneSpec{.hz = 990.0, .seconds = 0.3}, kSoundRate), kSoundRate,
                                          {.start = 2205, .length = 2205});
    // Plain letters under a .wav name: the file exists and can be read, but has no RIFF header to
    // decode.
    made[REFUSED_SE_FILE] = std::vector<uint8_t>(3000, 'x');
    made[MOVIE_FILE] = Movie(false);
    made[SOUND_MOVIE_FILE] = Movie(true);
    made[NOTES_FILE] = Bytes("The first line\r\nThe second line\r\n");
    return made;
  }();
  return files;
}

}  // namespace

void AddLongRunFiles(GameDescription& game) {
  for (const auto& [name, bytes] : LongRunFiles()) game.plainFiles[name] = bytes;
  // Entries of a type are set in rising order, so each call grows the type by what it needs and
  // leaves no copied entry unnamed in between.
  SetSoundEntry(game, BGM_TYPE, SECOND_BGM_ENTRY, SECOND_BGM_FILE);
  SetSoundEntry(game, BGM_TYPE, WAV_BGM_ENTRY, WAV_BGM_FILE);
  SetSoundEntry(game, BGM_TYPE, MP3_BGM_ENTRY, MP3_BGM_FILE);
  SetSoundEntry(game, BGM_TYPE, OPUS_BGM_ENTRY, OPUS_BGM_FILE);
  SetSoundEntry(game, BGS_TYPE, SECOND_BGS_ENTRY, SECOND_BGS_FILE);
  SetSoundEntry(game, SE_TYPE, TAGGED_SE_ENTRY, TAGGED_SE_FILE);
  SetSoundEntry(game, SE_TYPE, REFUSED_SE_ENTRY, REFUSED_SE_FILE);
}

void PackLongRunGame(const std::filesystem::path& gameFolder) {
  std::string error;
  const auto keys = archive::LoadBuiltinKeys(archive::BuiltinKeysFile(), error);
  // A failed check returns from this function only, and the caller carries on. The loose files are
  // removed last, since packing reads them and a failure must not leave the folder with neither
  // form of the data.
  ASSERT_TRUE(keys) << error;
  ASSERT_TRUE(builder::PackGame(gameFolder, builder::PackOptions{}, *keys, error)) << error;
  std::filesystem::remove_all(gameFolder / "Data");
}

}  // namespace long_run
