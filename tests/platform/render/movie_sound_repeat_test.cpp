// A movie with a sound track, read from its file, shown and erased again and
// again holds what one showing holds: its file, its decoders and its stream
// in the mixer go with it, whether the audio device takes the mix or stalls.
#include <dirent.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/files/file_stream.h"
#include "platform/movie/movie_player.h"
#include "platform/sound/sound_mixer.h"
#include "platform/time/clock.h"
#include "temp_folder.h"
#include "theora_fixture.h"

namespace platform {
namespace {

constexpr int kRate = 44100;
constexpr int kStepMicros = 10000;
constexpr int kStepFrames = kRate / 100;
constexpr int kShowings = 40;

// The descriptors this process has open.
int OpenDescriptors() {
  DIR* folder = opendir("/proc/self/fd");
  if (folder == nullptr) return -1;
  int count = 0;
  while (const dirent* entry = readdir(folder)) count += entry->d_name[0] != '.';
  closedir(folder);
  return count - 1;  // the listing's own
}

// Half a second of picture with as much of a tone.
std::vector<uint8_t> MovieWithTone() {
  render_testing::MovieLayout layout;
  layout.width = 32, layout.height = 32;
  layout.frameColours.assign(5, 0x808080);
  layout.soundRate = kRate;
  layout.sound.resize(kRate / 2);
  for (size_t i = 0; i < layout.sound.size(); ++i)
    layout.sound[i] = static_cast<float>(0.3 * std::sin(2 * 3.14159265358979 * 441.0 * static_cast<double>(i) / kRate));
  return render_testing::EncodeTheoraMovie(layout);
}

struct Device {
  std::string name;
  bool pulls;  // false: it takes nothing once the showings start
};

void PrintTo(const Device& device, std::ostream* out) { *out << device.name; }

class MovieShownAgain : public ::testing::TestWithParam<Device> {
 protected:
  HandleRegistry handles;
  Renderer renderer{handles, 32, 32};
  VirtualClock clock;
  SoundMixer mixer{handles, kRate};
  MoviePlayer player{renderer, clock, mixer};
  testing_support::TempFolder folder;

  // A game frame: the player follows the clock, and the device, unless it
  // stalls, takes the frame's sound.
  void Frame() {
    clock.Advance(kStepMicros);
    player.Update();
    if (!GetParam().pulls) return;
    std::vector<float> stereo(2 * kStepFrames);
    mixer.Render(stereo.data(), kStepFrames);
  }

  // Shows the movie read from `file` for a few frames, playing, and erases it.
  void ShowAndErase(const std::filesystem::path& file) {
    std::string error;
    std::unique_ptr<FileStream> stream = FileStream::OpenOnDisk(file, error);
    ASSERT_TRUE(stream) << error;
    const int movie = player.Open(MovieSourceOfStream(std::move(stream)));
    ASSERT_GT(movie, 0) << player.LastError();
    ASSERT_TRUE(player.HasSound(movie));
    player.Play(movie, false);
    for (int frame = 0; frame < 3; ++frame) Frame();
    ASSERT_TRUE(handles.Release(movie));
    Frame();
  }

  // Waits until the process has at most `most` descriptors open: a sound
  // track's reader lets go of its file on the mixer's reading threads.
  static bool DescriptorsFallTo(int most) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (OpenDescriptors() > most && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return OpenDescriptors() <= most;
  }
};

TEST_P(MovieShownAgain, HoldsWhatOneShowingHolds) {
  const std::filesystem::path file = folder.path() / "m.ogv";
  const std::vector<uint8_t> bytes = MovieWithTone();
  folder.Write("m.ogv", std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  // The device takes a first frame (it opened), then pulls or stalls.
  std::vector<float> stereo(2 * kStepFrames);
  mixer.Render(stereo.data(), kStepFrames);
  const int before = OpenDescriptors();
  ASSERT_GT(before, 0);

  for (int showing = 1; showing <= kShowings; ++showing) {
    ShowAndErase(file);
    if (HasFatalFailure()) return;
    EXPECT_EQ(player.Count(), 0u);
    // The stream of the movie last erased may still be in the device's
    // hands (until its next pull, and the next call after that); none other.
    ASSERT_LE(mixer.StreamsHeld(), GetParam().pulls ? 1u : 0u) << "after showing " << showing;
    EXPECT_EQ(mixer.VoicesHeld(), 0u);
    ASSERT_TRUE(DescriptorsFallTo(before + (GetParam().pulls ? 1 : 0)))
        << OpenDescriptors() << " descriptors open after showing " << showing << ", " << before << " before";
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, MovieShownAgain,
                         ::testing::Values(Device{"Pulling", true}, Device{"Stalled", false}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace platform
