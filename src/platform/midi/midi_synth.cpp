#include "platform/midi/midi_synth.h"

#include "platform/midi/fluid_library.h"
#include "platform/midi/held_control_changes.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Frames rendered between checks for the end of the piece: the loop restarts
// within this many frames of the end.
constexpr int kChunkFrames = 128;
constexpr int kMaxFruitlessRestarts = 2;
constexpr int kDrumChannel = 9;  // General MIDI channel 10
// FluidSynth's default gain (0.2) is very quiet; this leaves headroom for a
// full arrangement while matching the loudness of typical sound files.
constexpr double kSynthGain = 0.6;
constexpr int kPolyphony = 128;
// Note-ons handed to the synthesizer in one chunk. Each one past its voices
// steals a voice (a search of all of them and a fresh voice's set-up), so a
// file of a million note-ons at one tick would cost seconds in one render
// call; past this many in one chunk a note-on is dropped. Music never comes
// near it: it is every voice started anew within 3 ms.
constexpr int kNoteOnsPerChunk = kPolyphony;
constexpr float kDecibelsPerVolumeStep = 0.25f;

// Lengths, positions and ticks are counted in 64 bits; the kit's callers and
// the synthesizer's player take 32, so a count past that range stops at its end.
int32_t HeldTo32Bits(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// The synthesizer library; Create opens it before anything else is made, so
// every later caller finds it open.
const FluidLibrary& Fluid() {
  std::string ignored;
  return *OpenFluidLibrary(ignored);
}

void QuietFluidSynthLog() {
  // Warnings about odd files or SoundFonts go nowhere; the kit reports its own errors.
  static const bool done = [] {
    Fluid().fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    Fluid().fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    Fluid().fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    Fluid().fluid_set_log_function(FLUID_ERR, nullptr, nullptr);
    return true;
  }();
  (void)done;
}

}  // namespace

// The synthesizer library's objects.
struct MidiSynthEngine {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  fluid_player_t* player = nullptr;
  int keyShift = 0;
  int noteOnsThisChunk = 0;  // counted by the player's events, reset before each chunk
  HeldControlChanges heldControls;

  void SendControl(HeldControlChanges::Change change) const {
    if (change.controller == HeldControlChanges::kPitchBend) {
      Fluid().fluid_synth_pitch_bend(synth, change.channel, change.value);
    } else {
      Fluid().fluid_synth_cc(synth, change.channel, change.controller, change.value);
    }
  }
  // Sends what is held to the synthesizer.
  void ReleaseHeldControls() {
    heldControls.Release([this](HeldControlChanges::Change change) { SendControl(change); });
  }

  ~MidiSynthEngine() {
    if (player != nullptr) Fluid().delete_fluid_player(player);
    if (synth != nullptr) Fluid().delete_fluid_synth(synth);
    if (settings != nullptr) Fluid().delete_fluid_settings(settings);
  }
};

