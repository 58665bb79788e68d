// The info frame at the start of an MP3 stream, read from the start of the
// file: the frames it counts, and the encoder's delay and padding it says
// the decoder trims.
#include "platform/sound/mp3_info_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mp3_reference.h"
#include "sound_fixtures.h"

namespace platform {
namespace {

constexpr uint32_t kCountedBytes = 40000;
constexpr uint32_t kCountedFrames = 77;

struct InfoFrame {
  uint8_t header[4];
  size_t sideInformation;  // bytes between the header (and its checksum) and the tag
  const char* tag = "Xing";
  uint32_t flags = 0x0F;   // frames, bytes, table of contents, quality
  int delay = 0;           // the encoder's extension's, written where both are not 0
  int padding = 0;
};

void PutBigEndian32(std::vector<uint8_t>& out, uint32_t value) {
  for (const int shift : {24, 16, 8, 0}) out.push_back(static_cast<uint8_t>(value >> shift));
}

// A first frame holding the info header, padded to a frame's size.
std::vector<uint8_t> FrameWith(const InfoFrame& frame) {
  std::vector<uint8_t> bytes(frame.header, frame.header + 4);
  if ((frame.header[1] & 1) == 0) bytes.insert(bytes.end(), {0xAB, 0xCD});  // a checksum
  bytes.resize(bytes.size() + frame.sideInformation, 0);
  bytes.insert(bytes.end(), frame.tag, frame.tag + 4);
  PutBigEndian32(bytes, frame.flags);
  if ((frame.flags & 1) != 0) PutBigEndian32(bytes, kCountedFrames);
  if ((frame.flags & 2) != 0) PutBigEndian32(bytes, kCountedBytes);
  if ((frame.flags & 4) != 0) bytes.resize(bytes.size() + 100, 0);
  if ((frame.flags & 8) != 0) PutBigEndian32(bytes, 50);
  if (frame.delay != 0 || frame.padding != 0) {
    const char* name = "LAME3.100";
    bytes.insert(bytes.end(), name, name + 9);
    bytes.resize(bytes.size() + 12, 0);
    bytes.push_back(static_cast<uint8_t>(frame.delay >> 4));
    bytes.push_back(static_cast<uint8_t>((frame.delay & 0x0F) << 4 | frame.padding >> 8));
    bytes.push_back(static_cast<uint8_t>(frame.padding & 0xFF));
  }
  bytes.resize(417, 0);
  return bytes;
}

std::vector<uint8_t> Id3v2Tag(uint8_t flags, size_t size) {
  std::vector<uint8_t> tag = {'I', 'D', '3', 4, 0, flags};
  for (const int shift : {21, 14, 7, 0}) tag.push_back(static_cast<uint8_t>((size >> shift) & 0x7F));
  tag.resize(tag.size() + size, 0);
  if ((flags & 0x10) != 0) tag.resize(tag.size() + 10, 0);
  return tag;
}

std::vector<uint8_t> Joined(std::vector<uint8_t> first, const std::vector<uint8_t>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// The frames counted, -1 where none are, -2 where no info frame is read.
int64_t CountedFrames(const std::vector<uint8_t>& bytes) {
  StreamCursor cursor(FileStream::FromMemory(bytes));
  Mp3InfoFrame info;
  return ReadMp3InfoFrame(cursor, info) ? info.frames : -2;
}

struct Case {
  const char* name;
  std::vector<uint8_t> bytes;
  int64_t frames;
};

TEST(Mp3InfoFrame, FindsTheCountOfFramesWhereEachLayoutPutsIt) {
  const InfoFrame mpeg1Mono{{0xFF, 0xFB, 0x90, 0xC4}, 17};
  const InfoFrame mpeg1Stereo{{0xFF, 0xFB, 0x90, 0x44}, 32};
  const InfoFrame mpeg2Mono{{0xFF, 0xF3, 0x80, 0xC4}, 9};
  const InfoFrame mpeg2Stereo{{0xFF, 0xF3, 0x80, 0x04}, 17};
  const InfoFrame mpeg25Mono{{0xFF, 0xE3, 0x80, 0xC4}, 9};
  const InfoFrame checksummed{{0xFF, 0xFA, 0x90, 0x44}, 32};
  InfoFrame info = mpeg1Stereo;
  info.tag = "Info";
  InfoFrame bytesOnly = mpeg1Mono;
  bytesOnly.flags = 0x02;
  InfoFrame framesOnly = mpeg1Mono;
  framesOnly.flags = 0x01;
  InfoFrame otherTag = mpeg1Mono;
  otherTag.tag = "VBRI";
  InfoFrame misplaced = mpeg1Stereo;
  misplaced.sideInformation = 17;  // where a mono frame has it
  const InfoFrame layer2{{0xFF, 0xFD, 0x90, 0xC4}, 17};
  std::vector<uint8_t> damagedTag = Id3v2Tag(0, 100);
  damagedTag[8] = 0x80;  // not a 7-bit byte of its size
  std::vector<uint8_t> cut = FrameWith(mpeg1Stereo);
  cut.resize(4 + 32 + 8 + 2);  // inside the count of frames

  const Case cases[] = {
      {"MPEG-1 mono", FrameWith(mpeg1Mono), kCountedFrames},
      {"MPEG-1 stereo", FrameWith(mpeg1Stereo), kCountedFrames},
      {"MPEG-2 mono", FrameWith(mpeg2Mono), kCountedFrames},
      {"MPEG-2 stereo", FrameWith(mpeg2Stereo), kCountedFrames},
      {"MPEG-2.5 mono", FrameWith(mpeg25Mono), kCountedFrames},
      {"with a checksum", FrameWith(checksummed), kCountedFrames},
      {"an Info tag", FrameWith(info), kCountedFrames},
      {"frames counted, bytes not", FrameWith(framesOnly), kCountedFrames},
      {"after an ID3v2 tag", Joined(Id3v2Tag(0, 1000), FrameWith(mpeg1Mono)), kCountedFrames},
      {"after an ID3v2 tag with a footer", Joined(Id3v2Tag(0x10, 1000), FrameWith(mpeg1Mono)), kCountedFrames},
      {"bytes counted, frames not", FrameWith(bytesOnly), -1},
      {"another header", FrameWith(otherTag), -2},
      {"a stereo frame read as mono", FrameWith(misplaced), -2},
      {"Layer II", FrameWith(layer2), -2},
      {"a damaged ID3v2 tag", Joined(damagedTag, FrameWith(mpeg1Mono)), -2},
      {"junk before the frame", Joined({0, 0, 0}, FrameWith(mpeg1Mono)), -2},
      {"cut inside the count", cut, -2},
      {"an ID3v2 tag and nothing after", Id3v2Tag(0, 100), -2},
  };
  for (const Case& c : cases) EXPECT_EQ(CountedFrames(c.bytes), c.frames) << c.name;
}

// The delay and padding of the encoder's extension, found after whichever
// of the header's fields its flags say it holds; a header without the
// extension says none.
TEST(Mp3InfoFrame, ReadsTheEncodersDelayAndPaddingAfterTheFieldsItHolds) {
  for (const uint32_t flags : {0x0Fu, 0x01u, 0x03u, 0x05u, 0x09u}) {
    SCOPED_TRACE(flags);
    InfoFrame frame{{0xFF, 0xFB, 0x90, 0x44}, 32};
    frame.flags = flags;
    frame.delay = 576;
    frame.padding = 3001;
    StreamCursor cursor(FileStream::FromMemory(FrameWith(frame)));
    Mp3InfoFrame info;
    ASSERT_TRUE(ReadMp3InfoFrame(cursor, info));
    EXPECT_EQ(info.delay, 576);
    EXPECT_EQ(info.padding, 3001);
    EXPECT_EQ(info.samplesPerFrame, 1152);
  }
  StreamCursor cursor(FileStream::FromMemory(FrameWith(InfoFrame{{0xFF, 0xF3, 0x80, 0xC4}, 9})));
  Mp3InfoFrame info;
  ASSERT_TRUE(ReadMp3InfoFrame(cursor, info));
  EXPECT_EQ(info.delay, 0);
  EXPECT_EQ(info.padding, 0);
  EXPECT_EQ(info.samplesPerFrame, 576);
}

// An encoder's file: its frames less the delay and padding are the length
// the library's own trimming gives it.
TEST(Mp3InfoFrame, TheEncodersCountsGiveTheLengthTheLibraryTrimsTo) {
  for (const char* name : {"mp3", "mp3Stereo22050"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t>& bytes = testing::Fixture(name).bytes;
    StreamCursor cursor(FileStream::FromMemory(bytes));
    Mp3InfoFrame info;
    ASSERT_TRUE(ReadMp3InfoFrame(cursor, info));
    const std::vector<float> trimmed = testing::Mp3Reference(bytes, testing::Mp3Trimming::ByTheLibrary);
    EXPECT_GT(info.delay, 0);
    EXPECT_EQ(info.frames * info.samplesPerFrame - info.delay - info.padding, static_cast<int64_t>(trimmed.size() / 2));
  }
  EXPECT_EQ(CountedFrames(testing::Fixture("mp3WithoutInfoFrame").bytes), -2);
}

}  // namespace
}  // namespace platform
