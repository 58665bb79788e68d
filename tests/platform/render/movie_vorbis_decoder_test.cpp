// A movie's sound track decoded from the movie's file as it plays: the same
// samples, length and seeks as an Ogg Vorbis reader gives of the track's
// pages taken out into a file of their own, and read from the file a little
// at a time while it plays instead of held.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "counting_movie_source.h"
#include "platform/files/file_stream.h"
#include "platform/movie/movie_player.h"
#include "platform/movie/movie_vorbis_decoder.h"
#include "platform/movie/theora_stream.h"
#include "platform/sound/sound_mixer.h"
#include "platform/time/clock.h"
#include "temp_folder.h"
#include "test_images.h"
#include "theora_fixture.h"
#include "vorbis_headers.h"

namespace platform {
namespace {

using render_testing::Bytes;

constexpr int kRate = 22050;

// `seconds` of picture at 10 frames a second, and of a sweeping tone (with
// noise, which takes many more bytes); `setup` in place of the encoder's
// setup header when not empty.
Bytes MovieWithTone(int seconds, bool noisy = false, const Bytes& setup = {}) {
  render_testing::MovieLayout layout;
  layout.width = 32;
  layout.height = 32;
  layout.frameColours.assign(static_cast<size_t>(seconds) * 10, 0x808080);
  layout.soundRate = kRate;
  layout.soundSetup = setup;
  layout.sound.resize(static_cast<size_t>(seconds) * kRate);
  for (size_t i = 0; i < layout.sound.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    layout.sound[i] = static_cast<float>(0.5 * std::sin(2 * 3.14159265358979 * (200 + 40 * t) * t));
    if (noisy) layout.sound[i] += static_cast<float>((i * 2654435761u >> 16) % 1000) / 4000.0f - 0.125f;
  }
  return render_testing::EncodeTheoraMovie(layout);
}

std::vector<float> ReadFrames(Decoder& decoder, int frames) {
  std::vector<float> stereo(2 * static_cast<size_t>(frames));
  stereo.resize(2 * static_cast<size_t>(decoder.Read(stereo.data(), frames)));
  return stereo;
}

struct TrackDecoders {
  std::unique_ptr<Decoder> fromMovie;
  std::unique_ptr<Decoder> ofPages;
};

TrackDecoders Decoders(const Bytes& movie) {
  TrackDecoders decoders;
  const auto source = MovieSourceOfBytes(movie);
  std::string error;
  std::shared_ptr<const VorbisTrack> track;
  auto stream = TheoraStream::Open(source, error, &track);
  EXPECT_TRUE(stream) << error;
  EXPECT_TRUE(track);
  if (!track) return decoders;
  decoders.fromMovie = OpenMovieVorbisDecoder(source, track, error);
  EXPECT_TRUE(decoders.fromMovie) << error;
  decoders.ofPages = OpenDecoder(FileStream::FromMemory(render_testing::SoundTrackPages(movie)), error);
  EXPECT_TRUE(decoders.ofPages) << error;
  return decoders;
}

TEST(MovieVorbisDecoder, GivesTheSamplesAndLengthOfTheTracksPagesReadAsAFile) {
  TrackDecoders d = Decoders(MovieWithTone(3));
  ASSERT_TRUE(d.fromMovie && d.ofPages);
  EXPECT_EQ(d.fromMovie->Info().rate, kRate);
  EXPECT_EQ(d.fromMovie->Info().frames, d.ofPages->Info().frames);
  EXPECT_NEAR(static_cast<double>(d.fromMovie->Info().frames), 3.0 * kRate, 1.0);
  // In pieces of odd sizes, to the end and past it.
  for (int piece : {1, 700, 4096, 333, 100000}) {
    const std::vector<float> got = ReadFrames(*d.fromMovie, piece);
    const std::vector<float> want = ReadFrames(*d.ofPages, piece);
    ASSERT_EQ(got.size(), want.size()) << piece;
    for (size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], want[i], 1e-6) << piece << " at " << i;
  }
  EXPECT_TRUE(ReadFrames(*d.fromMovie, 10).empty());
}

TEST(MovieVorbisDecoder, SeeksLandOnTheSameSamples) {
  TrackDecoders d = Decoders(MovieWithTone(3));
  ASSERT_TRUE(d.fromMovie && d.ofPages);
  const int64_t length = d.ofPages->Info().frames;
  for (int64_t frame : {int64_t{40000}, int64_t{0}, int64_t{1}, int64_t{22050}, int64_t{65000}, length - 5, length,
                        int64_t{12345}}) {
    ASSERT_TRUE(d.fromMovie->Seek(frame)) << frame;
    ASSERT_TRUE(d.ofPages->Seek(frame)) << frame;
    const std::vector<float> got = ReadFrames(*d.fromMovie, 2000);
    const std::vector<float> want = ReadFrames(*d.ofPages, 2000);
    ASSERT_EQ(got.size(), want.size()) << frame;
    for (size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], want[i], 1e-6) << frame << " at " << i;
  }
}

