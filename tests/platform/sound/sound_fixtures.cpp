#include "sound_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <numbers>
#include <system_error>
#include <utility>

#include "mp3_file_writer.h"
#include "temp_folder.h"

namespace platform::testing {
namespace {

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// One second of a rising sweep: no two nearby frames look alike, so a frame
// heard one place off is easy to tell.
std::vector<float> Sweep(int rate) {
  std::vector<float> samples(static_cast<size_t>(rate));
  double phase = 0.0;
  for (int i = 0; i < rate; ++i) {
    const double hz = 300.0 + 4700.0 * i / rate;
    phase += 2.0 * std::numbers::pi * hz / rate;
    samples[i] = static_cast<float>(0.5 * std::sin(phase));
  }
  return samples;
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The sweep on the left, and the sweep played backwards on the right.
std::vector<float> StereoSweep(int rate) {
  const std::vector<float> sweep = Sweep(rate);
  std::vector<float> stereo(2 * sweep.size());
  for (size_t i = 0; i < sweep.size(); ++i) {
    stereo[2 * i] = sweep[i];
    stereo[2 * i + 1] = sweep[sweep.size() - 1 - i];
  }
  return stereo;
}

struct FixtureFile {
  const char* name;
  const char* file;
  int rate;
  int64_t frames, loopStart, loopLength;
};

constexpr FixtureFile kFixtureFiles[] = {
    {"wav16", "sweep.wav", 44100, 44100, 0, 0},          {"wavStereo", "stereo.wav", 22050, 22050, 0, 0},
    {"wavImaAdpcm", "ima.wav", 44100, 0, 0, 0},          {"wavMsAdpcm", "ms.wav", 44100, 0, 0, 0},
    {"vorbis", "sweep.ogg", 44100, 44100, 11025, 22050}, {"opus", "sweep.opus", 48000, 48000, 12000, 24000},
    {"mp3", "sweep.mp3", 44100, 0, 0, 0},
    {"mp3Stereo22050", "stereo22050.mp3", 22050, 0, 0, 0},  {"mp3WithoutInfoFrame", "bare.mp3", 44100, 0, 0, 0},
    {"opusEight", "eight.opus", 48000, 0, 0, 0},         {"opusNine", "nine.opus", 48000, 0, 0, 0},
};

void MakeFiles(const std::string& dir) {
  const std::string sweep = " synth 1 sine 300-5000 vol 0.5";
  Run("sox -n -r 44100 -b 16 -c 1 " + dir + "sweep.wav" + sweep);
  Run("sox -n -r 22050 -b 16 -c 2 " + dir + "stereo.wav" + sweep);
  Run("sox " + dir + "sweep.wav -e ima-adpcm " + dir + "ima.wav");
  Run("sox " + dir + "sweep.wav -e ms-adpcm " + dir + "ms.wav");
  Run("oggenc -Q -q 4 -c LOOPSTART=11025 -c LOOPLENGTH=22050 -o " + dir + "sweep.ogg " + dir + "sweep.wav");
  Run("sox -n -r 48000 -b 16 -c 1 " + dir + "sweep48.wav" + sweep);
  Run("opusenc --quiet --comment LOOPSTART=12000 --comment LOOPLENGTH=24000 " + dir + "sweep48.wav " + dir +
      "sweep.opus");
  const std::vector<uint8_t> mp3 = testing_support::EncodeMp3(Sweep(44100), 44100, 1);
  WriteBytes(dir + "sweep.mp3", mp3);
  WriteBytes(dir + "bare.mp3", testing_support::WithoutInfoFrame(mp3));
  WriteBytes(dir + "stereo22050.mp3", testing_support::EncodeMp3(StereoSweep(22050), 22050, 2));
  for (const auto& [channels, name] : {std::pair{8, "eight"}, std::pair{9, "nine"}}) {
    const std::string wav = dir + name + ".wav";
    Run("sox -n -r 48000 -b 16 -c " + std::to_string(channels) + " " + wav + " synth 0.2 sine 440 vol 0.3");
    Run("opusenc --quiet " + wav + " " + dir + name + ".opus");
  }
}

#ifndef VIZU_SOUND_FIXTURE_CACHE
#error "VIZU_SOUND_FIXTURE_CACHE must name the build's folder for made sound files"
#endif

// Made files are kept in a folder of the build, so the test processes of one
// run (and later runs of the same build) make them once, and a clean build
// makes them anew. Each file is moved in whole by a rename, so a process
// never reads a half-written one.
std::filesystem::path CacheFolder() { return VIZU_SOUND_FIXTURE_CACHE; }

std::map<std::string, SoundFixture> MakeFixtures() {
  const std::filesystem::path cache = CacheFolder();
  bool cached = true;
  for (const FixtureFile& f : kFixtureFiles) cached = cached && std::filesystem::exists(cache / f.file);
  std::unique_ptr<testing_support::TempFolder> made;
  if (!cached) {
    made = std::make_unique<testing_support::TempFolder>();
    MakeFiles(made->path().string() + "/");
    std::error_code error;
    std::filesystem::create_directories(cache, error);
    for (const FixtureFile& f : kFixtureFiles)
      if (std::filesystem::file_size(made->path() / f.file, error) >= 1000)
        std::filesystem::rename(made->path() / f.file, cache / f.file, error);
  }
  std::map<std::string, SoundFixture> fixtures;
  for (const FixtureFile& f : kFixtureFiles) {
    std::vector<uint8_t> bytes = ReadBytes(cache / f.file);
    if (bytes.empty() && made) bytes = ReadBytes(made->path() / f.file);
    fixtures[f.name] = SoundFixture{f.name, std::move(bytes), f.rate, f.frames, f.loopStart, f.loopLength};
  }
  return fixtures;
}

const std::map<std::string, SoundFixture>& AllFixtures() {
  static const std::map<std::string, SoundFixture> fixtures = MakeFixtures();
  return fixtures;
}

}  // namespace

const SoundFixture& Fixture(const std::string& name) {
  const SoundFixture& fixture = AllFixtures().at(name);
  if (fixture.bytes.size() >= 1000) return fixture;
  // A tool is missing or failed: say so, and hand out bytes no decoder takes,
  // so the tests fail cleanly instead of reading past an empty image.
  ADD_FAILURE() << "the sound fixture \"" << name << "\" could not be made (are sox, oggenc and opusenc installed?)";
  static const SoundFixture placeholder{"missing", std::vector<uint8_t>(4096, 0), 44100, 44100, 0, 0};
  return placeholder;
}

std::vector<std::string> FixtureNames() {
  return {"wav16", "wavStereo", "wavImaAdpcm", "wavMsAdpcm", "vorbis", "opus", "mp3"};
}

}  // namespace platform::testing
