// Streams begun again under their serial among links of another codec and
// of other layouts: a file reads the same whole from memory and packed
// (decoded as it is read, opened to be played, its later links not yet
// read when its play starts), or is refused both ways; what it reads is
// what the reference libraries (libvorbisfile, libopusfile, here) read of
// the links of the decoder's codec, the other codec's links passed by; and
// a seek to the start plays what the open played.
#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <string>
#include <vector>

#include "decoded_as_read.h"
#include "ogg_reference.h"
#include "ogg_repaging.h"
#include "opus_file_writer.h"
#include "platform/files/file_stream.h"
#include "platform/sound/decoder.h"
#include "vorbis_tones.h"

namespace platform {
namespace {

using Bytes = std::vector<uint8_t>;
using testing_support::OggCodec;

Bytes Joined(const std::vector<Bytes>& parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

// A Vorbis stream of 8 kHz mono, and one of 44.1 kHz stereo: another
// layout, with another identification header.
Bytes Mono8k(uint32_t serial) { return testing::VorbisToneStream({440.0, 6000}, 1, 8000, serial); }
Bytes Stereo44k(uint32_t serial) { return testing::VorbisToneStream({660.0, 30000}, 2, 44100, serial); }

// Its pages before its first audio: its headers, the stream begun and no
// sound in it.
Bytes HeadersOnly(const Bytes& stream) {
  Bytes kept;
  bool audio = false;
  testing_support::ForEachOggPage(stream, [&](ogg_page& page) {
    audio = audio || ogg_page_granulepos(&page) > 0;
    if (audio) return;
    kept.insert(kept.end(), page.header, page.header + page.header_len);
    kept.insert(kept.end(), page.body, page.body + page.body_len);
  });
  return kept;
}

Bytes Opus(int serial, int channels) {
  testing_support::OpusPlan plan;
  plan.serial = serial;
  plan.packets = 40;
  plan.channels = channels;
  plan.coupled = channels == 2 ? 1 : 0;
  plan.mapping = channels == 2 ? std::vector<uint8_t>{0, 1} : std::vector<uint8_t>{0};
  return testing_support::MakeOpusFile(plan);
}

std::vector<float> ReferenceRead(OggCodec codec, const std::vector<Bytes>& files) {
  std::vector<float> read;
  for (const Bytes& file : files) {
    const testing_support::OggPlay play = testing_support::PlayReference(codec, file, {});
    EXPECT_TRUE(play.opened) << "the reference library opens each file it is given";
    read.insert(read.end(), play.whole.begin(), play.whole.end());
  }
  return read;
}

std::vector<float> ReadToTheEnd(Decoder& decoder) {
  std::vector<float> all;
  std::vector<float> chunk(2 * 4096);
  for (int got; (got = decoder.Read(chunk.data(), 4096)) > 0;)
    all.insert(all.end(), chunk.begin(), chunk.begin() + 2 * got);
  return all;
}

TEST(OggSerialAmongLinks, ReadsTheSameWholeAndPackedAsTheReferenceReadsItsLinks) {
  const Bytes mono = Mono8k(1);
  const Bytes stereo = Stereo44k(1);
  const Bytes opus = Opus(2, 2);
  const Bytes opusMono = Opus(2, 1);
  const Bytes audioOnHeaderPage = HeadersOnly(testing_support::Repage(mono, {.audioOnHeaderPage = 3}));
  const struct {
    const char* what;
    Bytes file;
    OggCodec codec;
    // What the reference reads: each file's read, one after another.
    std::vector<Bytes> reference;
  } cases[] = {
      // No link holds sound before the last: the sound starts in it, though
      // the first link's stream, begun again, may yet have gone on.
      {"a Vorbis stream begun again before its audio, an Opus stream, a Vorbis stream of another layout under the "
       "serial",
       Joined({HeadersOnly(mono), HeadersOnly(mono), opus, stereo}), OggCodec::Vorbis, {stereo}},
      // Its packets on its headers' page are counted, never played: the
      // play starts in the last link, though the first is counted to hold
      // frames until its stream begun again brings its positions back to 0.
      {"a Vorbis stream whose audio lies on its headers' page, begun again so, an Opus stream, a Vorbis stream of "
       "another layout under the serial",
       Joined({audioOnHeaderPage, audioOnHeaderPage, opus, stereo}), OggCodec::Vorbis, {stereo}},
      {"a Vorbis stream begun again before its audio, then with its audio, an Opus stream, a Vorbis stream of "
       "another layout",
       Joined({HeadersOnly(mono), mono, opus, stereo}), OggCodec::Vorbis, {mono, stereo}},
      {"a Vorbis stream joined to itself, an Opus stream, the Vorbis stream again under its serial",
       Joined({mono, mono, opus, mono}), OggCodec::Vorbis, {Joined({mono, mono}), mono}},
      {"an Opus stream begun again under its serial among Vorbis links of two layouts",
       Joined({mono, opus, opus, stereo}), OggCodec::Vorbis, {mono, stereo}},
      {"an Opus stream begun again, a Vorbis link, the Opus stream again under its serial",
       Joined({opus, opus, mono, opus}), OggCodec::Opus, {Joined({opus, opus, opus})}},
      {"an Opus stream begun again, a Vorbis link, an Opus stream of another layout under the serial",
       Joined({opus, opus, mono, opusMono}), OggCodec::Opus, {Joined({opus, opus}), opusMono}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<float> expected = ReferenceRead(c.codec, c.reference);
    ASSERT_FALSE(expected.empty());
    std::string error;
    auto whole = OpenDecoder(FileStream::FromMemory(c.file), error);
    ASSERT_TRUE(whole) << "whole: " << error;
    auto packed = OpenDecoder(testing::DecodedAsReadFile(c.file), error, SoundLength::AsPlayed);
    ASSERT_TRUE(packed) << "packed: " << error;
    for (Decoder* decoder : {whole.get(), packed.get()}) {
      SCOPED_TRACE(decoder == whole.get() ? "whole" : "packed");
      EXPECT_TRUE(ReadToTheEnd(*decoder) == expected) << "a read from the open";
      ASSERT_TRUE(decoder->Seek(0));
      EXPECT_TRUE(ReadToTheEnd(*decoder) == expected) << "a read from a seek to the start";
    }
  }
}

// A Vorbis stream begun again before any audio and never given any, alone
// or after a link of another codec: no link holds sound, and the file is
// refused both ways.
TEST(OggSerialAmongLinks, AFileWhoseLinksHoldNoSoundIsRefusedBothWays) {
  const Bytes headers = HeadersOnly(Mono8k(1));
  const struct {
    const char* what;
    Bytes file;
  } cases[] = {
      {"the headers twice", Joined({headers, headers})},
      {"the headers twice, an Opus stream, the headers again", Joined({headers, headers, Opus(2, 2), headers})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(OpenDecoder(FileStream::FromMemory(c.file), error)) << "whole";
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(OpenDecoder(testing::DecodedAsReadFile(c.file), error, SoundLength::AsPlayed)) << "packed";
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace platform
