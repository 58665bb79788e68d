#pragma once
// The kit's sound and file operations and the MIDI library's entry points as
// the sound manager uses them. Without a kit (start-up before the kit, or a
// test without one) the kit calls do nothing and answer as for a bad handle;
// each MIDI call first makes sure the player exists and is skipped when the
// library lacks its entry point.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/file_stream.h"

namespace sound_kit {

using SoundFile = std::shared_ptr<const platform::FileStream>;

// Load options for the sounds loaded next: music and ambience are streamed
// and keep their loop tags; sound effects are decoded whole without them
// (one too long for that plays from its file, as music does).
void SetOptionsForKind(int32_t kind);
// The sound file at `path`, through the archive-aware file layer, opened as
// a sound of `kind` is kept: music and ambience are read while they play,
// whatever their length; a sound effect is refused when its file is larger
// than a sound read whole may be. nullptr when missing or refused
// (WhyNotOpened tells which). With `opened`, it is given the file that was
// opened, on disk or in an archive (see platform::FileIdentity).
SoundFile OpenFile(const std::string& path, int32_t kind, std::optional<platform::FileIdentity>* opened = nullptr);
// A handle, or -1 when the kit cannot play the file (damaged, or of a kind
// the kit cannot play, or past what it may cost): LastLoadError says why.
int32_t Load(const SoundFile& file);
std::string LastLoadError();
// The last Load that failed was refused by what the kit learned of the file
// before (see KnownRefusal), its reason told then already.
bool LastLoadRefusalKnown();
// Why the file `path` reaches now is refused as a sound of `kind`, when a
// load learned that it is, for what the file holds; nothing else (also
// without a kit). The file is looked up, not read.
std::optional<std::string> KnownRefusal(const std::string& path, int32_t kind);
// What LastLoadError tells, where it is one of the failures not of the file
// itself: the program's stop, an archive or a file that could not be read.
enum class LoadFailure { Other, Stopped, ArchiveUnreadable, FileUnreadable };
LoadFailure LastLoadFailure();
// A temporary folder that had no room for the decoded bytes of a long
// compressed archived file (see platform/files/temporary_room_notice.h):
// the first of the run, once.
std::optional<std::string> TakeNoRoomForTemporaryFile();
// Up to `bytes` bytes of an opened file from `offset`; fewer at its end.
std::vector<uint8_t> ReadAt(const SoundFile& file, int64_t offset, size_t bytes);
int32_t SourceRate(int32_t handle);
void SetFrequency(int32_t handle, int32_t hz);  // -1: the sound's own
void SetVolume(int32_t handle, int32_t volume);
void PlayLooping(int32_t handle, bool fromStart);
void PlayOnce(int32_t handle);
void Stop(int32_t handle);
// 1 playing, 0 not, -1 bad handle (also without a kit).
int32_t IsPlaying(int32_t handle);
int32_t Duplicate(int32_t handle);
void SetPositionMs(int32_t handle, int32_t ms);
// Where a sound plays and how long it lasts, in milliseconds; -1 for a bad
// handle (also without a kit).
int32_t PositionMs(int32_t handle);
int32_t LengthMs(int32_t handle);
// The length in milliseconds of the sound file `file`, loaded or not,
// learned once a run for the file it is (see SoundMixer::LengthOfFile); -1
// when it cannot be learned (also without a kit).
int32_t FileLengthMs(const SoundFile& file);
// What was learned of the length of `file` so far, without a read: the
// length in milliseconds, or -1 for a failure kept; nothing when nothing is
// kept of it (also without a kit).
std::optional<int32_t> KnownFileLengthMs(const platform::FileIdentity& file);
// Keeps `file` as a file whose length is not learned, for `why`.
void KeepFileLengthRefused(const platform::FileIdentity& file, const std::string& why);
void SetLoopStartMs(int32_t handle, int32_t ms);
void SetLoopStartFrames(int32_t handle, int32_t frame);
void SetLoopEndFrames(int32_t handle, int32_t frame);
void Release(int32_t handle);
void ReleaseAll();
// The legacy curve for old data (factor 1.0), the loudness curve otherwise.
void SelectCurve(bool legacy);
void SleepMillis(int32_t ms);

// The whole file through the archive-aware file layer (a MIDI piece);
// nullopt when missing or refused (WhyNotOpened tells which).
std::optional<std::vector<uint8_t>> ReadWhole(const std::string& path);
// After OpenFile or ReadWhole gave nothing for `path`: why, in the file
// layer's words that name the file, when the file is there all the same
// (too large for its kind, unreadable); empty when it is missing.
std::string WhyNotOpened(const std::string& path);
// After OpenFile or ReadWhole gave nothing for `path`: the file is there but
// was refused for its size, as too large to read whole (a sound effect) or
// to play as it is read (music), or for want of memory to hold it
// (WhyNotOpened says which).
bool RefusedForItsSize(const std::string& path);
// Which file `path` reaches now, on disk or in an archive, for telling a
// file replaced under its name; nullopt for a missing one, or without a kit.
std::optional<platform::FileIdentity> FileReached(const std::string& path);
// How many files OpenFile and ReadWhole have been asked for since the
// program started.
int64_t FilesRead();

// The MIDI library.
void MidiAddPiece(const std::vector<uint8_t>& image, int32_t listNumber);
void MidiDeletePiece(int32_t listNumber);
void MidiPlay(int32_t listNumber, int32_t startMs, int32_t keyShift);
void MidiStop();
void MidiPause();
void MidiRestart();
void MidiSetMasterTempo(float factor);
void MidiSetMasterVolume(int32_t volume);
// The player's position in its piece and the length of piece `listNumber`,
// in milliseconds; 0 when the library lacks the entry point.
int32_t MidiPositionMs();
int32_t MidiLengthMs(int32_t listNumber);

}  // namespace sound_kit
