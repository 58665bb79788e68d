// Real Ogg Vorbis and Opus files, made at test time by sox, oggenc and
// opusenc, must decode to the samples, length, loop points and seeks they
// have always given: each file's digest is compared with the one recorded
// when the files were first played. The files cover 1 to 8 channels, many
// rates and qualities, chained files (several streams one after another),
// files cut short, files with a tail of zeros or of false pages, tiny files
// and loop tags.
//
// The encoders are run with fixed serial numbers, so the files they make
// are the same on every run of the same encoder versions (vorbis-tools 1.4.2
// and opus-tools 0.2 with libopus 1.3.1 when the digests were recorded); a
// different encoder version can make different bytes and so different
// digests. VIZU_OGG_CORPUS_PRINT=1 prints the digests of this build instead
// of comparing them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files/file_stream.h"
#include "platform/sound/decoder.h"
#include "temp_folder.h"

namespace platform {
namespace {

bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// What a file is made of: a signal sox makes, and how it is encoded.
struct Piece {
  int channels;
  int rate;
  double seconds;
  const char* encoder;  // "oggenc ..." or "opusenc ..." options (input and output added)
};

// How the encoded pieces are put together into the file under test.
enum class Shape { Whole, Cut, ZeroTail, FalsePageTail };

struct CorpusFile {
  const char* name;
  std::vector<Piece> pieces;  // several make a chained file
  Shape shape = Shape::Whole;
  uint64_t digest = 0;
};

const char* kLoopTagsVorbis = "oggenc -Q -q 3 -c LOOPSTART=4410 -c LOOPLENGTH=22050";
const char* kLoopTagsOpus = "opusenc --quiet --comment LOOPSTART=9600 --comment LOOPLENGTH=24000";

// clang-format off
const std::vector<CorpusFile> kCorpus = {
    {"vorbis_mono_44k_q4", {{1, 44100, 1.3, "oggenc -Q -q 4"}}, Shape::Whole, 0xabd534b0e48e946full},
    {"vorbis_stereo_22k_q0", {{2, 22050, 2.0, "oggenc -Q -q 0"}}, Shape::Whole, 0x880bc862558c9864ull},
    {"vorbis_stereo_48k_q9", {{2, 48000, 1.1, "oggenc -Q -q 9"}}, Shape::Whole, 0x3f9ecc91e79a8fb9ull},
    {"vorbis_3ch_11k_qlow", {{3, 11025, 1.5, "oggenc -Q -q -1"}}, Shape::Whole, 0xf905be8e88b0e464ull},
    {"vorbis_6ch_48k_q3", {{6, 48000, 0.7, "oggenc -Q -q 3"}}, Shape::Whole, 0x779349b09e033624ull},
    {"vorbis_8ch_32k_q5", {{8, 32000, 0.6, "oggenc -Q -q 5"}}, Shape::Whole, 0xf7b81271ab6d1b99ull},
    {"vorbis_8k_tiny", {{1, 8000, 0.01, "oggenc -Q -q 2"}}, Shape::Whole, 0xa09335bc4d9ebcc1ull},
    {"vorbis_loop_tags", {{2, 44100, 1.0, kLoopTagsVorbis}}, Shape::Whole, 0xf16112a76cca5d4full},
    {"vorbis_chained", {{2, 44100, 0.8, kLoopTagsVorbis}, {1, 22050, 0.5, "oggenc -Q -q 1"},
                        {2, 44100, 0.3, "oggenc -Q -q 6"}}, Shape::Whole, 0xff4a75b6c0b5f82aull},
    {"vorbis_chained_tiny_first", {{1, 44100, 0.005, "oggenc -Q -q 4"}, {2, 44100, 0.6, "oggenc -Q -q 4"}},
     Shape::Whole, 0x27e056e99717360dull},
    {"vorbis_cut", {{2, 44100, 2.0, "oggenc -Q -q 5"}}, Shape::Cut, 0xebedf2b0d94f1048ull},
    {"vorbis_zero_tail", {{2, 44100, 1.0, "oggenc -Q -q 5"}}, Shape::ZeroTail, 0x70c66c8e76e6e3e0ull},
    {"vorbis_false_page_tail", {{1, 44100, 1.0, kLoopTagsVorbis}}, Shape::FalsePageTail, 0xb6361471bb4cb4f2ull},
    {"vorbis_chained_cut", {{2, 44100, 0.8, "oggenc -Q -q 2"}, {2, 32000, 0.9, "oggenc -Q -q 2"}}, Shape::Cut, 0x4b50dd05929852d0ull},
    {"opus_mono_48k", {{1, 48000, 1.3, "opusenc --quiet"}}, Shape::Whole, 0xf2694fca074dbd4aull},
    {"opus_stereo_44k_32k", {{2, 44100, 1.2, "opusenc --quiet --bitrate 32"}}, Shape::Whole, 0x675f27c956714f0dull},
    {"opus_stereo_16k_low", {{2, 16000, 1.0, "opusenc --quiet --bitrate 8"}}, Shape::Whole, 0xd6bf0bde4e1ee5edull},
    {"opus_3ch_24k", {{3, 24000, 0.8, "opusenc --quiet"}}, Shape::Whole, 0x8ca300b63446b3e8ull},
    {"opus_6ch_48k", {{6, 48000, 0.7, "opusenc --quiet --bitrate 192"}}, Shape::Whole, 0xfe2af7012c0deb27ull},
    {"opus_8ch_48k", {{8, 48000, 0.5, "opusenc --quiet"}}, Shape::Whole, 0x60e7e3c01dfecbf0ull},
    {"opus_tiny", {{1, 48000, 0.004, "opusenc --quiet"}}, Shape::Whole, 0xd03d8d51c5b479e9ull},
    {"opus_loop_tags", {{2, 48000, 1.0, kLoopTagsOpus}}, Shape::Whole, 0x328b24fb6853048cull},
    {"opus_chained", {{2, 48000, 0.7, kLoopTagsOpus}, {1, 22050, 0.4, "opusenc --quiet"},
                      {6, 48000, 0.3, "opusenc --quiet"}}, Shape::Whole, 0xb7c70c60c165a061ull},
    {"opus_cut", {{2, 48000, 2.0, "opusenc --quiet"}}, Shape::Cut, 0x852e55deafa97b1cull},
    {"opus_zero_tail", {{2, 48000, 1.0, "opusenc --quiet"}}, Shape::ZeroTail, 0x933a3e359523fc07ull},
    {"opus_false_page_tail", {{1, 48000, 1.0, kLoopTagsOpus}}, Shape::FalsePageTail, 0x7c6cb6c69bf67f92ull},
};
// clang-format on

// Makes the file under test in `dir`; empty bytes when a tool failed.
std::vector<uint8_t> MakeCorpusFile(const CorpusFile& file, const std::string& dir) {
  std::vector<uint8_t> bytes;
  int serial = 1000;
  for (size_t i = 0; i < file.pieces.size(); ++i) {
    const Piece& piece = file.pieces[i];
    const std::string wav = dir + file.name + std::to_string(i) + ".wav";
    const std::string out = dir + file.name + std::to_string(i) + ".ogg";
    char synth[160];
    std::snprintf(synth, sizeof synth, " synth %.3f sine %d-%d square %d vol 0.4", piece.seconds, 200 + 37 * piece.channels,
                  4000 + 100 * static_cast<int>(i), 330 + 11 * static_cast<int>(i));
    if (!Run("sox -R -n -r " + std::to_string(piece.rate) + " -b 16 -c " + std::to_string(piece.channels) + " " +
             wav + synth))
      return {};
    const bool vorbis = std::strncmp(piece.encoder, "oggenc", 6) == 0;
    const std::string serialOption = (vorbis ? " -s " : " --serial ") + std::to_string(serial++);
    const std::string command = vorbis ? std::string(piece.encoder) + serialOption + " -o " + out + " " + wav
                                       : std::string(piece.encoder) + serialOption + " " + wav + " " + out;
    if (!Run(command)) return {};
    const std::vector<uint8_t> encoded = ReadBytes(out);
    if (encoded.empty()) return {};
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  }
  switch (file.shape) {
    case Shape::Whole: break;
    case Shape::Cut: bytes.resize(bytes.size() * 3 / 5); break;
    case Shape::ZeroTail: bytes.resize(bytes.size() + 300 * 1024, 0); break;
    case Shape::FalsePageTail:
      // "OggS" every 16 bytes, every other byte 255: page captures that fail.
      for (int i = 0; i < 40 * 1024; ++i) {
        const uint8_t line[16] = {'O', 'g', 'g', 'S', 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
        bytes.insert(bytes.end(), std::begin(line), std::end(line));
      }
      break;
  }
  return bytes;
}

struct Digest {
  uint64_t hash = 0xcbf29ce484222325ull;
  void Add(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * 0x100000001b3ull;
  }
  void Add(int64_t value) { Add(&value, sizeof value); }
};

// Reads up to `frames` frames into the digest; the frames read.
int64_t AddFrames(Decoder& decoder, Digest& digest, int64_t frames) {
  std::vector<float> stereo(2 * 4096);
  int64_t total = 0;
  while (total < frames) {
    const int got = decoder.Read(stereo.data(), static_cast<int>(std::min<int64_t>(4096, frames - total)));
    if (got <= 0) break;
    digest.Add(stereo.data(), sizeof(float) * 2 * static_cast<size_t>(got));
    total += got;
  }
  return total;
}

// What a player hears of the file: its format, length and loop points, all
// its samples, the samples after a seek near its end and after a seek to its
// loop's start.
uint64_t DigestOf(SoundFile file) {
  Digest digest;
  std::string error;
  std::unique_ptr<Decoder> decoder = OpenDecoder(file, error);
  if (!decoder) {
    if (std::getenv("VIZU_OGG_CORPUS_PRINT") != nullptr) std::printf("refused: %s\n", error.c_str());
    digest.Add(error.data(), error.size());
    return digest.hash;
  }
  const DecoderInfo& info = decoder->Info();
  for (int64_t value : {int64_t{info.rate}, int64_t{info.channels}, info.frames, info.tags.start, info.tags.length})
    digest.Add(value);
  digest.Add(AddFrames(*decoder, digest, INT64_MAX));
  const int64_t nearEnd = std::max<int64_t>(0, info.frames - 1500);
  digest.Add(decoder->Seek(nearEnd) ? 1 : 0);
  digest.Add(AddFrames(*decoder, digest, 1000));
  digest.Add(decoder->Seek(info.tags.start) ? 1 : 0);
  digest.Add(AddFrames(*decoder, digest, 700));
  return digest.hash;
}

class OggCorpus : public ::testing::TestWithParam<CorpusFile> {};

TEST_P(OggCorpus, PlaysAsItAlwaysHas) {
  static const testing_support::TempFolder folder;
  const CorpusFile& file = GetParam();
  const std::vector<uint8_t> bytes = MakeCorpusFile(file, folder.path().string() + "/");
  ASSERT_FALSE(bytes.empty()) << "the encoders could not make " << file.name << " (sox, oggenc, opusenc)";
  const std::filesystem::path loose = folder.Write(std::string(file.name) + ".test", std::string(bytes.begin(), bytes.end()));
  std::string error;
  std::unique_ptr<FileStream> onDisk = FileStream::OpenOnDisk(loose, error);
  ASSERT_NE(onDisk, nullptr) << error;
  const uint64_t fromDisk = DigestOf(std::move(onDisk));
  const uint64_t inMemory = DigestOf(FileStream::FromMemory(bytes));
  if (std::getenv("VIZU_OGG_CORPUS_PRINT") != nullptr) {
    std::printf("%s 0x%016" PRIx64 "ull\n", file.name, fromDisk);
    return;
  }
  EXPECT_EQ(fromDisk, file.digest) << file.name << ": 0x" << std::hex << fromDisk;
  EXPECT_EQ(inMemory, fromDisk) << file.name << ": a file in memory plays as the same file on disk";
}

INSTANTIATE_TEST_SUITE_P(RealFiles, OggCorpus, ::testing::ValuesIn(kCorpus),
                         [](const ::testing::TestParamInfo<CorpusFile>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
