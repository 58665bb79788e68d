/*
 * Passes the sound manager's requests on to the kit's mixer, the kit's file layer and the MIDI
 * library's table of entry points. A sound goes from OpenFile to Load, whose handle the play,
 * volume, position and loop calls then take, until Release ends it. The reasons for a failure stay
 * in the layer below, so the LastLoad functions are to be asked right after the failed Load, and
 * WhyNotOpened and RefusedForItsSize right after the failed open. The one piece of state held here
 * is the count of files asked for.
 */
#include "sound/sound_kit.h"

#include <cstdint>

#include "data/file_refusal.h"
#include "platform/files/file_stream.h"
#include "platform/files/temporary_room_notice.h"
#include "platform/kit.h"
#include "platform/sound/decoder.h"
#include "platform/sound/sound_file_open.h"
#include "platform/sound/sound_time.h"
#include "sound/midi_library.h"

namespace sound_kit {

namespace {

// Looked up anew on each call, so a kit that appears or goes away is noticed. The result is null
// without a kit, and callers test it before use.
platform::SoundMixer* Mixer() { return platform::HasKit() ? &platform::TheKit().mixer() : nullptr; }

int64_t filesRead = 0;

// Sound effects are decoded whole; music and ambience stream.
platform::SoundStorage StorageOfKind(int32_t kind) {
  return kind == 2 ? platform::SoundStorage::Decoded : platform::SoundStorage::Streamed;
}

bool HasFiles() { return platform::HasKit() && platform::TheKit().HasGameFiles(); }

}  // namespace

void SetOptionsForKind(int32_t kind) {
  if (platform::SoundMixer* mixer = Mixer()) {
    const platform::SoundStorage storage = StorageOfKind(kind);
    // The second argument follows from the storage: kind 2 gives Decoded with true, the other
    // kinds Streamed with false.
    mixer->SetLoadOptions(storage, storage == platform::SoundStorage::Decoded);
  }
}

SoundFile OpenFile(const std::string& path, int32_t kind, std::optional<platform::FileIdentity>* opened) {
  // Counted before the checks, so a request that fails, even for an empty path, counts as well.
  ++filesRead;
  // Cleared ahead of the early return, so that a caller reusing its variable can't take the
  // identity of an earlier file for this one.
  if (opened != nullptr) opened->reset();
  if (!HasFiles() || path.empty()) return nullptr;
  return platform::OpenSoundFile(platform::TheKit().files(), path, StorageOfKind(kind), opened);
}

int32_t Load(const SoundFile& file) {
  platform::SoundMixer* mixer = Mixer();
  return mixer ? mixer->Load(file) : -1;
}

std::string LastLoadError() {
  platform::SoundMixer* mixer = Mixer();
  return mixer ? mixer->LastError() : std::string();
}

bool LastLoadRefusalKnown() {
  platform::SoundMixer* mixer = Mixer();
  return mixer && mixer->LastRefusalWasKnown();
}

std::optional<std::string> KnownRefusal(const std::string& path, int32_t kind) {
  platform::SoundMixer* mixer = Mixer();
  // The mixer is tested first and `reached` stays empty without one, which is why the next line
  // may use the mixer after testing `reached` alone.
  const std::optional<platform::FileIdentity> reached = mixer ? FileReached(path) : std::nullopt;
  return reached ? mixer->KnownRefusal(*reached, StorageOfKind(kind)) : std::nullopt;
}

LoadFailure LastLoadFailure() {
  // The mixer tells its failure as text, so the case is found by comparing with the platform's
  // constants. A text reworded on the way would fall to Other, where the loader shows it as it
  // stands.
  const std::string error = LastLoadError();
  if (error == platform::kSoundOpenStopped) return LoadFailure::Stopped;
  if (error == platform::kArchiveUnreadable) return LoadFailure::ArchiveUnreadable;
  if (error == platform::kSoundFileUnreadable) return LoadFailure::FileUnreadable;
  return LoadFailure::Other;
}

std::optional<std::string> TakeNoRoomForTemporaryFile() {
  const auto folder = platform::TakeNoRoomForTemporaryFile();
  return folder ? std::optional<std::string>(folder->string()) : std::nullopt;
}

std::vector<uint8_t> ReadAt(const SoundFile& file, int64_t offset, size_t bytes) {
  std::vector<uint8_t> read(bytes);
  const int64_t got = file ? file->ReadAt(offset, read.data(), static_cast<int64_t>(bytes)) : 0;
  // Shrinks the buffer to what was really read: 1011 bytes asked of a 300-byte file give 300.
  // LoopTagHead takes a short answer as the end of the file. A null file or a negative result
  // gives an empty vector; cast unchecked, a negative count would become a huge size.
  read.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return read;
}

int32_t SourceRate(int32_t handle) {
  platform::SoundMixer* mixer = Mixer();
  // The -1 given without a mixer is also the value SetFrequency takes for the sound's own rate.
  return mixer ? mixer->SourceRate(handle) : -1;
}

void SetFrequency(int32_t handle, int32_t hz) {
  if (platform::SoundMixer* mixer = Mixer()) mixer->SetFrequency(handle, hz);
}

void SetVolume(int32_t handle, int32_t volume) {
  if (platform::SoundMixer* mixer = Mixer()) mixer->SetVolume(handle, volume);
}

void PlayLooping(int32_t handle, bool fromStart) {
  if (platform::SoundMixer* mixer = Mixer()) mixer->Play(handle, platform::PlayMode::Loop, fromStart);
}

void PlayOnce(int32_t handle) {
  // Passing true for fromStart makes each call begin the sound again, where PlayLooping leaves
  // that choice to its caller.
  if (platform::SoundMixer* mixer = Mixer()) mixer->Play(handle, platform::PlayMode::Once, true);
}

void Stop(int32_t handle) {
  if (platform::SoundMixer* mixer = Mixer()) mixer->Stop(handle);
}

int32_t IsPlaying(int32_t handle) {
  platform::SoundMixer* mixer = Mixer();
  // Keep -1 apart from 0: CachedAndUnchanged takes an answer of 0 or more to mean that the handle
  // still exists and has to be retired.
  return mixer ? mixer->IsPlaying(handle) : -1;
}

int32_t Duplicate(int32_t handle) {
  platform::SoundMixer* mixer = Mixer();
  // On -1 CopyOfCached goes on to the next cached name, and the file is loaded afresh when none
  // gives a copy.
  return mixer ? mixer->Duplicate(handle) : -1;
}

void SetPositionMs(int32_t handle, int32_t ms) {
  if (platform::SoundMixer* mixer = Mixer()) mixer->SetPositionMs(handle, ms);
}

namespace {
// Holds the upper end only: 3000000000 ms becomes 2147483647 instead of wrapping to a negative
// time, while a -1 passes through unchanged.
int32_t ClampedMs(int64_t ms) { return ms > INT32_MAX ? INT32_MAX : static_cast<int32_t>(ms); }
}  // namespace

int32_t PositionMs(int32_t handle) {
  platform::SoundMixer* mixer = Mixer();
  return mixer ? ClampedMs(mixer->CurrentTimeMs(handle)) : -1;
}

int32_t LengthMs(int32_t handle) {
  platform::SoundMixer* mixer = Mixer();
  return mixer ? ClampedMs(mixer->TotalTimeMs(handle)) : -1;
}

namespace {
int32_t LearnedMs(const platform::LearnedLength& length) {
  return length.Known() ? ClampedMs(platform::FramesToMs(length.frames, length.rate)) : -1;
}
}  // namespace

int32_t FileLengthMs(const SoundFile& file) {
  platform::SoundMixer* mixer = Mixer();
  // The condition is (mixer && file), so a null file gives -1 without reaching the mixer.
  return mixer && file ? LearnedMs(mixer->LengthOfFile(file)) : -1;
}

std::optional<int32_t> KnownFileLengthMs(const platform::FileIdentity& file) {
  platform::SoundMixer* mixer = Mixer();
  const std::optional<platform::LearnedLength> known = mixer ? mixer->KnownLengthOf(file) : std::nullopt;
  // Two kinds of "no answer" are kept apart: an empty optional lets the manager open the file and
  // measure it, while a kept failure becomes -1 in LearnedMs and ends the question there.
  return known ? std::optional<int32_t>(LearnedMs(*known)) : std::nullopt;
}

// The manager calls this for packed music it won't decode for want of room, so that the next
// question about the same file is answered by KnownFileLengthMs without opening it.
void KeepFileLengthRefused(const platform::FileIdentity& file, const std::string& why) {
  if (platform::SoundMixer* mixer = Mixer()) mixer->KeepLengthRefused(file, why);
}

void SetLoopStartMs(int32_t handle, int32_t ms) {
  if (platform::SoundMixer* mixer = Mixer()) mixer->SetLoopStartMs(handle, ms);
}

void SetLoopStartFrames(int32_t handle, int32_t frame) {
  if (platform::SoundMixer* mixer = Mixer()) mixer->SetLoopStartFrames(handle, frame);
}

void SetLoopEndFrames(int32_t handle, int32_t frame) {
  if (platform::SoundMixer* mixer = Mixer()) mixer->SetLoopEndFrames(handle, frame);
}

void Release(int32_t handle) {
  // Goes through the kit's ReleaseHandle, unlike ReleaseAll, which speaks to the mixer directly.
  if (platform::HasKit()) platform::TheKit().ReleaseHandle(handle);
}

void ReleaseAll() {
  if (platform::SoundMixer* mixer = Mixer()) mixer->ReleaseAll();
}

void SelectCurve(bool legacy) {
  if (platform::SoundMixer* mixer = Mixer())
    mixer->SetVolumeCurve(legacy ? platform::VolumeCurve::Legacy : platform::VolumeCurve::Loudness);
}

void SleepMillis(int32_t ms) {
  if (platform::HasKit()) platform::TheKit().clock().SleepMillis(ms);
}

int64_t FilesRead() { return filesRead; }

std::optional<std::vector<uint8_t>> ReadWhole(const std::string& path) {
  ++filesRead;
  if (!HasFiles() || path.empty()) return std::nullopt;
  // The piece is held in memory as a whole, so the read is given the largest size allowed for a
  // sound file.
  return platform::TheKit().files().ReadWhole(path, platform::SoundMixer::kLargestSoundFile);
}

std::optional<platform::FileIdentity> FileReached(const std::string& path) {
  if (!HasFiles() || path.empty()) return std::nullopt;
  return platform::TheKit().files().IdentityOf(path);
}

std::string WhyNotOpened(const std::string& path) {
  if (!HasFiles() || path.empty()) return {};
  // The path is tested for being empty but not passed on: the text is whatever the file layer last
  // refused. Another file request in between could make it speak of a different file.
  return FileRefusalText();
}

bool RefusedForItsSize(const std::string& path) {
  // Here too the file layer is asked about its own last refusal, not about `path`.
  return HasFiles() && !path.empty() && platform::TheKit().files().TooLargeFile().has_value();
}

// The manager numbers pieces id + 1, so BGM 0 is piece 1; MidiDeletePiece needs the same number to
// remove it.
void MidiAddPiece(const std::vector<uint8_t>& image, int32_t listNumber) {
  EnsureMidiPlayer();
  // Tested after EnsureMidiPlayer, so that the check sees the table as that call leaves it. The
  // other MIDI functions keep this order.
  if (g_midiApi.addPieceFromMemory != nullptr)
    g_midiApi.addPieceFromMemory(image.data(), static_cast<int>(image.size()), listNumber);
}

void MidiDeletePiece(int32_t listNumber) {
  EnsureMidiPlayer();
  if (g_midiApi.deletePiece != nullptr) g_midiApi.deletePiece(listNumber);
}

void MidiPlay(int32_t listNumber, int32_t startMs, int32_t keyShift) {
  EnsureMidiPlayer();
  if (g_midiApi.play != nullptr) g_midiApi.play(listNumber, startMs, keyShift);
}

void MidiStop() {
  EnsureMidiPlayer();
  if (g_midiApi.stop != nullptr) g_midiApi.stop();
}

void MidiPause() {
  EnsureMidiPlayer();
  if (g_midiApi.pause != nullptr) g_midiApi.pause();
}

void MidiRestart() {
  EnsureMidiPlayer();
  if (g_midiApi.restart != nullptr) g_midiApi.restart();
}

void MidiSetMasterTempo(float factor) {
  EnsureMidiPlayer();
  if (g_midiApi.setMasterTempo != nullptr) g_midiApi.setMasterTempo(factor);
}

void MidiSetMasterVolume(int32_t volume) {
  EnsureMidiPlayer();
  if (g_midiApi.setMasterVolume != nullptr) g_midiApi.setMasterVolume(volume);
}

int32_t MidiPositionMs() {
  EnsureMidiPlayer();
  // Returns before `status` is declared, so an unfilled position is never read on this path. A 0
  // can therefore mean the start of the piece as well as a library without the entry point.
  if (g_midiApi.getPlayerStatus == nullptr) return 0;
  platform::MidiPlayerStatus status;
  g_midiApi.getPlayerStatus(&status);
  return status.positionMs;
}

int32_t MidiLengthMs(int32_t listNumber) {
  EnsureMidiPlayer();
  if (g_midiApi.getPieceInfo == nullptr) return 0;
  platform::MidiPieceInfo info;
  // The library writes its answer into `info`, a local of this call, so nothing is kept between
  // questions about different pieces.
  g_midiApi.getPieceInfo(&info, listNumber);
  return info.lengthMs;
}

}  // namespace sound_kit