namespace {

// A control change or pitch bend as it is held.
HeldControlChanges::Change HeldChangeOf(int type, int channel, fluid_midi_event_t* event) {
  if (type == 0xE0) {
    return {static_cast<uint8_t>(channel), HeldControlChanges::kPitchBend,
            static_cast<uint16_t>(Fluid().fluid_midi_event_get_pitch(event))};
  }
  // A controller number is a data byte (0..127) whatever the file holds, so
  // it never reaches the key a bend is held under.
  return {static_cast<uint8_t>(channel), static_cast<uint8_t>(Fluid().fluid_midi_event_get_control(event) & 127),
          static_cast<uint16_t>(Fluid().fluid_midi_event_get_value(event))};
}

// Every event of the playing piece passes here: notes of the melodic
// channels are moved by the key shift (a note moved out of range is dropped),
// note-ons past the chunk's share are dropped, control changes and pitch
// bends are held (HeldControlChanges), everything else goes to the
// synthesizer as it is, after what is held.
//
// Each control change or bend moves every voice of its channel, and the
// synthesizer takes the voices' changes of one block in a queue of a few
// thousand: a few hundred bends at one tick over a full set of voices
// would overflow it, and the changes past it would be lost (the notes would
// keep a bend from the middle of the storm). Held, merged by controller and
// by channel's bend, the changes of a tick reach the synthesizer once each,
// in their order, before the next other event or, at the latest, before the
// next chunk renders (a change alone at its tick sounds up to a chunk late,
// 3 ms at 44.1 kHz); a storm of millions costs a merge each.
int HandlePlayerEvent(void* data, fluid_midi_event_t* event) {
  auto* engine = static_cast<MidiSynthEngine*>(data);
  const int type = Fluid().fluid_midi_event_get_type(event);
  const int channel = Fluid().fluid_midi_event_get_channel(event);
  if (type == 0xB0 || type == 0xE0) {
    engine->heldControls.Hold(HeldChangeOf(type, channel, event),
                              [engine](HeldControlChanges::Change released) { engine->SendControl(released); });
    return FLUID_OK;
  }
  if (!engine->heldControls.empty()) engine->ReleaseHeldControls();
  if (type == 0x90 && Fluid().fluid_midi_event_get_velocity(event) > 0 &&
      ++engine->noteOnsThisChunk > kNoteOnsPerChunk)
    return FLUID_OK;
  const bool keyed = type == 0x80 || type == 0x90 || type == 0xA0;
  if (!keyed || engine->keyShift == 0 || channel == kDrumChannel)
    return Fluid().fluid_synth_handle_midi_event(engine->synth, event);
  const int key = Fluid().fluid_midi_event_get_key(event) + engine->keyShift;
  if (key < 0 || key > 127) return FLUID_OK;
  const int value = Fluid().fluid_midi_event_get_velocity(event);
  if (type == 0x80) return Fluid().fluid_synth_noteoff(engine->synth, channel, key);
  if (type == 0x90) return Fluid().fluid_synth_noteon(engine->synth, channel, key, value);
  return Fluid().fluid_synth_key_pressure(engine->synth, channel, key, value);
}

}  // namespace

std::shared_ptr<MidiSynth> MidiSynth::Create(const std::vector<std::filesystem::path>& candidates, int sampleRate,
                                             std::string& error) {
  if (OpenFluidLibrary(error) == nullptr) return nullptr;
  QuietFluidSynthLog();
  if (candidates.empty()) {
    error = "no SoundFont found";
    return nullptr;
  }
  std::shared_ptr<MidiSynth> midi(new MidiSynth());
  midi->self_ = midi;
  midi->engine_ = std::make_unique<MidiSynthEngine>();
  MidiSynthEngine& engine = *midi->engine_;
  engine.settings = Fluid().new_fluid_settings();
  if (engine.settings == nullptr) {
    error = "the MIDI synthesizer could not start";
    return nullptr;
  }
  Fluid().fluid_settings_setnum(engine.settings, "synth.sample-rate", sampleRate);
  Fluid().fluid_settings_setnum(engine.settings, "synth.gain", kSynthGain);
  Fluid().fluid_settings_setint(engine.settings, "synth.polyphony", kPolyphony);
  Fluid().fluid_settings_setint(engine.settings, "synth.cpu-cores", 1);
  // The player keeps time by the samples rendered, so it follows the mixer
  // (and the headless backend's virtual clock), not the wall clock.
  Fluid().fluid_settings_setstr(engine.settings, "player.timing-source", "sample");
  engine.synth = Fluid().new_fluid_synth(engine.settings);
  if (engine.synth == nullptr) {
    error = "the MIDI synthesizer could not start";
    return nullptr;
  }
  for (const auto& path : candidates) {
    if (Fluid().fluid_synth_sfload(engine.synth, path.c_str(), 1) != FLUID_FAILED) {
      midi->soundFont_ = path;
      break;
    }
  }
  if (midi->soundFont_.empty()) {
    error = "no usable SoundFont (tried " + std::to_string(candidates.size()) + ")";
    return nullptr;
  }
  midi->scratch_.resize(2 * kChunkFrames);
  return midi;
}

MidiSynth::~MidiSynth() = default;

int MidiSynth::OpenOutput(SoundMixer& mixer, int /*device*/) {
  std::shared_ptr<MidiSynth> self = self_.lock();
  if (!self) return 1;
  if (mixer_ != nullptr) CloseOutput();
  mixer_ = &mixer;
  mixer.AttachStream(self);
  return 0;
}

