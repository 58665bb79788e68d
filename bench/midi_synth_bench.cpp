// MIDI synthesis with the first General MIDI SoundFont found: a busy piece
// (chords, a bass line and drums) rendered into the mixer, against a plain
// loop that sums the same number of samples. Real-time factor at 44.1 kHz.
// And the start of a piece of many tempo changes at a position past them
// all, against its start at 0 in the same iteration.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/midi/midi_synth.h"

namespace {

constexpr int kOutputRate = 44100;
constexpr int kBlockFrames = 1024;

void VarLength(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t groups[4];
  int count = 0;
  do {
    groups[count++] = value & 0x7F;
    value >>= 7;
  } while (value != 0 && count < 4);
  for (int i = count - 1; i >= 0; --i) out.push_back(groups[i] | (i > 0 ? 0x80 : 0));
}

// Sixteen bars at 120 beats a minute: a four-note chord each beat on two
// channels, a bass note each half beat and a drum hit each quarter beat.
std::vector<uint8_t> BusyPiece() {
  std::vector<uint8_t> track;
  auto event = [&](uint32_t delta, std::initializer_list<uint8_t> bytes) {
    VarLength(track, delta);
    track.insert(track.end(), bytes);
  };
  event(0, {0xC0, 0});
  event(0, {0xC1, 48});
  event(0, {0xC2, 33});
  for (int beat = 0; beat < 64; ++beat) {
    const uint8_t root = static_cast<uint8_t>(48 + (beat / 4 % 4) * 2);
    for (uint8_t n : {0, 4, 7, 12}) {
      event(0, {0x90, uint8_t(root + n + 12), 90});
      event(0, {0x91, uint8_t(root + n), 70});
    }
    for (int step = 0; step < 4; ++step) {
      if (step % 2 == 0) event(0, {0x92, uint8_t(root - 12), 100});
      event(0, {0x99, uint8_t(step % 2 ? 42 : 36), 100});
      event(120, {0x89, uint8_t(step % 2 ? 42 : 36), 0});
      if (step % 2 == 1) event(0, {0x82, uint8_t(root - 12), 0});
    }
    for (uint8_t n : {0, 4, 7, 12}) {
      event(0, {0x80, uint8_t(root + n + 12), 0});
      event(0, {0x81, uint8_t(root + n), 0});
    }
  }
  event(0, {0xFF, 0x2F, 0x00});
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
  const uint32_t size = static_cast<uint32_t>(track.size());
  file.insert(file.end(), {uint8_t(size >> 24), uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size)});
  file.insert(file.end(), track.begin(), track.end());
  return file;
}

// `count` tempo changes a tick apart, alternating 12 and 20 ms a beat (480
// ticks): some 4 s in all, then a note.
std::vector<uint8_t> TempoHeavyPiece(int count) {
  std::vector<uint8_t> track;
  for (int i = 0; i < count; ++i) {
    const uint32_t micros = i % 2 ? 20000 : 12000;
    track.insert(track.end(), {uint8_t(i == 0 ? 0 : 1), 0xFF, 0x51, 0x03, uint8_t(micros >> 16), uint8_t(micros >> 8),
                               uint8_t(micros)});
  }
  track.insert(track.end(), {0x00, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00});
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
  const uint32_t size = static_cast<uint32_t>(track.size());
  file.insert(file.end(), {uint8_t(size >> 24), uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size)});
  file.insert(file.end(), track.begin(), track.end());
  return file;
}

void ReportRealTime(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kBlockFrames);
  state.counters["realtime_factor"] =
      benchmark::Counter(static_cast<double>(kBlockFrames) / kOutputRate, benchmark::Counter::kIsIterationInvariantRate);
}

