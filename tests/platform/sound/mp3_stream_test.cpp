// MP3 files made at test time by sox, lame and ffmpeg, alone, joined one
// after another, cut short and with info frames that miscount, decoded by
// the sound decoder, loose (its length found at the open) and packed
// (decoded as it is read, opened to be played), against libmpg123 run
// here: each plays as the library plays the scanned stream, while its
// format stays the same, and ends where its format changes; packed as
// loose.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "decoded_as_read.h"
#include "mp3_reference.h"
#include "platform/files/file_stream.h"
#include "platform/sound/decoder.h"
#include "temp_folder.h"

namespace platform {
namespace {

using testing::DecodedAsReadFile;
using testing::Mp3Reference;
using testing::Mp3Trimming;

// A sound of sox's, encoded by lame or ffmpeg.
struct Encoded {
  int rate;
  int channels;
  double seconds;
  int hz;
  const char* options;  // lame's, or ffmpeg's where they name its encoder
};

const std::map<std::string, Encoded> kFiles = {
    {"stereo", {44100, 2, 1.5, 440, "--quiet"}},
    {"otherStereo", {44100, 2, 1.2, 660, "--quiet"}},
    {"mono", {44100, 1, 0.9, 550, "--quiet -m m"}},
    {"mpeg2Stereo", {22050, 2, 1.1, 330, "--quiet -b 64"}},
    {"mpeg2Mono", {22050, 1, 1.0, 300, "--quiet -b 64"}},
    {"stereo48", {48000, 2, 0.8, 520, "--quiet"}},
    {"id3v1", {44100, 2, 0.7, 770, "--quiet --id3v1-only --tt title"}},
    {"id3v2", {44100, 2, 0.7, 880, "--quiet --id3v2-only --tt title --pad-id3v2-size 3000"}},
    // ffmpeg puts an ID3v2 tag before its info frame.
    {"ffmpegStereo", {44100, 2, 1.3, 500, "-c:a libmp3lame -b:a 160k"}},
    {"ffmpegOtherStereo", {44100, 2, 0.8, 700, "-c:a libmp3lame -q:a 4"}},
    {"ffmpegMono22050", {22050, 1, 0.9, 450, "-c:a libmp3lame -b:a 48k"}},
    {"ffmpegMono48", {48000, 1, 0.6, 610, "-c:a libmp3lame -b:a 96k"}},
};

// The file's bytes, made once per program; empty when a tool failed.
const std::vector<uint8_t>& Made(const std::string& name) {
  static const testing_support::TempFolder folder;
  static std::map<std::string, std::vector<uint8_t>> made;
  auto found = made.find(name);
  if (found != made.end()) return found->second;
  const Encoded& file = kFiles.at(name);
  const std::string stem = (folder.path() / name).string();
  const std::string sox = "sox -R -n -r " + std::to_string(file.rate) + " -c " + std::to_string(file.channels) +
                          " -b 16 " + stem + ".wav synth " + std::to_string(file.seconds) + " sine " +
                          std::to_string(file.hz) + "-" + std::to_string(file.hz * 4) + " vol 0.5";
  const bool byFfmpeg = std::strstr(file.options, "libmp3lame") != nullptr;
  const std::string encode = byFfmpeg ? "ffmpeg -v error -nostdin -y -i " + stem + ".wav " + file.options + " " + stem + ".mp3"
                                      : std::string("lame ") + file.options + " " + stem + ".wav " + stem + ".mp3";
  std::vector<uint8_t> bytes;
  if (std::system((sox + " >/dev/null 2>&1 && " + encode + " >/dev/null 2>&1").c_str()) == 0) {
    std::ifstream in(stem + ".mp3", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  return made[name] = bytes;
}

std::vector<uint8_t> Joined(const std::vector<std::vector<uint8_t>>& parts) {
  std::vector<uint8_t> bytes;
  for (const auto& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
  return bytes;
}

// The bytes with the encoder's extension of lame's info frame (after the
// header's counts, seek table and quality) blanked: an info frame of
// another encoder.
std::vector<uint8_t> WithoutEncoderExtension(std::vector<uint8_t> bytes) {
  const size_t at = 4 + 32 + 8 + 4 + 4 + 100 + 4;
  EXPECT_EQ(std::memcmp(bytes.data() + at, "LAME", 4), 0);
  std::fill(bytes.begin() + at, bytes.begin() + at + 36, 0);
  return bytes;
}

std::vector<float> ReadAll(Decoder& decoder) {
  std::vector<float> all;
  std::vector<float> chunk(2 * 1000);
  for (int got; (got = decoder.Read(chunk.data(), 1000)) > 0;) all.insert(all.end(), chunk.begin(), chunk.begin() + 2 * got);
  return all;
}

// The library's own trimming rounds an MPEG-2 or 2.5 stream's frames apart
// from its untrimmed decoding in their last bit; a frame heard one place
// off differs by far more.
constexpr float kLibraryRounding = 1e-6f;

// How a packed file decoded as it is read opens to be played: scanned
// where its info frame counts frames (whether the stream holds them decides
// what is trimmed), else unscanned.
enum class PackedOpen { Unscanned, Scanned };

// Plays the bytes loose and packed: the loose open's length is that of
// `expected`, its frames those of `expected` up to the library's rounding,
// and the packed one's exactly the loose one's. Opened again, loose and
// packed, with what the loose open's scan learned, the file is not scanned
// again and plays exactly as it did.
void ExpectPlays(const std::vector<uint8_t>& bytes, const std::vector<float>& expected,
                 PackedOpen packedOpen = PackedOpen::Scanned) {
  ASSERT_FALSE(expected.empty());
  std::string error;
  LearnedAtOpen learned;
  auto loose = OpenDecoder(FileStream::FromMemory(bytes), error, SoundLength::AtOpen, &learned);
  ASSERT_TRUE(loose) << error;
  ASSERT_TRUE(learned.mp3Scan) << "the scan was not handed back";
  EXPECT_EQ(loose->Info().frames, static_cast<int64_t>(expected.size() / 2));
  const std::vector<float> all = ReadAll(*loose);
  ASSERT_EQ(all.size(), expected.size()) << "loose";
  float furthestApart = 0.0f;
  for (size_t i = 0; i < all.size(); ++i) furthestApart = std::max(furthestApart, std::abs(all[i] - expected[i]));
  EXPECT_LE(furthestApart, kLibraryRounding);
  auto packed = OpenDecoder(DecodedAsReadFile(bytes), error, SoundLength::AsPlayed);
  ASSERT_TRUE(packed) << error;
  EXPECT_EQ(packed->Info().lengthKnown, packedOpen == PackedOpen::Scanned);
  EXPECT_TRUE(ReadAll(*packed) == all) << "packed";
  const int64_t scans = WholeFileScans();
  auto looseAgain = OpenDecoder(FileStream::FromMemory(bytes), error, SoundLength::AtOpen, &learned);
  auto packedAgain = OpenDecoder(DecodedAsReadFile(bytes), error, SoundLength::AsPlayed, &learned);
  ASSERT_TRUE(looseAgain && packedAgain) << error;
  EXPECT_EQ(WholeFileScans(), scans) << "scanned again";
  EXPECT_EQ(looseAgain->Info().frames, loose->Info().frames);
  EXPECT_TRUE(ReadAll(*looseAgain) == all) << "loose, opened again";
  EXPECT_EQ(packedAgain->Info().lengthKnown, packedOpen == PackedOpen::Scanned);
  EXPECT_TRUE(ReadAll(*packedAgain) == all) << "packed, opened again";
}

// --- A file alone ------------------------------------------------------------

TEST(Mp3Stream, AFileAlonePlaysAsTheLibrarysOwnTrimmingGivesIt) {
  for (const auto& [name, file] : kFiles) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t>& bytes = Made(name);
    ASSERT_FALSE(bytes.empty()) << "sox or lame could not make it";
    ExpectPlays(bytes, Mp3Reference(bytes, Mp3Trimming::ByTheLibrary));
  }
  SCOPED_TRACE("an info frame without the encoder's extension");
  const std::vector<uint8_t> bytes = WithoutEncoderExtension(Made("stereo"));
  ExpectPlays(bytes, Mp3Reference(bytes, Mp3Trimming::ByTheLibrary));
}

// --- Streams of files joined, and counts that do not fit ---------------------

// Where the info frame's tag ("Info" or "Xing") is in an encoder's file:
// after its ID3v2 tag (ffmpeg's), the first frame's header and side
// information.
size_t InfoTagAt(const std::vector<uint8_t>& bytes) {
  size_t at = 0;
  if (bytes.size() > 10 && std::memcmp(bytes.data(), "ID3", 3) == 0)
    at = 10 + (size_t{bytes[6]} << 21 | size_t{bytes[7]} << 14 | size_t{bytes[8]} << 7 | bytes[9]);
  const bool mpeg1 = ((bytes[at + 1] >> 3) & 3) == 3;
  const bool mono = (bytes[at + 3] >> 6) == 3;
  at += 4 + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
  EXPECT_TRUE(std::memcmp(bytes.data() + at, "Info", 4) == 0 || std::memcmp(bytes.data() + at, "Xing", 4) == 0);
  return at;
}

uint32_t BigEndian32At(const std::vector<uint8_t>& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = value << 8 | bytes[at + i];
  return value;
}

// The bytes with the info frame's counts of frames and bytes changed by
// `frames` and `bytes` (the header's flags say it holds both, before its
// seek table).
std::vector<uint8_t> CountsChanged(std::vector<uint8_t> bytes, int64_t frames, int byteCount) {
  const size_t tag = InfoTagAt(bytes);
  EXPECT_EQ(BigEndian32At(bytes, tag + 4) & 3, 3u);
  for (const auto& [at, change] : {std::pair{tag + 8, frames}, std::pair{tag + 12, int64_t{byteCount}}}) {
    const uint32_t count = BigEndian32At(bytes, at) + static_cast<uint32_t>(change);
    for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(count >> (24 - 8 * i));
  }
  return bytes;
}

// The bytes with the info frame counting `frames` frames.
std::vector<uint8_t> FramesCounted(const std::vector<uint8_t>& bytes, uint32_t frames) {
  return CountsChanged(bytes, int64_t{frames} - BigEndian32At(bytes, InfoTagAt(bytes) + 8), 0);
}

// The bytes with the padding of the encoder's extension of the info frame
// (after its counts, seek table and quality) set to `padding`, and its delay
// to `delay` unless that is -1.
std::vector<uint8_t> PaddingSet(std::vector<uint8_t> bytes, int padding, int delay = -1) {
  const size_t tag = InfoTagAt(bytes);
  EXPECT_EQ(BigEndian32At(bytes, tag + 4) & 0x0F, 0x0Fu);
  const size_t extension = tag + 8 + 4 + 4 + 100 + 4;
  const size_t at = extension + 21;  // the delay's 12 bits, then the padding's
  if (delay >= 0) {
    bytes[at] = static_cast<uint8_t>(delay >> 4);
    bytes[at + 1] = static_cast<uint8_t>((delay & 0x0F) << 4);
  }
  bytes[at + 1] = static_cast<uint8_t>((bytes[at + 1] & 0xF0) | padding >> 8);
  bytes[at + 2] = static_cast<uint8_t>(padding & 0xFF);
  return bytes;
}

std::vector<uint8_t> FirstPart(const std::vector<uint8_t>& bytes, size_t numerator, size_t denominator) {
  return std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() * numerator / denominator));
}

// A stream that holds the frames its info frame counts has the encoder's
// delay and the padding of the last counted frame trimmed, wherever that
// frame falls, and plays on through what follows; one that holds fewer
// (cut short, or counted long) trims nothing.
TEST(Mp3Stream, PlaysAsTheLibraryPlaysTheScannedStreamWhileItsFormatStays) {
  for (const char* name : {"stereo", "otherStereo", "mono", "mpeg2Mono", "ffmpegStereo", "ffmpegOtherStereo"})
    ASSERT_FALSE(Made(name).empty()) << name;
  const std::vector<uint8_t>& stereo = Made("stereo");
  const std::vector<uint8_t>& ffmpeg = Made("ffmpegStereo");
  // A padding shorter than the decoder's delay cuts nothing where the
  // counted frames end: the frames past them are heard once.
  const std::vector<uint8_t> shortPadding = PaddingSet(stereo, 100);
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    PackedOpen packed;
  } cases[] = {
      {"two lame files of one format", Joined({stereo, Made("otherStereo")}), PackedOpen::Scanned},
      {"one lame file twice", Joined({stereo, stereo}), PackedOpen::Scanned},
      {"two ffmpeg files of one format", Joined({ffmpeg, Made("ffmpegOtherStereo")}), PackedOpen::Scanned},
      {"one ffmpeg file three times", Joined({ffmpeg, ffmpeg, ffmpeg}), PackedOpen::Scanned},
      {"a lame file, then an ffmpeg one", Joined({stereo, ffmpeg}), PackedOpen::Scanned},
      {"a count 10 frames short", CountsChanged(stereo, -10, 0), PackedOpen::Scanned},
      {"a count of two frames", FramesCounted(stereo, 2), PackedOpen::Scanned},
      {"no frames counted", FramesCounted(stereo, 0), PackedOpen::Unscanned},
      {"counts of frames and bytes too long", CountsChanged(stereo, 10, 4000), PackedOpen::Scanned},
      {"a padding shorter than the decoder's delay", shortPadding, PackedOpen::Scanned},
      {"a padding shorter than the decoder's delay, then another file", Joined({shortPadding, Made("otherStereo")}),
       PackedOpen::Scanned},
      {"a padding shorter than the decoder's delay, a count 10 frames short", CountsChanged(shortPadding, -10, 0),
       PackedOpen::Scanned},
      {"cut 20 % short", FirstPart(stereo, 4, 5), PackedOpen::Scanned},
      {"cut in half, then another file", Joined({FirstPart(stereo, 1, 2), Made("otherStereo")}), PackedOpen::Scanned},
      {"an ffmpeg file cut 20 % short", FirstPart(ffmpeg, 4, 5), PackedOpen::Scanned},
      // The stream ends where the format changes, trimmed as the file alone.
      {"22.05 kHz mono, then 44.1 kHz stereo", Joined({Made("mpeg2Mono"), stereo}), PackedOpen::Scanned},
      {"stereo, then mono", Joined({stereo, Made("mono")}), PackedOpen::Scanned},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<float> expected = Mp3Reference(c.bytes, Mp3Trimming::ByTheLibrary);
    // The library plays on in the new format; the decoder ends where it changes.
    if (std::strstr(c.what, "then mono") != nullptr || std::strstr(c.what, "22.05") != nullptr)
      expected = Mp3Reference(std::strstr(c.what, "22.05") != nullptr ? Made("mpeg2Mono") : stereo, Mp3Trimming::ByTheLibrary);
    ExpectPlays(c.bytes, expected, c.packed);
  }
}

// Counts of frames that do not fit the stream, in files of every layout
// (lame's and ffmpeg's, mono and stereo, 22.05 to 48 kHz): a count too
// long, its count of bytes right, trims nothing; a count of one frame,
// which the encoder's delay and padding overrun, has the library start
// past the counted frame, at the start of the frame it lands in; none, or
// the largest, trims nothing. Packed, each plays as loose.
TEST(Mp3Stream, CountsOfFramesThatDoNotFitPlayAsTheLibraryPlaysThemPackedAsLoose) {
  const struct {
    const char* what;
    std::vector<uint8_t> (*edit)(const std::vector<uint8_t>&);
    PackedOpen packed;
  } edits[] = {
      {"a count 10 frames too long", [](const std::vector<uint8_t>& b) { return CountsChanged(b, 10, 0); },
       PackedOpen::Scanned},
      {"a count of one frame", [](const std::vector<uint8_t>& b) { return FramesCounted(b, 1); }, PackedOpen::Scanned},
      // Of 576 samples, the start past the counted frame and before the cut.
      {"a count of one frame, a delay of 100 and no padding",
       [](const std::vector<uint8_t>& b) { return PaddingSet(FramesCounted(b, 1), 0, 100); }, PackedOpen::Scanned},
      {"no frames counted", [](const std::vector<uint8_t>& b) { return FramesCounted(b, 0); }, PackedOpen::Unscanned},
      {"the largest count", [](const std::vector<uint8_t>& b) { return FramesCounted(b, UINT32_MAX); },
       PackedOpen::Scanned},
  };
  for (const auto& [name, file] : kFiles) {
    if (std::strstr(name.c_str(), "id3") != nullptr) continue;  // the stereo file's, tagged
    SCOPED_TRACE(name);
    ASSERT_FALSE(Made(name).empty()) << "sox, lame or ffmpeg could not make it";
    for (const auto& edit : edits) {
      SCOPED_TRACE(edit.what);
      const std::vector<uint8_t> bytes = edit.edit(Made(name));
      ExpectPlays(bytes, Mp3Reference(bytes, Mp3Trimming::ByTheLibrary), edit.packed);
    }
  }
}

// Before, at and past the padding cut where the counted frames end, a seek
// lands where the play reaches, loose and packed; past the end it is
// refused.
TEST(Mp3Stream, SeeksAroundTheCutAtTheCountedEndLandWhereThePlayReaches) {
  ASSERT_FALSE(Made("stereo").empty() || Made("otherStereo").empty());
  const int64_t firstAlone = static_cast<int64_t>(Mp3Reference(Made("stereo"), Mp3Trimming::ByTheLibrary).size() / 2);
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    int64_t cutAt;  // the play's frame where the padding cut is
  } cases[] = {
      {"two files", Joined({Made("stereo"), Made("otherStereo")}), firstAlone},
      {"a count 10 frames short", CountsChanged(Made("stereo"), -10, 0), firstAlone - 10 * 1152},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    auto reference = OpenDecoder(FileStream::FromMemory(c.bytes), error);
    ASSERT_TRUE(reference) << error;
    const std::vector<float> all = ReadAll(*reference);
    const int64_t length = reference->Info().frames;
    ASSERT_EQ(static_cast<int64_t>(all.size() / 2), length);
    LearnedAtOpen learned;
    auto loose = OpenDecoder(FileStream::FromMemory(c.bytes), error, SoundLength::AtOpen, &learned);
    auto packed = OpenDecoder(DecodedAsReadFile(c.bytes), error, SoundLength::AsPlayed);
    // Opened with what the first open's scan learned: its seeks go by the
    // places of the frames the scan found.
    auto again = OpenDecoder(DecodedAsReadFile(c.bytes), error, SoundLength::AsPlayed, &learned);
    ASSERT_TRUE(loose && packed && again) << error;
    for (Decoder* decoder : {loose.get(), packed.get(), again.get()}) {
      SCOPED_TRACE(decoder == loose.get() ? "loose" : decoder == packed.get() ? "packed" : "opened again");
      for (const int64_t frame : {length - 700, c.cutAt - 1, c.cutAt, c.cutAt + 1, int64_t{100}}) {
        SCOPED_TRACE(frame);
        ASSERT_TRUE(decoder->Seek(frame));
        std::vector<float> out(2 * 500);
        const int got = decoder->Read(out.data(), 500);
        ASSERT_EQ(got, static_cast<int>(std::min<int64_t>(500, length - frame)));
        // A seek's frames may differ from the play's in their last bits (see length_as_played_test.cpp).
        for (int i = 0; i < 2 * got; ++i) ASSERT_NEAR(out[i], all[2 * frame + i], 1e-6f) << i;
      }
    }
    EXPECT_FALSE(loose->Seek(length + 1));
    EXPECT_FALSE(packed->Seek(length + 1));
  }
}

}  // namespace
}  // namespace platform