void MidiSynth::CloseOutput() {
  if (mixer_ == nullptr) return;
  if (std::shared_ptr<MidiSynth> self = self_.lock()) mixer_->DetachStream(self);
  mixer_ = nullptr;
}

bool MidiSynth::AddPiece(const void* bytes, size_t size, int number) {
  // Parsing happens outside the lock.
  std::string error;
  const auto* first = static_cast<const uint8_t*>(bytes);
  std::optional<SmfTiming> timing = SmfTiming::Read(first, size, error);
  std::lock_guard guard(lock_);
  if (!timing) {
    pieces_.erase(number);
    return false;
  }
  pieces_[number] = std::make_shared<const Piece>(Piece{std::vector<uint8_t>(first, first + size), *timing});
  return true;
}

void MidiSynth::DeletePiece(int number) {
  std::lock_guard guard(lock_);
  pieces_.erase(number);
}

void MidiSynth::ClearPieces() {
  std::lock_guard guard(lock_);
  pieces_.clear();
}

bool MidiSynth::HasPiece(int number) const {
  std::lock_guard guard(lock_);
  return pieces_.count(number) != 0;
}

void MidiSynth::DeletePlayerLocked() {
  engine_->heldControls.Clear();  // the stopped piece's
  if (engine_->player != nullptr) {
    Fluid().fluid_player_stop(engine_->player);
    Fluid().delete_fluid_player(engine_->player);
    engine_->player = nullptr;
  }
  Fluid().fluid_synth_all_sounds_off(engine_->synth, -1);
}

bool MidiSynth::Play(int number, int startMs, int keyShift) {
  std::lock_guard guard(lock_);
  auto it = pieces_.find(number);
  if (it == pieces_.end()) return false;
  DeletePlayerLocked();
  Fluid().fluid_synth_system_reset(engine_->synth);  // programs and controllers of the old piece go
  engine_->keyShift = std::clamp(keyShift, -24, 24);
  const SmfTiming& timing = it->second->timing;
  const int64_t total = std::max<int64_t>(1, timing.TotalTicks());
  if (!StartPlayerLocked(*it->second, startMs > 0 ? timing.MsToTicks(startMs) % total : 0)) return false;
  playing_ = it->second;
  playingNumber_ = number;
  keyShift_ = engine_->keyShift;
  paused_ = false;
  fruitlessRestarts_ = 0;
  return true;
}

bool MidiSynth::StartPlayerLocked(const Piece& piece, int64_t startTick) {
  fluid_player_t* player = Fluid().new_fluid_player(engine_->synth);
  if (player == nullptr) return false;
  Fluid().fluid_player_set_playback_callback(player, HandlePlayerEvent, engine_.get());
  if (Fluid().fluid_player_add_mem(player, piece.bytes.data(), piece.bytes.size()) != FLUID_OK) {
    Fluid().delete_fluid_player(player);
    return false;
  }
  // The player plays the piece once; MixInto starts it again at its end.
  // (The library's own looping can spin without end inside one render call
  // on a piece that ends at once or does not load.)
  Fluid().fluid_player_set_loop(player, 0);
  Fluid().fluid_player_set_tempo(player, FLUID_PLAYER_TEMPO_INTERNAL, tempo_);
  if (startTick > 0) Fluid().fluid_player_seek(player, HeldTo32Bits(startTick));
  Fluid().fluid_player_play(player);
  engine_->player = player;
  return true;
}

void MidiSynth::LoopIfEndedLocked() {
  // The player runs on past the last event until the last notes die away,
  // so the piece's end is told by its length in ticks.
  fluid_player_t* player = engine_->player;
  if (player == nullptr) return;
  const int64_t tick = Fluid().fluid_player_get_current_tick(player), total = playing_->timing.TotalTicks();
  const bool done = Fluid().fluid_player_get_status(player) == FLUID_PLAYER_DONE;
  if (tick < total && !done) return;
  // A piece with no length, or one the synthesizer gives up on before its
  // end (it cannot read it), would restart every block: stop it instead.
  fruitlessRestarts_ = total == 0 || (done && tick < total) ? fruitlessRestarts_ + 1 : 0;
  Fluid().delete_fluid_player(player);
  engine_->player = nullptr;
  Fluid().fluid_synth_all_notes_off(engine_->synth, -1);
  if (fruitlessRestarts_ >= kMaxFruitlessRestarts || !StartPlayerLocked(*playing_, 0)) {
    Fluid().fluid_synth_all_sounds_off(engine_->synth, -1);
    playing_.reset();
    playingNumber_ = 0;
  }
}