// A synthesizer with the sound font found here, playing into `mixer`; none,
// with the benchmark skipped, when it cannot be made.
std::shared_ptr<platform::MidiSynth> SynthPlayingInto(platform::SoundMixer& mixer, benchmark::State& state) {
  std::string error;
  auto synth =
      platform::MidiSynth::Create(platform::FindSoundFonts(platform::SoundFontSearch{}).paths, kOutputRate, error);
  if (!synth) {
    state.SkipWithError(error.c_str());
    return nullptr;
  }
  synth->OpenOutput(mixer, -1);
  return synth;
}

void BM_MidiSynthBusyPiece(benchmark::State& state) {
  platform::HandleRegistry handles;
  platform::SoundMixer mixer(handles, kOutputRate);
  auto synth = SynthPlayingInto(mixer, state);
  if (!synth) return;
  const std::vector<uint8_t> piece = BusyPiece();
  synth->AddPiece(piece.data(), piece.size(), 1);
  synth->Play(1, 0, 0);
  state.SetLabel(synth->SoundFont().filename().string());
  std::vector<float> out(2 * kBlockFrames);
  for (auto _ : state) {
    mixer.Render(out.data(), kBlockFrames);
    benchmark::DoNotOptimize(out.data());
  }
  ReportRealTime(state);
}
BENCHMARK(BM_MidiSynthBusyPiece);

// Play at 5,000 ms, past every tempo change, against Play at 0 (the
// baseline, in the same iteration): x_start_at_0 is the late start's time
// over the start at 0's. The argument is the count of tempo changes.
void BM_MidiStartLateInManyTempos(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  platform::HandleRegistry handles;
  platform::SoundMixer mixer(handles, kOutputRate);
  auto synth = SynthPlayingInto(mixer, state);
  if (!synth) return;
  const std::vector<uint8_t> piece = TempoHeavyPiece(static_cast<int>(state.range(0)));
  synth->AddPiece(piece.data(), piece.size(), 1);
  double atZero = 0.0, late = 0.0;
  for (auto _ : state) {
    const auto start = Clock::now();
    synth->Play(1, 0, 0);
    const auto middle = Clock::now();
    synth->Play(1, 5000, 0);
    const auto end = Clock::now();
    atZero += std::chrono::duration<double>(middle - start).count();
    late += std::chrono::duration<double>(end - middle).count();
    state.SetIterationTime(std::chrono::duration<double>(end - middle).count());
  }
  synth->Stop();
  state.counters["x_start_at_0"] = atZero > 0.0 ? late / atZero : 0.0;
}
BENCHMARK(BM_MidiStartLateInManyTempos)->Arg(60'000)->Arg(120'000)->UseManualTime()->Unit(benchmark::kMillisecond);

// A file of one track in 480 ticks a beat.
std::vector<uint8_t> SingleTrackFile(const std::vector<uint8_t>& track) {
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
  const uint32_t size = static_cast<uint32_t>(track.size());
  file.insert(file.end(), {uint8_t(size >> 24), uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size)});
  file.insert(file.end(), track.begin(), track.end());
  return file;
}

// A million note-ons at one tick (3 MB), then a second of silence: the start
// and one second's rendering, against the busy piece's start and second in
// the same iteration ("x_busy_piece"; goal: within 2x).
std::vector<uint8_t> NoteStorm() {
  std::vector<uint8_t> track = {0x00, 0xC0, 19};
  for (int i = 0; i < 1'000'000; ++i) track.insert(track.end(), {0x00, 0x90, uint8_t(24 + i % 80), 100});
  track.insert(track.end(), {0x87, 0x40, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00});
  return SingleTrackFile(track);
}

