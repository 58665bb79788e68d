// The sound commands' kinds: music, ambience and sound effects by entry
// number and by file name, each from the start and from a position (a game
// resumes its field music where it left it after each scene); music of
// every other kind of file (MIDI, WAV, MP3, Opus); sound effects in tagged
// copies; sounds loaded ahead and let go once idle; and the queries of a
// sound's position and length.
#include <string>
#include <vector>

#include "builder/event_script.h"
#include "builder/event_script_sound.h"
#include "builder/event_script_strings.h"
#include "builder/event_script_variable_plus.h"
#include "long_run_fixture.h"
#include "repeated_kinds.h"

namespace long_run {
namespace {

constexpr int32_t NORMAL = scene_game::NORMAL, STRING = 3'000'000;
constexpr int32_t MUSIC_POSITION_MS = 1000, EFFECT_POSITION_MS = 20;
// The string command's read, and its keyword for a file's length.
constexpr int32_t STRING_READ = 0x500;
constexpr const char* SOUND_TIME = "<<GET_SOUNDTIME>>";

// Music or ambience: two sounds of the kind, by entry and by file.
struct LoopingKind {
  const char* id;
  const char* name;
  int32_t kind;
  int32_t entries[2];
  const char* files[2];
};

constexpr LoopingKind LOOPING_KINDS[] = {
    {"Music", "music", SCRIPT_BGM, {MEADOW_ENTRY, SECOND_BGM_ENTRY}, {MEADOW_FILE, SECOND_BGM_FILE}},
    {"Ambience", "ambience", SCRIPT_BGS, {BROOK_ENTRY, SECOND_BGS_ENTRY}, {BROOK_FILE, SECOND_BGS_FILE}},
};

// The kind's rows: its two sounds in turn (each play a change of sound),
// and its first sound again and again from a position; by entry and by
// file name.
void AddLoopingRows(const LoopingKind& looping, std::vector<RepeatedKind>& rows) {
  const std::string id = looping.id, name = looping.name;
  const int32_t kind = looping.kind;
  rows.push_back({id + "ByNumber", name + " by number", {}});
  for (int32_t entry : looping.entries)
    rows.back().scripts.push_back(Script([&](EventScript& s) { PlaySound(s, kind, entry); }));
  rows.push_back({id + "ByNumberFromAPosition", name + " by number from a position",
                  {Script([&](EventScript& s) { PlaySound(s, kind, looping.entries[0], 0, MUSIC_POSITION_MS); })}});
  rows.push_back({id + "ByName", name + " by name", {}});
  for (const char* file : looping.files)
    rows.back().scripts.push_back(Script([&](EventScript& s) { PlaySoundFile(s, kind, file); }));
  rows.push_back(
      {id + "ByNameFromAPosition", name + " by name from a position", {Script([&](EventScript& s) {
         PlaySoundFile(s, kind, looping.files[0], 0, 100, 100, MUSIC_POSITION_MS);
       })}});
}

// Every effect by entry, or two by file name, in one frame: from the start
// (positionMs 0) or from a position.
void AddEffectRows(int32_t positionMs, const std::string& idEnd, const std::string& nameEnd,
                   std::vector<RepeatedKind>& rows) {
  rows.push_back({"EffectsByNumber" + idEnd, "effects by number" + nameEnd, {Script([&](EventScript& s) {
                    for (int32_t entry = 0; entry < SE_ENTRIES; ++entry)
                      PlaySound(s, SCRIPT_SE, entry, 0, positionMs);
                  })}});
  rows.push_back({"EffectsByName" + idEnd, "effects by name" + nameEnd, {Script([&](EventScript& s) {
                    for (const char* file : SE_FILES) PlaySoundFile(s, SCRIPT_SE, file, 0, 100, 100, positionMs);
                  })}});
}

// Music of the other kinds of file, one after the other, by entry or by
// file name.
void AddOtherMusicRows(std::vector<RepeatedKind>& rows) {
  rows.push_back({"OtherMusicByNumber", "MIDI, WAV, MP3, Opus music by number", {}});
  for (int32_t entry : {MIDI_ENTRY, WAV_BGM_ENTRY, MP3_BGM_ENTRY, OPUS_BGM_ENTRY})
    rows.back().scripts.push_back(Script([&](EventScript& s) { PlaySound(s, SCRIPT_BGM, entry); }));
  rows.push_back({"OtherMusicByName", "MIDI, WAV, MP3, Opus music by name", {}});
  for (const char* file : {MIDI_FILE, WAV_BGM_FILE, MP3_BGM_FILE, OPUS_BGM_FILE})
    rows.back().scripts.push_back(Script([&](EventScript& s) { PlaySoundFile(s, SCRIPT_BGM, file); }));
}

// Every effect in a copy of a tag of its own, by entry or by file name.
void AddTaggedEffectRows(std::vector<RepeatedKind>& rows) {
  rows.push_back({"TaggedEffectsByNumber", "tagged effects by number", {Script([](EventScript& s) {
                    for (int32_t entry = 0; entry < SE_ENTRIES; ++entry) PlaySound(s, SCRIPT_SE, entry, 0, 0, entry + 1);
                  })}});
  rows.push_back({"TaggedEffectsByName", "tagged effects by name", {Script([](EventScript& s) {
                    int32_t tag = 1;
                    for (const char* file : {SE_FILES[0], SE_FILES[1], TAGGED_SE_FILE})
                      PlaySoundFile(s, SCRIPT_SE, file, 0, 100, 100, 0, tag++);
                  })}});
}

// Effects and a music loaded ahead, then every idle sound let go; by entry
// or by file name.
void AddPreloadRows(std::vector<RepeatedKind>& rows) {
  rows.push_back({"PreloadsByNumber", "sounds preloaded by number, released idle", {Script([](EventScript& s) {
                    for (int32_t entry : {1, TAGGED_SE_ENTRY}) PreloadSound(s, SCRIPT_SE, entry);
                    PreloadSound(s, SCRIPT_BGM, SECOND_BGM_ENTRY);
                    ReleaseIdleSounds(s);
                  })}});
  rows.push_back({"PreloadsByName", "sounds preloaded by name, released idle", {Script([](EventScript& s) {
                    for (const char* file : {SE_FILES[1], TAGGED_SE_FILE}) PreloadSoundFile(s, SCRIPT_SE, file);
                    ReleaseIdleSounds(s);
                  })}});
}

// The music and the ambience sounding, their positions and lengths read,
// and the lengths of files loaded and not.
RepeatedKind LengthsAndTimes() {
  return {"LengthsAndTimes", "sound positions and lengths", {Script([](EventScript& s) {
            PlaySound(s, SCRIPT_BGM, MEADOW_ENTRY);
            PlaySound(s, SCRIPT_BGS, BROOK_ENTRY);
            for (int32_t info = 3; info <= 6; ++info) ReadOtherInfo(s, NORMAL + 10 + info, info);
            int32_t target = STRING + 10;
            for (const char* file : {MEADOW_FILE, BROOK_FILE, SECOND_BGM_FILE, SE_FILES[1]})
              SetString(s, target++, StringFlags(0, STRING_READ), std::string(SOUND_TIME) + file);
          })}};
}

}  // namespace

std::vector<RepeatedKind> SoundKinds() {
  std::vector<RepeatedKind> rows;
  for (const LoopingKind& looping : LOOPING_KINDS) AddLoopingRows(looping, rows);
  AddEffectRows(0, "", "", rows);
  AddEffectRows(EFFECT_POSITION_MS, "FromAPosition", " from a position", rows);
  AddOtherMusicRows(rows);
  AddTaggedEffectRows(rows);
  AddPreloadRows(rows);
  rows.push_back(LengthsAndTimes());
  // The plays by name from a position again where the device takes
  // nothing of the mix: each loads its file afresh, and what the last play
  // held must go without the audio thread's help.
  const size_t played = rows.size();
  for (size_t row = 0; row < played; ++row)
    if (rows[row].id.ends_with("ByNameFromAPosition")) rows.push_back(WithDeviceStalled(rows[row]));
  return rows;
}

}  // namespace long_run
