// Damaged files never crash the readers: valid files with bytes changed at
// random must either decode or give a reason. Run under the sanitizers this
// also checks that no read strays outside the data.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/image/image_decoder.h"
#include "platform/movie/movie_player.h"
#include "platform/movie/theora_stream.h"
#include "platform/sound/sound_mixer.h"
#include "platform/time/clock.h"
#include "test_images.h"
#include "theora_fixture.h"

namespace platform {
namespace {

using render_testing::Bytes;

// Up to eight changed bytes per copy, and sometimes a cut.
Bytes Mutated(const Bytes& original, std::mt19937& random) {
  // The original must not be empty, since its size is the divisor below. A change may hit the same
  // place twice or write the byte already there, so a copy can differ in fewer bytes than were
  // drawn.
  Bytes b = original;
  const int changes = 1 + random() % 8;
  for (int i = 0; i < changes; ++i) b[random() % b.size()] = static_cast<uint8_t>(random());
  // One copy in four is cut, to anything from no bytes at all to one short of the full length.
  if (random() % 4 == 0) b.resize(random() % b.size());
  return b;
}

// Each call seeds its own generator, so the same copies come up on every run and a failure can be
// repeated.
void DecodeMutations(const Bytes& original, int copies, uint32_t seed) {
  std::mt19937 random(seed);
  for (int i = 0; i < copies; ++i) {
    // A fresh string for each copy, or a reason left by an earlier one would hide a silent
    // failure.
    std::string error;
    auto image = DecodeImage(Mutated(original, random), error);
    if (image) {
      // Damage may change what the picture shows, so only the buffer's size is held to the stated
      // width and height.
      EXPECT_EQ(image->frame.pixels.size(), static_cast<size_t>(image->frame.width) * image->frame.height);
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
}

// An 8 x 4 picture built by hand: 14 bytes of file header, 40 of info header and 16 of palette put
// the pixel data at byte 70, as the header says.
Bytes Rle8Bmp() {
  const Bytes header = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 70, 0, 0, 0, 40, 0, 0, 0, 8, 0, 0, 0, 4, 0, 0, 0, 1, 0, 8, 0,
                        1, 0, 0, 0};
  Bytes out(54, 0);
  std::copy(header.begin(), header.end(), out.begin());
  out[46] = 4;  // four palette entries
  const Bytes palette = {0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};
  out.insert(out.end(), palette.begin(), palette.end());
  // Uses each kind of RLE8 code, so damage can fall on any: a run of four, a literal of four, end
  // of line, a run of eight, end of line, a move one right and one up, a run of five, end of
  // picture.
  const Bytes data = {4, 1, 0, 4, 1, 2, 3, 0, 0, 0, 8, 2, 0, 0, 0, 2, 1, 1, 5, 3, 0, 1};
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

TEST(HostileInput, PngAndBmpReadersSurviveDamage) {
  render_testing::PngLayout png;
  png.width = 9, png.height = 7, png.colourType = 3;
  png.palette = {255, 0, 0, 0, 255, 0, 0, 0, 255};
  png.transparency = {255, 128};
  png.samples.assign(9 * 7, 1);
  DecodeMutations(render_testing::EncodePng(png), 300, 1);
  DecodeMutations(render_testing::EncodeBmp(render_testing::RandomImage(7, 5, 2), 32), 300, 2);
  DecodeMutations(render_testing::EncodeBmp(render_testing::RandomImage(7, 5, 3), 24), 300, 3);
  DecodeMutations(Rle8Bmp(), 300, 4);
}

TEST(HostileInput, JpegAndTiffReadersSurviveDamage) {
  auto jpeg = render_testing::RunConvert("-size 24x16 plasma:", "h.jpg");
  auto tiff = render_testing::RunConvert("-size 24x16 plasma: -alpha set -compress lzw", "h.tif");
  if (!jpeg || !tiff) GTEST_SKIP() << "ImageMagick's convert is not installed";
  DecodeMutations(*jpeg, 200, 5);
  DecodeMutations(*tiff, 200, 6);
}

TEST(HostileInput, TheMovieReaderSurvivesDamage) {
  render_testing::MovieLayout layout;
  layout.width = 32, layout.height = 32;
  layout.frameColours = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456};
  const Bytes movie = render_testing::EncodeTheoraMovie(layout);
  std::mt19937 random(7);
  for (int i = 0; i < 150; ++i) {
    std::string error;
    auto stream = TheoraStream::Open(Mutated(movie, random), error);
    if (!stream) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    FrameBuffer frame;
    // The result of each decode is ignored, since a damaged frame may well fail; what counts is
    // that every frame the stream claims can be asked for.
    for (int f = 0; f < stream->FrameCount(); ++f) stream->DecodeFrame(f, frame);
  }
}

TEST(HostileInput, MoviesWithDamagedSoundTracksPlayThroughTheMixer) {
  render_testing::MovieLayout layout;
  layout.width = 32, layout.height = 32;
  layout.frameColours.assign(10, 0x406080);
  // A second of sound, so that most changed bytes fall in its audio pages
  // rather than in its large set-up header.
  layout.soundRate = 22050;
  layout.sound.resize(22050);
  // A sawtooth from -0.25 to 0.24 that repeats every 50 samples, 441 times a second.
  for (size_t i = 0; i < layout.sound.size(); ++i) layout.sound[i] = static_cast<float>((i % 50) / 100.0 - 0.25);
  const Bytes movie = render_testing::EncodeTheoraMovie(layout);
  // Destroyed in reverse order, so the player goes before the mixer, clock and renderer it was
  // built on.
  HandleRegistry handles;
  Renderer renderer(handles, 8, 8);
  VirtualClock clock;
  SoundMixer mixer(handles, 44100);
  MoviePlayer player(renderer, clock, mixer);
  std::vector<float> out(2 * 1024);
  std::mt19937 random(8);
  // One player and one mixer serve all the copies, so anything a damaged movie leaves behind meets
  // the next one.
  for (int i = 0; i < 300; ++i) {
    const int handle = player.Open(Mutated(movie, random));
    if (handle < 0) {
      EXPECT_FALSE(player.LastError().empty());
      continue;
    }
    // The flag alternates so that both of its values are tried.
    player.Play(handle, i % 2 == 0);
    for (int block = 0; block < 12; ++block) {
      // Halfway through the twelve blocks, so that sound is rendered both before and after the
      // jump.
      if (block == 6) player.Seek(handle, 450);
      clock.Advance(80000);
      player.Update();
      mixer.Render(out.data(), 1024);
    }
    handles.Release(handle);
  }
  // One more round after the last release, so the count is read once the player and mixer have run
  // without that handle.
  player.Update();
  mixer.Render(out.data(), 1024);
  EXPECT_EQ(player.Count(), 0u);
}

}  // namespace
}  // namespace platform
