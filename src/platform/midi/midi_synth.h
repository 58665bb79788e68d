#pragma once
// MIDI music for the kit: pieces (Standard MIDI Files) kept in a numbered
// list, one of them playing at a time through a SoundFont synthesizer whose
// output is one stream of the sound mixer. Every piece loops as a whole.
//
// Game thread: every operation below. Audio thread: MixInto. They share one
// lock, which operations hold only for quick changes (no file parsing, no
// SoundFont loading), so the audio thread never waits long.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/midi/smf_timing.h"
#include "platform/midi/soundfont_search.h"
#include "platform/sound/mixer_stream.h"
#include "platform/sound/sound_mixer.h"

namespace platform {

struct MidiSynthEngine;

enum class MidiPlayState : int32_t { Stopped = 0, Playing = 1, Paused = 2 };

struct MidiPlayerStatus {
  MidiPlayState state = MidiPlayState::Stopped;
  int32_t pieceNumber = 0;
  int32_t positionMs = 0;  // within the piece, by the piece's own tempo map
  int32_t keyShift = 0;
  float tempo = 1.0f;
};

struct MidiPieceInfo {
  int32_t pieceNumber = 0;
  int32_t lengthMs = 0;
  int32_t totalTicks = 0;
  int32_t format = 0;
  int32_t trackCount = 0;
};

class MidiSynth final : public MixerStream {
 public:
  // Loads the first SoundFont of `candidates` that the synthesizer accepts;
  // nullptr and a reason in `error` when none does.
  static std::shared_ptr<MidiSynth> Create(const std::vector<std::filesystem::path>& candidates, int sampleRate,
                                           std::string& error);
  ~MidiSynth() override;
  MidiSynth(const MidiSynth&) = delete;
  MidiSynth& operator=(const MidiSynth&) = delete;

  const std::filesystem::path& SoundFont() const { return soundFont_; }

  // Connects the synthesizer to `mixer` as one of its streams. The device
  // number is kept for reports only: there is one output, the mixer.
  int OpenOutput(SoundMixer& mixer, int device);
  void CloseOutput();

  // Keeps a copy of the file under `number` (replacing what it held).
  // False, leaving the number empty, for a file that is not a readable SMF.
  bool AddPiece(const void* bytes, size_t size, int number);
  void DeletePiece(int number);
  void ClearPieces();
  bool HasPiece(int number) const;

  // Starts piece `number` at `startMs`, every note but the drums moved by
  // `keyShift` semitones (-24..24); replaces whatever was playing.
  bool Play(int number, int startMs, int keyShift);
  void Stop();
  void Pause();
  void Resume();
  // Tempo as a factor of the piece's own (1.0 as written); at once.
  void SetMasterTempo(float factor);
  // 0 is the reference level, lower is quieter, -127 (and below) is silence.
  void SetMasterVolume(int volume);
  int MasterVolume() const;

  MidiPlayerStatus Status() const;
  // Information on a listed piece; lengthMs 0 when the number is empty.
  MidiPieceInfo PieceInfo(int number) const;

  // The master volume's amplitude factor.
  static float MasterVolumeGain(int volume);

  void MixInto(float* out, int frames) override;

 private:
  struct Piece {
    std::vector<uint8_t> bytes;
    SmfTiming timing;
  };
  MidiSynth() = default;
  void DeletePlayerLocked();
  bool StartPlayerLocked(const Piece& piece, int64_t startTick);
  void LoopIfEndedLocked();

  mutable std::mutex lock_;
  std::unique_ptr<MidiSynthEngine> engine_;
  std::filesystem::path soundFont_;
  std::map<int, std::shared_ptr<const Piece>> pieces_;
  std::shared_ptr<const Piece> playing_;
  int playingNumber_ = 0;
  int keyShift_ = 0;
  float tempo_ = 1.0f;
  int masterVolume_ = 0;
  bool paused_ = false;
  int fruitlessRestarts_ = 0;
  float gain_ = 1.0f;  // amplitude now; moves to the master volume's over each block
  std::vector<float> scratch_;
  SoundMixer* mixer_ = nullptr;
  std::weak_ptr<MidiSynth> self_;
};

}  // namespace platform
