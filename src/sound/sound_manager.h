#pragma once
// The sound manager (g_soundManager) for BGM, BGS and sound effects: which
// sound files are loaded, by kind and sound id; the current and the fading
// BGM and BGS with their volumes, tempos and fade counters; the queue of
// sound-effect copies; and the BGM that plays through the MIDI library.
// Beside it, g_soundCaches maps the file names of sounds given by name to
// their kit handles.
//
// Volumes are percentages (the kit gets percent x volumeFactor), positions
// milliseconds, loop points samples, fades and delays frames counted down by
// g_frameMultiplier; a fade counter of -1 is idle. The saved part of the
// sound state is in Vizu_System (current ids, names and items, master
// volumes); nothing of the manager is saved.
//
// The operations are split by job: state and releases (sound_manager.cpp),
// loading (sound_loading.cpp), play and stop (sound_playback.cpp), the frame
// step (sound_update.cpp), sounds given by file name (sound_named.cpp), the
// play position and length of the music (sound_queries.cpp).
#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/files/file_stream.h"

enum SoundKind : int32_t { SOUND_BGM = 0, SOUND_BGS = 1, SOUND_SE = 2 };

// PlayNamed's answer when everything is done and nothing is to be played.
inline constexpr int32_t NAMED_SOUND_HANDLED = -10;

// The manager's fields, in one record so that Assign copies them all.
struct SoundManagerFields {
  // Sound id to kit handle, per kind; 0 or absent: not loaded.
  std::array<std::map<int32_t, int32_t>, 3> handleById;
  // Kit handle to its frequency as loaded (Hz); absent (read as 0) after
  // release, so that released handles leave nothing behind.
  std::map<int32_t, int32_t> baseFrequencyByHandle;
  // Kit handle to the loop start and loop end in samples from the file's tags.
  std::map<int32_t, int32_t> loopStartByHandle;
  std::map<int32_t, int32_t> loopEndByHandle;
  int32_t prevBgmHandle = 0;
  int32_t bgmHandle = 0;  // 0 also while the BGM plays through the MIDI library
  int32_t prevBgsHandle = 0;
  int32_t bgsHandle = 0;
  int32_t bgmFadeLeft = -1;
  int32_t bgsFadeLeft = -1;
  int32_t bgmFadeFrames = -1;
  int32_t bgsFadeFrames = -1;
  int32_t bgmVolume = 100;  // the entry's volume x the master volume / 100
  int32_t bgsVolume = 100;
  int32_t bgmTempo = 100;  // system value 96
  int32_t bgsTempo = 100;  // system value 98
  int32_t prevBgmVolume = 0;
  int32_t prevBgsVolume = 0;
  int32_t bgmFadeFromVolume = 0;
  int32_t bgsFadeFromVolume = 0;
  // The sound-effect copies, one element each in all four lists: the handle
  // (-1 for a queued stop request), frames to wait (-1 started), item 3 of
  // the entry, and the tag (0: the loaded handle itself; else a duplicate
  // the copy owns).
  std::vector<int32_t> seHandles;
  std::vector<int32_t> seDelays;
  std::vector<int32_t> seLoopItems;
  std::vector<int32_t> seTags;
  // Per BGM id: 1 a MIDI file, -1 a MIDI file missing at the preload, 0 other.
  std::vector<int32_t> bgmIsMidiById;
  uint8_t bgmIsMidi = 0;
  uint8_t prevBgmIsMidi = 0;
  int32_t loadedSeCount = 0;
  uint8_t preloaded = 0;
  int32_t midiBgmListId = 0;  // the current MIDI BGM's piece: its id + 1
  // Sound effects given by name whose slot was reused while they played.
  std::vector<int32_t> namedSeHandles;
  // Per kind: sounds given by name that left the cache (their file replaced
  // under the name, or their slot reused and their play over) while
  // something still used them or no id held them; each is released by the
  // frame step once nothing plays it.
  std::array<std::vector<int32_t>, 3> retiredHandles;
  double volumeFactor = 2.5;

  bool operator==(const SoundManagerFields&) const = default;
};

class Vizu_SoundManager : public SoundManagerFields {
 public:
  // The start state; empties both g_soundCaches maps.
  Vizu_SoundManager();
  // Releases every kit sound and empties both g_soundCaches maps.
  ~Vizu_SoundManager();
  Vizu_SoundManager(const Vizu_SoundManager&) = delete;
  Vizu_SoundManager& operator=(const Vizu_SoundManager&) = delete;

  // Copies every field of `other`; g_soundCaches stays as it is.
  Vizu_SoundManager& Assign(const Vizu_SoundManager& other);
  // Sizes the BGM MIDI marks from the system database; 1.
  int32_t SizeTables();
  // Back to the start state while the game runs; 1.
  int32_t Reset();
  // Releases the loaded sounds: all of them, or (false) those that neither
  // play nor serve a sound-effect copy. True.
  bool ReleaseSounds(bool all);

  // Loading. True when loaded now, before, or when nothing needs loading.
  bool LoadById(int32_t kind, int32_t id);
  // Registers every MIDI BGM of the system database with the MIDI library.
  void PreloadAll();
  // Loads a file given by name for slot `id`; the caller finds the handle
  // in g_soundCaches[kind / 2] under g_dataFolder + fileName.
  void LoadFile(int32_t kind, int32_t id, const std::string& fileName);
  // Records the loop tags in the first 1000 bytes of a file's image.
  void ReadOggLoopTags(int32_t handle, const uint8_t* image, size_t size);
  // Stops and releases the sound loaded for an id; true when one was.
  bool StopAndRelease(int32_t kind, int32_t id);
  // Releases a handle that is no longer current, with its id and cache entry.
  void ReleaseIfUnused(int32_t kind, int32_t handle);
  // The same for several handles at once, in one walk of the ids.
  void ReleaseIfUnused(int32_t kind, std::span<const int32_t> handles);

