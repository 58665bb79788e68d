// The end of an Ogg Opus file, read whole and after seeks within its last
// 2000 frames, against libopusfile run here, on files opusenc makes with
// 20 ms and 60 ms frames, as written and with a page's granule position
// astray from what its packets hold (as other encoders leave them). The
// length told and every sample of the whole read are the library's. A read
// after a seek ends on the frame the whole read ends on, as a loop needs:
// the library's own reads after such seeks end where its last granule
// position says, a few frames apart from its whole read. Where the file
// agrees with itself, the samples after a seek are the library's after the
// same seek; with a position astray they are those of the file as written.
#include <gtest/gtest.h>
#include <ogg/ogg.h>
#include <opusfile.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "decoded_as_read.h"
#include "ogg_repaging.h"
#include "platform/files/file_stream.h"
#include "platform/sound/decoder.h"
#include "temp_folder.h"

namespace platform {
namespace {

constexpr int64_t kEnd = 2000;  // the frames before the end sought into

// A sound of sox's encoded by opusenc with frames of `milliseconds`; empty
// when a tool failed.
std::vector<uint8_t> Encoded(int milliseconds) {
  static const testing_support::TempFolder folder;
  const std::string stem = (folder.path() / ("end" + std::to_string(milliseconds))).string();
  const std::string command = "sox -R -n -r 48000 -c 2 -b 16 " + stem + ".wav synth 3.217 sine 300-3000 square 330 vol 0.4" +
                              " && opusenc --quiet --framesize " + std::to_string(milliseconds) + " " + stem + ".wav " +
                              stem + ".opus";
  if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) return {};
  std::ifstream in(stem + ".opus", std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The file with `change` added to the granule positions of its pages from
// the `fromEnd`-th last one up to, not including, the `toEnd`-th last one
// (libogg sets their checksums again).
std::vector<uint8_t> GranulesMoved(const std::vector<uint8_t>& bytes, int fromEnd, int toEnd, int64_t change) {
  std::vector<std::vector<uint8_t>> pages;
  testing_support::ForEachOggPage(bytes, [&](ogg_page& page) {
    std::vector<uint8_t> whole(page.header, page.header + page.header_len);
    whole.insert(whole.end(), page.body, page.body + page.body_len);
    pages.push_back(std::move(whole));
  });
  std::vector<uint8_t> out;
  for (size_t i = 0; i < pages.size(); ++i) {
    std::vector<uint8_t>& p = pages[i];
    const size_t back = pages.size() - i;
    if (back <= static_cast<size_t>(fromEnd) && back > static_cast<size_t>(toEnd)) {
      ogg_page moved{p.data(), 27 + p[26], p.data() + 27 + p[26], static_cast<long>(p.size()) - 27 - p[26]};
      EXPECT_GT(ogg_page_granulepos(&moved), 0) << "a page of audio";
      const int64_t granule = ogg_page_granulepos(&moved) + change;
      for (int b = 0; b < 8; ++b) p[6 + b] = static_cast<uint8_t>(static_cast<uint64_t>(granule) >> (8 * b));
      ogg_page_checksum_set(&moved);
    }
    out.insert(out.end(), p.begin(), p.end());
  }
  return out;
}

// What libopusfile tells and reads: the length, and the frames read from
// the open or after a seek to `seek` on a fresh open (-1: none).
struct LibraryRead {
  int64_t told = -1;
  std::vector<float> stereo;
};

LibraryRead ReadByTheLibrary(const std::vector<uint8_t>& bytes, int64_t seek) {
  LibraryRead read;
  int status = 0;
  OggOpusFile* file = op_open_memory(bytes.data(), bytes.size(), &status);
  if (file == nullptr) return read;
  read.told = op_pcm_total(file, -1);
  if (seek < 0 || op_pcm_seek(file, seek) == 0) {
    std::vector<float> chunk(2 * 5760);
    for (int got; (got = op_read_float_stereo(file, chunk.data(), static_cast<int>(chunk.size()))) != 0;) {
      if (got == OP_HOLE) continue;
      if (got < 0) break;
      read.stereo.insert(read.stereo.end(), chunk.begin(), chunk.begin() + 2 * got);
    }
  }
  op_free(file);
  return read;
}

std::vector<float> ReadAll(Decoder& decoder) {
  std::vector<float> all;
  std::vector<float> chunk(2 * 1000);
  for (int got; (got = decoder.Read(chunk.data(), 1000)) > 0;) all.insert(all.end(), chunk.begin(), chunk.begin() + 2 * got);
  return all;
}

// Seek targets within the last kEnd frames of `told`, and about the end of
// the whole read, back and forth as a loop and a jump ask.
std::vector<int64_t> TargetsNearTheEnd(int64_t told, int64_t whole) {
  std::vector<int64_t> targets;
  for (int64_t back = kEnd; back >= 1; back -= 97) targets.push_back(told - back);
  for (const int64_t at : {told - 1, told, whole - 1, whole, whole + 1, told - kEnd + 3, told - 500})
    targets.push_back(at);
  return targets;
}

TEST(OpusEnd, TheWholeReadIsTheLibrarysAndAReadAfterASeekEndsWhereItDoes) {
  for (const int milliseconds : {20, 60}) {
    SCOPED_TRACE(std::to_string(milliseconds) + " ms frames");
    const std::vector<uint8_t> written = Encoded(milliseconds);
    ASSERT_FALSE(written.empty()) << "sox or opusenc could not make it";
    const int64_t packet = 48 * milliseconds;
    const struct {
      const char* what;
      std::vector<uint8_t> bytes;
    } cases[] = {
        {"as written", written},
        {"its last position 10 frames past its packets", GranulesMoved(written, 1, 0, packet + 10)},
        {"the position before the last 10 frames further", GranulesMoved(written, 2, 1, 10)},
        {"the position before the last 10 frames back", GranulesMoved(written, 2, 1, -10)},
        {"the positions of its later pages 10 frames further", GranulesMoved(written, 3, 0, 10)},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      const LibraryRead reference = ReadByTheLibrary(c.bytes, -1);
      ASSERT_GT(reference.told, kEnd);
      const auto whole = static_cast<int64_t>(reference.stereo.size() / 2);
      std::string error;
      auto loose = OpenDecoder(FileStream::FromMemory(c.bytes), error);
      auto packed = OpenDecoder(testing::DecodedAsReadFile(c.bytes), error, SoundLength::AsPlayed);
      ASSERT_TRUE(loose && packed) << error;
      EXPECT_EQ(loose->Info().frames, reference.told);
      EXPECT_TRUE(ReadAll(*loose) == reference.stereo) << "loose";
      EXPECT_TRUE(ReadAll(*packed) == reference.stereo) << "packed";
      for (Decoder* decoder : {loose.get(), packed.get()}) {
        SCOPED_TRACE(decoder == loose.get() ? "loose" : "packed");
        for (const int64_t target : TargetsNearTheEnd(reference.told, whole)) {
          SCOPED_TRACE(target);
          const bool sought = decoder->Seek(target);
          if (decoder == loose.get()) {
            EXPECT_EQ(sought, target < reference.told);
          }
          if (!sought) continue;
          const std::vector<float> after = ReadAll(*decoder);
          ASSERT_EQ(static_cast<int64_t>(after.size() / 2), std::max<int64_t>(0, whole - target));
          // The packets are the file's as written: so are the frames after the seek.
          const std::vector<float> expected = ReadByTheLibrary(written, target).stereo;
          const size_t compared = std::min(after.size(), expected.size());
          EXPECT_TRUE(std::equal(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(compared), expected.begin()));
        }
      }
    }
  }
}

}  // namespace
}  // namespace platform
