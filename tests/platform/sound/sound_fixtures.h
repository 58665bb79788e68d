#pragma once
// Sound files made for the tests by standard tools (sox, oggenc, opusenc)
// and, for MP3, by libsndfile's encoder; made once per test program in a
// temporary folder.
#include <cstdint>
#include <string>
#include <vector>

namespace platform::testing {

struct SoundFixture {
  std::string name;
  std::vector<uint8_t> bytes;
  int rate = 0;
  int64_t frames = 0;      // exact length, or 0 where the format pads it
  int64_t loopStart = 0;   // loop tags written into the file, 0 if none
  int64_t loopLength = 0;
};

// Every fixture by name: "wav16", "wavStereo", "wavImaAdpcm", "wavMsAdpcm",
// "vorbis", "opus", "mp3"; and, not among FixtureNames, "opusEight" and
// "opusNine" (0.2 s of 8 and 9 channels), "mp3Stereo22050" (an MPEG-2
// stream) and "mp3WithoutInfoFrame" ("mp3" less its first frame, where the
// encoder's info frame counts the stream and says how to trim it). If a
// tool failed, the test fails and gets 4096 zero bytes in its place.
const SoundFixture& Fixture(const std::string& name);
std::vector<std::string> FixtureNames();

}  // namespace platform::testing
