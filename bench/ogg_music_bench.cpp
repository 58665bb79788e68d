// The open of a long Ogg Vorbis or Opus music, and the seeks of its loop, against
// one read of the whole file from disk in the same run. A music is opened
// with what follows its sound: nothing, 16 MiB of false page captures ("OggS"
// every 16 bytes, every free byte 255), or 16 MiB of zeros and then a copy
// of its last page. Reports "x_one_read", the time of the work over that of
// the one read: the Ogg pages are read forward once, each byte put through
// the checksum once, so the open and a first seek near the end cost at most
// about one read of the file (plus decoding), and a loop's seek back to its
// start costs a page or two, whatever the bytes around the sound hold.
// A packed music decoded as it is read opens to be played without a look at
// its end, or a scan of its frames for an MP3 without an info frame; one
// whose info frame counts frames is scanned all the same, to learn whether
// it holds them (BM_PackedMusicOpen).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "builder/sound_writer.h"
#include "music_files.h"
#include "mp3_file_writer.h"
#include "opus_file_writer.h"
#include "platform/files/file_stream.h"
#include "platform/sound/decoder.h"
#include "temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

enum Codec { kVorbis, kOpus, kMp3, kMp3WithoutInfoFrame };

// Ten minutes, looped from its first second on (an MP3 has no loop tags).
const std::vector<uint8_t>& Music(Codec codec) {
  static const std::vector<uint8_t> vorbis = [] {
    ToneSpec tone;
    tone.seconds = 600;
    tone.amplitude = 0.3;
    return WriteOggVorbis(SynthTone(tone, 44100), 44100, OggLoop{44100, 44100 * 500});
  }();
  static const std::vector<uint8_t> opus = [] {
    testing_support::OpusPlan plan;
    plan.packets = 600 * 50;
    plan.packetsPerPage = 10;
    plan.comments = {"LOOPSTART=48000", "LOOPLENGTH=" + std::to_string(48000 * 500)};
    return testing_support::MakeOpusFile(plan);
  }();
  if (codec == kOpus) return opus;
  if (codec == kMp3 || codec == kMp3WithoutInfoFrame) {
    static const std::vector<uint8_t> mp3 = [] {
      ToneSpec tone;
      tone.seconds = 600;
      tone.amplitude = 0.3;
      return testing_support::EncodeMp3(SynthTone(tone, 44100), 44100, 1);
    }();
    static const std::vector<uint8_t> bare = testing_support::WithoutInfoFrame(mp3);
    return codec == kMp3 ? mp3 : bare;
  }
  return vorbis;
}

enum Tail { kNothing, kFalseCaptures, kPageAfterZeros };

std::vector<uint8_t> MusicWith(Codec codec, Tail tail) {
  const std::vector<uint8_t>& music = Music(codec);
  std::vector<uint8_t> bytes = music;
  const size_t room = size_t{16} << 20;
  if (tail == kFalseCaptures) {
    const uint8_t line[16] = {'O', 'g', 'g', 'S', 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    while (bytes.size() < music.size() + room) bytes.insert(bytes.end(), std::begin(line), std::end(line));
  } else if (tail == kPageAfterZeros) {
    size_t last = 0;
    for (size_t at = 0; at + 4 <= music.size(); ++at)
      if (std::memcmp(music.data() + at, "OggS", 4) == 0) last = at;
    bytes.resize(bytes.size() + room, 0);
    bytes.insert(bytes.end(), music.begin() + static_cast<std::ptrdiff_t>(last), music.end());
  }
  return bytes;
}

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double OneReadSeconds(const platform::SoundFile& file) {
  const auto start = Clock::now();
  std::vector<uint8_t> piece(64 * 1024);
  for (int64_t at = 0; at < file->Size(); at += static_cast<int64_t>(piece.size()))
    if (file->ReadAt(at, piece.data(), static_cast<int64_t>(piece.size())) < 0) throw std::runtime_error("read");
  benchmark::DoNotOptimize(piece.data());
  return Seconds(start);
}

// Args: what follows the sound; the codec (0 Vorbis, 1 Opus).
void BM_OggMusicOpenAndLoop(benchmark::State& state) {
  const testing_support::TempFolder folder;
  const platform::SoundFile file =
      bench_support::LooseMusicFile(MusicWith(static_cast<Codec>(state.range(1)), static_cast<Tail>(state.range(0))), folder.path());
  double open = 0, nearEnd = 0, loop = 0, oneRead = 0;
  for (auto _ : state) {
    oneRead += OneReadSeconds(file);
    auto start = Clock::now();
    std::string error;
    const auto decoder = platform::OpenDecoder(file, error);
    if (!decoder) throw std::runtime_error(error);
    open += Seconds(start);
    std::vector<float> stereo(2 * 1024);
    start = Clock::now();
    if (!decoder->Seek(decoder->Info().frames - 1024) || decoder->Read(stereo.data(), 1024) <= 0)
      throw std::runtime_error("the seek near the end failed");
    nearEnd += Seconds(start);
    start = Clock::now();
    if (!decoder->Seek(decoder->Info().tags.start) || decoder->Read(stereo.data(), 1024) <= 0)
      throw std::runtime_error("the loop's seek failed");
    loop += Seconds(start);
  }
  state.counters["open_x_one_read"] = open / oneRead;
  state.counters["seek_near_end_x_one_read"] = nearEnd / oneRead;
  state.counters["loop_seek_x_one_read"] = loop / oneRead;
  state.counters["MiB"] = static_cast<double>(file->Size()) / (1 << 20);
}
BENCHMARK(BM_OggMusicOpenAndLoop)
    ->ArgNames({"tail", "codec"})
    ->ArgsProduct({{kNothing, kFalseCaptures, kPageAfterZeros}, {kVorbis, kOpus}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A music packed compressed and too long to hold, with 64 MiB of zeros
// after its last page, decoded as it is read: a fresh decode for each open.
// Reports the open to play it ("as_played": its first pages or frames) and
// the open that finds its length ("at_open": a look at its end, or the
// scan of an MP3's frames, which decodes it whole; an MP3 whose info frame
// counts frames is scanned at either open) against one decode of the whole
// file in the same run.
void BM_PackedMusicOpen(benchmark::State& state) {
  const testing_support::TempFolder folder;
  std::vector<uint8_t> contents = Music(static_cast<Codec>(state.range(0)));
  contents.resize(contents.size() + (size_t{64} << 20), 0);
  const bench_support::PackedMusic packed(contents, folder.path());
  double asPlayed = 0, atOpen = 0, oneDecode = 0;
  for (auto _ : state) {
    oneDecode += OneReadSeconds(packed.Open());
    for (const auto when : {platform::SoundLength::AsPlayed, platform::SoundLength::AtOpen}) {
      const platform::SoundFile file = packed.Open();
      const auto start = Clock::now();
      std::string error;
      const auto decoder = platform::OpenDecoder(file, error, when);
      if (!decoder) throw std::runtime_error(error);
      (when == platform::SoundLength::AsPlayed ? asPlayed : atOpen) += Seconds(start);
    }
  }
  state.counters["as_played_x_one_decode"] = asPlayed / oneDecode;
  state.counters["at_open_x_one_decode"] = atOpen / oneDecode;
  state.counters["MiB"] = static_cast<double>(contents.size()) / (1 << 20);
}
BENCHMARK(BM_PackedMusicOpen)
    ->ArgName("codec")
    ->Arg(kVorbis)
    ->Arg(kOpus)
    ->Arg(kMp3)
    ->Arg(kMp3WithoutInfoFrame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
