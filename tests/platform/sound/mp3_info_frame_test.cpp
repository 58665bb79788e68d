// The count of bytes an MP3 stream's info frame gives, read from the start
// of the file: where the decoder learns whether the file holds all it
// counts, and so may play it before its end is read.
#include "platform/sound/mp3_info_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sound_fixtures.h"

namespace platform {
namespace {

constexpr uint32_t kCountedBytes = 40000;

struct InfoFrame {
  uint8_t header[4];
  size_t sideInformation;  // bytes between the header (and its checksum) and the tag
  const char* tag = "Xing";
  uint32_t flags = 0x0F;   // frames, bytes, table of contents, quality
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
  if ((frame.flags & 1) != 0) PutBigEndian32(bytes, 77);
  if ((frame.flags & 2) != 0) PutBigEndian32(bytes, kCountedBytes);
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

int64_t StreamEnd(const std::vector<uint8_t>& bytes) {
  return Mp3InfoFrameStreamEnd(*FileStream::FromMemory(bytes));
}

struct Case {
  const char* name;
  std::vector<uint8_t> bytes;
  int64_t end;
};

TEST(Mp3InfoFrame, FindsTheCountOfBytesWhereEachLayoutPutsIt) {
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
  cut.resize(4 + 32 + 8 + 4 + 2);  // inside the count of bytes

  const Case cases[] = {
      {"MPEG-1 mono", FrameWith(mpeg1Mono), kCountedBytes},
      {"MPEG-1 stereo", FrameWith(mpeg1Stereo), kCountedBytes},
      {"MPEG-2 mono", FrameWith(mpeg2Mono), kCountedBytes},
      {"MPEG-2 stereo", FrameWith(mpeg2Stereo), kCountedBytes},
      {"MPEG-2.5 mono", FrameWith(mpeg25Mono), kCountedBytes},
      {"with a checksum", FrameWith(checksummed), kCountedBytes},
      {"an Info tag", FrameWith(info), kCountedBytes},
      {"bytes counted, frames not", FrameWith(bytesOnly), kCountedBytes},
      {"after an ID3v2 tag", Joined(Id3v2Tag(0, 1000), FrameWith(mpeg1Mono)), 1010 + kCountedBytes},
      {"after an ID3v2 tag with a footer", Joined(Id3v2Tag(0x10, 1000), FrameWith(mpeg1Mono)), 1020 + kCountedBytes},
      {"frames counted, bytes not", FrameWith(framesOnly), -1},
      {"another header", FrameWith(otherTag), -1},
      {"a stereo frame read as mono", FrameWith(misplaced), -1},
      {"Layer II", FrameWith(layer2), -1},
      {"a damaged ID3v2 tag", Joined(damagedTag, FrameWith(mpeg1Mono)), -1},
      {"junk before the frame", Joined({0, 0, 0}, FrameWith(mpeg1Mono)), -1},
      {"cut inside the count", cut, -1},
      {"an ID3v2 tag and nothing after", Id3v2Tag(0, 100), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(StreamEnd(c.bytes), c.end) << c.name;
}

TEST(Mp3InfoFrame, TheEncodersCountIsTheFilesSize) {
  for (const char* name : {"mp3", "mp3Stereo22050"}) {
    const std::vector<uint8_t>& bytes = testing::Fixture(name).bytes;
    EXPECT_EQ(StreamEnd(bytes), static_cast<int64_t>(bytes.size())) << name;
  }
  EXPECT_EQ(StreamEnd(testing::Fixture("mp3WithoutInfoFrame").bytes), -1);
}

}  // namespace
}  // namespace platform