// Plays `storm` and the busy piece for a second each from their start,
// reporting the storm's time over the busy piece's ("x_busy_piece").
void CompareWithBusyPiece(benchmark::State& state, const std::vector<uint8_t>& storm) {
  using Clock = std::chrono::steady_clock;
  platform::HandleRegistry handles;
  platform::SoundMixer mixer(handles, kOutputRate);
  auto synth = SynthPlayingInto(mixer, state);
  if (!synth) return;
  const std::vector<uint8_t> busy = BusyPiece();
  synth->AddPiece(storm.data(), storm.size(), 1);
  synth->AddPiece(busy.data(), busy.size(), 2);
  std::vector<float> out(2 * kBlockFrames);
  const auto playSecond = [&](int piece) {
    const auto start = Clock::now();
    synth->Play(piece, 0, 0);
    for (int done = 0; done < kOutputRate; done += kBlockFrames) mixer.Render(out.data(), kBlockFrames);
    benchmark::DoNotOptimize(out.data());
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  double stormSeconds = 0.0, busySeconds = 0.0;
  for (auto _ : state) {
    stormSeconds += playSecond(1);
    busySeconds += playSecond(2);
  }
  synth->Stop();
  state.counters["x_busy_piece"] = stormSeconds / busySeconds;
}
void BM_MidiNoteStormAtOneTick(benchmark::State& state) { CompareWithBusyPiece(state, NoteStorm()); }
BENCHMARK(BM_MidiNoteStormAtOneTick)->Unit(benchmark::kMillisecond)->Iterations(3);

// Four million control changes at one tick (16 MB: volume, expression,
// modulation and pan on the sixteen channels, over held notes), then a
// second of the notes: the start and one second's rendering, against the
// busy piece's in the same iteration ("x_busy_piece").
std::vector<uint8_t> ControlStorm() {
  std::vector<uint8_t> track = {0x00, 0xC0, 19};
  for (uint8_t channel = 0; channel < 16; ++channel) track.insert(track.end(), {0x00, uint8_t(0x90 | channel), 60, 100});
  const uint8_t controllers[] = {7, 11, 1, 10};
  for (int i = 0; i < 4'000'000; ++i)
    track.insert(track.end(), {0x00, uint8_t(0xB0 | (i % 16)), controllers[i / 16 % 4], uint8_t(i % 128)});
  track.insert(track.end(), {0x87, 0x40, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00});
  return SingleTrackFile(track);
}

void BM_MidiControlStormAtOneTick(benchmark::State& state) { CompareWithBusyPiece(state, ControlStorm()); }
BENCHMARK(BM_MidiControlStormAtOneTick)->Unit(benchmark::kMillisecond)->Iterations(1);

// A million pitch bends at one tick (4 MB, over the sixteen channels, over
// held notes), then a second of the notes: the start and one second's
// rendering, against the busy piece's in the same iteration ("x_busy_piece").
std::vector<uint8_t> PitchBendStorm() {
  std::vector<uint8_t> track = {0x00, 0xC0, 19};
  for (uint8_t channel = 0; channel < 16; ++channel) track.insert(track.end(), {0x00, uint8_t(0x90 | channel), 60, 100});
  for (int i = 0; i < 1'000'000; ++i)
    track.insert(track.end(), {0x00, uint8_t(0xE0 | (i % 16)), uint8_t(i % 128), uint8_t(i / 16 % 128)});
  track.insert(track.end(), {0x87, 0x40, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00});
  return SingleTrackFile(track);
}

void BM_MidiPitchBendStormAtOneTick(benchmark::State& state) { CompareWithBusyPiece(state, PitchBendStorm()); }
BENCHMARK(BM_MidiPitchBendStormAtOneTick)->Unit(benchmark::kMillisecond)->Iterations(1);

// The baseline: one stereo block summed into the output.
void BM_MidiBaselinePlainLoop(benchmark::State& state) {
  std::vector<float> source(2 * kBlockFrames, 0.25f), out(2 * kBlockFrames);
  for (auto _ : state) {
    std::fill(out.begin(), out.end(), 0.0f);
    for (size_t j = 0; j < out.size(); ++j) out[j] += source[j] * 0.5f;
    benchmark::DoNotOptimize(out.data());
  }
  ReportRealTime(state);
}
BENCHMARK(BM_MidiBaselinePlainLoop);

}  // namespace