void MidiSynth::Stop() {
  std::lock_guard guard(lock_);
  DeletePlayerLocked();
  playing_.reset();
  playingNumber_ = 0;
  paused_ = false;
}

void MidiSynth::Pause() {
  // Rendering stops, and with it the player's clock: notes and position hold.
  std::lock_guard guard(lock_);
  if (playing_) paused_ = true;
}

void MidiSynth::Resume() {
  std::lock_guard guard(lock_);
  paused_ = false;
}

void MidiSynth::SetMasterTempo(float factor) {
  std::lock_guard guard(lock_);
  if (!(factor > 0.0f)) return;  // also refuses NaN
  tempo_ = std::clamp(factor, 0.01f, 100.0f);
  if (engine_->player != nullptr) Fluid().fluid_player_set_tempo(engine_->player, FLUID_PLAYER_TEMPO_INTERNAL, tempo_);
}

void MidiSynth::SetMasterVolume(int volume) {
  std::lock_guard guard(lock_);
  masterVolume_ = std::clamp(volume, -127, 0);
}

int MidiSynth::MasterVolume() const {
  std::lock_guard guard(lock_);
  return masterVolume_;
}

float MidiSynth::MasterVolumeGain(int volume) {
  if (volume <= -127) return 0.0f;
  return std::pow(10.0f, std::min(volume, 0) * kDecibelsPerVolumeStep / 20.0f);
}

MidiPlayerStatus MidiSynth::Status() const {
  std::lock_guard guard(lock_);
  MidiPlayerStatus status;
  status.tempo = tempo_;
  if (!playing_) return status;
  status.state = paused_ ? MidiPlayState::Paused : MidiPlayState::Playing;
  status.pieceNumber = playingNumber_;
  status.keyShift = keyShift_;
  if (engine_->player != nullptr) {
    const int64_t tick = std::max(0, Fluid().fluid_player_get_current_tick(engine_->player));
    status.positionMs = HeldTo32Bits(playing_->timing.TicksToMs(tick));
  }
  return status;
}

MidiPieceInfo MidiSynth::PieceInfo(int number) const {
  std::lock_guard guard(lock_);
  MidiPieceInfo info;
  info.pieceNumber = number;
  auto it = pieces_.find(number);
  if (it == pieces_.end()) return info;
  const SmfTiming& timing = it->second->timing;
  info.lengthMs = HeldTo32Bits(timing.LengthMs());
  info.totalTicks = HeldTo32Bits(timing.TotalTicks());
  info.format = timing.Format();
  info.trackCount = timing.TrackCount();
  return info;
}

void MidiSynth::MixInto(float* out, int frames) {
  std::lock_guard guard(lock_);
  if (!playing_ || paused_) return;
  const float target = MasterVolumeGain(masterVolume_);
  // The master volume glides from its last value over this call, so
  // per-frame fades are smooth.
  const float step = (target - gain_) / static_cast<float>(std::max(1, frames));
  for (int done = 0; done < frames && playing_;) {
    const int count = std::min(kChunkFrames, frames - done);
    float* buffer = scratch_.data();
    engine_->noteOnsThisChunk = 0;
    engine_->ReleaseHeldControls();
    Fluid().fluid_synth_write_float(engine_->synth, count, buffer, 0, 2, buffer, 1, 2);
    for (int i = 0; i < count; ++i) {
      gain_ += step;
      out[2 * (done + i)] += buffer[2 * i] * gain_;
      out[2 * (done + i) + 1] += buffer[2 * i + 1] * gain_;
    }
    done += count;
    LoopIfEndedLocked();
  }
  gain_ = target;
}

}  // namespace platform