  // Plays (or with id -1 stops) a sound. For a sound effect `fade` is the
  // delay and `tag` groups the copy (0: the loaded handle itself).
  void Play(int32_t kind, int32_t id, int32_t fade, int32_t position, int32_t tag);
  // Stops the sound-effect copies of a tag (-1 every copy); 0 and -1 also
  // stop every loaded sound effect.
  void StopSe(int32_t tag);
  // One frame of fades and of the sound-effect queue.
  void Update();

  // A new volume for the current BGM or BGS (kind SOUND_BGM or SOUND_BGS):
  // while no fade runs a 3-frame fade starts, from the volume it has now.
  void ChangeVolume(int32_t kind, int32_t volume);
  // A new volume after a change of the kind's own (master) volume: while no
  // fade runs the next update applies it.
  void ApplyOwnVolume(int32_t kind, int32_t volume);
  // The playback tempo in percent of the current BGM or BGS, applied by the
  // next update.
  void SetTempo(int32_t kind, int32_t percent);

  // A sound given by file name (up to four lines: name, volume, tempo,
  // item 3) placed in a spare slot: the slot to play, -1 to stop the kind,
  // or NAMED_SOUND_HANDLED.
  int32_t PlayNamed(int32_t kind, int32_t fade, int32_t item3, int32_t volume, int32_t tempo, int32_t position,
                    std::string name);

  // The play position and the length in milliseconds of the current BGM
  // (SOUND_BGM, also through the MIDI library) or BGS (SOUND_BGS); 0 when
  // its id in the system state is -1, for a handle the kit does not know
  // and for other kinds (sound_queries.cpp).
  int32_t PositionMs(int32_t kind) const;
  int32_t LengthMs(int32_t kind) const;
  // The length in milliseconds of the sound file `path` (a game path, as
  // the string command names it), loaded or not: learned once a run for the
  // file it reaches, and a failure the same way (see sound_kit::FileLengthMs),
  // so that a game asking it every frame measures it once and keeps nothing
  // open between asks. -1 when missing or not measurable; a music packed and
  // too long to hold with no room for its decode is refused as its play is,
  // with the same line (sound_loading.cpp). While the program's stop is
  // asked, only a length known already is answered.
  int32_t FileLengthMs(const std::string& path);

 private:
  // Whether the cache of `kind` holds `name` with its file unchanged on
  // disk. A sound whose file was replaced since it was loaded leaves the
  // cache (and is released unless it is in use), so that the file is
  // loaded again.
  bool CachedAndUnchanged(int32_t kind, const std::string& name);
  // A new handle that shares what a cached sound of the kind's cache loaded
  // from `file` holds (the same file reached by another name); -1 when none
  // is loaded.
  int32_t CopyOfCached(int32_t kind, const platform::FileIdentity& file);
  // Whether a handle of `kind` is the current or fading BGM or BGS, or a
  // sound-effect copy queued or playing.
  bool InUse(int32_t kind, int32_t handle) const;
  // Releases the retired sounds that nothing uses any more.
  void ReleaseRetired();
  // Forgets what the manager knows of a kit handle let go: its frequency
  // and its loop points.
  void ForgetHandle(int32_t handle);
  // Lets go of a kit handle, and of what the manager knows of it.
  void ReleaseKitSound(int32_t handle);
  void PlayBgm(int32_t id, int32_t fade, int32_t position);
  void StartMidiBgm(int32_t id, int32_t fade, int32_t position);
  void StartKitBgm(int32_t id, int32_t fade, int32_t position);
  void PlayBgs(int32_t id, int32_t fade, int32_t position);
  void PlaySe(int32_t id, int32_t fade, int32_t tag);
  void UpdateBgm();
  void UpdateBgs();
  void UpdateSeQueue();
  void RemoveSeCopy(size_t index);
  // Drops the queued copies of a shared sound effect that have started: a
  // new play of it restarts that one sound, so they have nothing left to
  // follow (a sound restarted every frame would else queue one a play).
  void DropStartedShares(int32_t handle);
  // The kit's volume for a percentage, by volumeFactor.
  int32_t KitVolume(int64_t percent) const;
  int32_t GlideNamedBgm(int32_t fade, int32_t volume, int32_t tempo, int32_t position);
  int32_t GlideNamedBgs(int32_t fade, int32_t volume, int32_t tempo);
};

extern Vizu_SoundManager g_soundManager;
// File name (g_dataFolder + name) to kit handle: 0 BGM and BGS, 1 SE.
extern std::array<std::map<std::string, int32_t>, 2> g_soundCaches;
// Beside each cache: the file each name's sound was loaded from, on disk
// or in an archive (see platform::FileIdentity). A name whose file has been replaced
// since (another file under the same name) is loaded again; a name that
// reaches a file another name already loaded shares that sound.
extern std::array<std::map<std::string, platform::FileIdentity>, 2> g_soundCacheFiles;

// Plays a system sound effect (the choice window's, by system values 17 to
// 19) when the id names an entry with a file.
void PlaySystemSound(int32_t id);

// Replaces g_soundManager by a fresh one, as the restart point does.
void ResetSoundManager();
