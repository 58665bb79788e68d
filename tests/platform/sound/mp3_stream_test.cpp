// MP3 files made at test time by sox and lame, alone and joined one after
// another, decoded by the sound decoder, loose (its length found at the
// open) and packed (decoded as it is read, opened to be played), against
// libmpg123 run here: a file alone plays as the library's own trimming
// gives it; a stream plays to its end while its format stays the same, its
// first info frame trimming the encoder's delay at its start, and the
// padding at its end only where the stream ends with the frames it counts.
#include <gtest/gtest.h>

#include <algorithm>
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

// A sound of sox's, encoded by lame.
struct Encoded {
  int rate;
  int channels;
  double seconds;
  int hz;
  const char* lame;  // lame's options
};

const std::map<std::string, Encoded> kFiles = {
    {"stereo", {44100, 2, 1.5, 440, "--quiet"}},
    {"otherStereo", {44100, 2, 1.2, 660, "--quiet"}},
    {"mono", {44100, 1, 0.9, 550, "--quiet -m m"}},
    {"mpeg2Stereo", {22050, 2, 1.1, 330, "--quiet -b 64"}},
    {"mpeg2Mono", {22050, 1, 1.0, 300, "--quiet -b 64"}},
    {"id3v1", {44100, 2, 0.7, 770, "--quiet --id3v1-only --tt title"}},
    {"id3v2", {44100, 2, 0.7, 880, "--quiet --id3v2-only --tt title --pad-id3v2-size 3000"}},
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
  const std::string lame = std::string("lame ") + file.lame + " " + stem + ".wav " + stem + ".mp3";
  std::vector<uint8_t> bytes;
  if (std::system((sox + " >/dev/null 2>&1 && " + lame + " >/dev/null 2>&1").c_str()) == 0) {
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

// The bytes with the info frame's count of frames (lame's: after the header
// and 32 bytes of MPEG-1 stereo side information) changed by `change`.
std::vector<uint8_t> CountChanged(std::vector<uint8_t> bytes, int change) {
  const size_t at = 4 + 32 + 8;
  EXPECT_EQ(std::memcmp(bytes.data() + 4 + 32, "Info", 4), 0);
  uint32_t count = 0;
  for (size_t i = 0; i < 4; ++i) count = count << 8 | bytes[at + i];
  count += change;
  for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(count >> (24 - 8 * i));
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

// Where the library's own trimming of `bytes` starts in its untrimmed frames.
size_t LibraryStartTrim(const std::vector<uint8_t>& bytes) {
  const std::vector<float> trimmed = Mp3Reference(bytes, Mp3Trimming::ByTheLibrary);
  const std::vector<float> untrimmed = Mp3Reference(bytes, Mp3Trimming::None);
  for (size_t at = 0; at + trimmed.size() <= untrimmed.size(); at += 2)
    if (std::equal(trimmed.begin(), trimmed.end(), untrimmed.begin() + static_cast<std::ptrdiff_t>(at))) return at / 2;
  ADD_FAILURE() << "the trimmed frames are not among the untrimmed";
  return 0;
}

// The frames from `start` on of the bytes decoded untrimmed.
std::vector<float> UntrimmedFrom(const std::vector<uint8_t>& bytes, size_t start) {
  const std::vector<float> all = Mp3Reference(bytes, Mp3Trimming::None);
  return std::vector<float>(all.begin() + static_cast<std::ptrdiff_t>(std::min(2 * start, all.size())), all.end());
}

// The library's own trimming rounds an MPEG-2 or 2.5 stream's frames apart
// from its untrimmed decoding in their last bit; a frame heard one place
// off differs by far more.
constexpr float kLibraryRounding = 1e-6f;

// Plays the bytes loose and packed: the loose open's length is that of
// `expected`, its frames those of `expected` up to the library's rounding,
// and the packed one's exactly the loose one's.
void ExpectPlays(const std::vector<uint8_t>& bytes, const std::vector<float>& expected) {
  ASSERT_FALSE(expected.empty());
  std::string error;
  auto loose = OpenDecoder(FileStream::FromMemory(bytes), error);
  ASSERT_TRUE(loose) << error;
  EXPECT_EQ(loose->Info().frames, static_cast<int64_t>(expected.size() / 2));
  const std::vector<float> all = ReadAll(*loose);
  ASSERT_EQ(all.size(), expected.size()) << "loose";
  float furthestApart = 0.0f;
  for (size_t i = 0; i < all.size(); ++i) furthestApart = std::max(furthestApart, std::abs(all[i] - expected[i]));
  EXPECT_LE(furthestApart, kLibraryRounding);
  auto packed = OpenDecoder(DecodedAsReadFile(bytes), error, SoundLength::AsPlayed);
  ASSERT_TRUE(packed) << error;
  EXPECT_FALSE(packed->Info().lengthKnown);
  EXPECT_TRUE(ReadAll(*packed) == all) << "packed";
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

TEST(Mp3Stream, PlaysToItsEndWhileItsFormatStaysAndEndsWhereItChanges) {
  for (const char* name : {"stereo", "otherStereo", "mono", "mpeg2Mono"}) ASSERT_FALSE(Made(name).empty()) << name;
  const std::vector<uint8_t>& stereo = Made("stereo");
  const size_t start = LibraryStartTrim(stereo);
  ASSERT_GT(start, 0u);
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    std::vector<float> expected;
  } cases[] = {
      // The first file's delay is trimmed; the rest plays, untrimmed.
      {"two files of one format", Joined({stereo, Made("otherStereo")}),
       UntrimmedFrom(Joined({stereo, Made("otherStereo")}), start)},
      {"one file twice", Joined({stereo, stereo}), UntrimmedFrom(Joined({stereo, stereo}), start)},
      {"a count 10 frames short", CountChanged(stereo, -10), UntrimmedFrom(stereo, start)},
      // All its bytes, fewer frames than it counts: all of them play.
      {"a count 10 frames long", CountChanged(stereo, 10), UntrimmedFrom(stereo, start)},
      {"cut in half", std::vector<uint8_t>(stereo.begin(), stereo.begin() + stereo.size() / 2),
       UntrimmedFrom(std::vector<uint8_t>(stereo.begin(), stereo.begin() + stereo.size() / 2), start)},
      // The stream ends where the format changes, trimmed as the file alone.
      {"22.05 kHz mono, then 44.1 kHz stereo", Joined({Made("mpeg2Mono"), stereo}),
       Mp3Reference(Made("mpeg2Mono"), Mp3Trimming::ByTheLibrary)},
      {"stereo, then mono", Joined({stereo, Made("mono")}), Mp3Reference(stereo, Mp3Trimming::ByTheLibrary)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectPlays(c.bytes, c.expected);
  }
}

// Past the counted frames a seek lands where the play reaches, loose and
// packed; past the end it is refused, or plays nothing.
TEST(Mp3Stream, SeeksIntoFramesPastTheCountLandWhereThePlayReaches) {
  const std::vector<uint8_t> bytes = Joined({Made("stereo"), Made("otherStereo")});
  ASSERT_FALSE(Made("stereo").empty() || Made("otherStereo").empty());
  std::string error;
  auto reference = OpenDecoder(FileStream::FromMemory(bytes), error);
  ASSERT_TRUE(reference) << error;
  const std::vector<float> all = ReadAll(*reference);
  const int64_t length = reference->Info().frames;
  ASSERT_EQ(static_cast<int64_t>(all.size() / 2), length);
  auto loose = OpenDecoder(FileStream::FromMemory(bytes), error);
  auto packed = OpenDecoder(DecodedAsReadFile(bytes), error, SoundLength::AsPlayed);
  ASSERT_TRUE(loose && packed) << error;
  for (Decoder* decoder : {loose.get(), packed.get()}) {
    SCOPED_TRACE(decoder == loose.get() ? "loose" : "packed");
    for (const int64_t frame : {length - 700, length * 3 / 4, int64_t{100}}) {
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
  packed->Seek(length + 1);
  EXPECT_TRUE(ReadAll(*packed).empty());
}

}  // namespace
}  // namespace platform