TEST(MovieVorbisDecoder, ALongTrackIsReadFromTheMoviesFileAsItPlays) {
  const Bytes movie = MovieWithTone(60, true);
  const int64_t soundBytes = static_cast<int64_t>(render_testing::SoundTrackPages(movie).size());
  testing_support::TempFolder folder;
  const auto file =
      folder.Write("movie.ogv", std::string_view(reinterpret_cast<const char*>(movie.data()), movie.size()));
  const auto source = std::make_shared<render_testing::CountingMovieSource>(file);

  HandleRegistry handles;
  Renderer renderer(handles, 8, 8);
  VirtualClock clock;
  SoundMixer mixer(handles, kRate);
  MoviePlayer player(renderer, clock, mixer);
  const int handle = player.Open(source);
  ASSERT_GT(handle, 0) << player.LastError();
  ASSERT_TRUE(player.HasSound(handle));
  ASSERT_TRUE(player.Play(handle, false));
  // Ten seconds of sound, ten blocks a second as the game and the device go:
  // more than the opening read of the track's first pages holds.
  const int64_t atPlay = source->read;
  std::vector<float> out(2 * kRate / 10);
  double energy = 0;
  for (int block = 0; block < 100; ++block) {
    clock.Advance(100000);
    player.Update();
    mixer.Render(out.data(), kRate / 10);
    for (float v : out) energy += double{v} * v;
  }
  EXPECT_GT(energy, 100.0) << "the track sounds";
  const int64_t whilePlaying = source->read - atPlay;
  // What ten seconds of sound need, with the picture's pages between them
  // and what is read ahead of the mix: nowhere near the whole track.
  EXPECT_GT(whilePlaying, 0);
  EXPECT_LT(whilePlaying, soundBytes / 3) << "of " << soundBytes;
  EXPECT_GT(soundBytes, 4 * 64 * 1024) << "the track is too short to tell";
}

class HostileSetupInAMovie : public ::testing::TestWithParam<testing_support::HostileVorbisSetup> {};

TEST_P(HostileSetupInAMovie, IsRefusedByNameAndThePicturePlaysWithoutSound) {
  const Bytes movie = MovieWithTone(1, false, testing_support::VorbisSetupHeader(GetParam().books, GetParam().layout));
  // The track's scan refuses the header, naming what is past the bounds.
  VorbisTrackScan scan(render_testing::kSoundTrackSerial);
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  char* buffer = ogg_sync_buffer(&sync, static_cast<long>(movie.size()));
  std::copy(movie.begin(), movie.end(), buffer);
  ogg_sync_wrote(&sync, static_cast<long>(movie.size()));
  ogg_page page;
  for (int64_t at = 0; ogg_sync_pageout(&sync, &page) == 1; at += page.header_len + page.body_len)
    scan.AddPage(page, at);
  ogg_sync_clear(&sync);
  std::string error;
  EXPECT_FALSE(scan.Finish(error));
  EXPECT_NE(error.find("damaged Ogg Vorbis header"), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().refusal), std::string::npos) << error;

  // The movie shows its picture, silent.
  HandleRegistry handles;
  Renderer renderer(handles, 8, 8);
  VirtualClock clock;
  SoundMixer mixer(handles, kRate);
  MoviePlayer player(renderer, clock, mixer);
  const int handle = player.Open(movie);
  ASSERT_GT(handle, 0) << player.LastError();
  EXPECT_FALSE(player.HasSound(handle));
  ASSERT_TRUE(player.Play(handle, false));
  clock.Advance(300000);
  player.Update();
  EXPECT_EQ(player.PositionMillis(handle), 300);
}

// A track's decoder checks the setup header it is given as the scan does.
TEST_P(HostileSetupInAMovie, IsRefusedByTheTracksDecoder) {
  const Bytes movie = MovieWithTone(1);
  const auto source = MovieSourceOfBytes(movie);
  std::string error;
  std::shared_ptr<const VorbisTrack> track;
  ASSERT_TRUE(TheoraStream::Open(source, error, &track)) << error;
  ASSERT_TRUE(track);
  auto hostile = std::make_shared<VorbisTrack>(*track);
  hostile->headers[2] = testing_support::VorbisSetupHeader(GetParam().books, GetParam().layout);
  EXPECT_FALSE(OpenMovieVorbisDecoder(source, hostile, error));
  EXPECT_NE(error.find(GetParam().refusal), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Setups, HostileSetupInAMovie, ::testing::ValuesIn(testing_support::HostileVorbisSetups()),
                         [](const ::testing::TestParamInfo<testing_support::HostileVorbisSetup>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace platform
