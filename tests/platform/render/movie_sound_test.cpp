// A movie's sound track through the mixer: it sounds while the picture plays
// and follows pause, seek, loop, the end, the rate, the volume and the
// release of the movie; it is moved back to the picture only when the two
// drift apart; damaged tracks leave the picture playing. On a real device
// the track is read from the movie off the mixing thread, so a movie file
// that blocks never holds up the mix.
//
// The track of the test movie is a 441 Hz tone in ten 100 ms steps of
// loudness, step i at amplitude (i + 1) / 20, so the loudness heard tells
// which part of the track plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/movie/movie_player.h"
#include "platform/movie/movie_sound_track.h"
#include "platform/movie/theora_stream.h"
#include "platform/sound/sound_mixer.h"
#include "platform/time/clock.h"
#include "theora_fixture.h"

namespace platform {
namespace {

using render_testing::MovieLayout;
using render_testing::SoundDamage;

constexpr int kRate = 44100;
constexpr int kStepMillis = 10;
constexpr int kStepFrames = kRate * kStepMillis / 1000;
constexpr double kToneHz = 441.0;
constexpr double kPi = 3.14159265358979323846;

double StepAmplitude(int step) { return (step + 1) / 20.0; }

// `millis` of the stepped tone.
std::vector<float> SteppedTone(int millis) {
  std::vector<float> samples(static_cast<size_t>(millis) * kRate / 1000);
  for (size_t i = 0; i < samples.size(); ++i) {
    const int step = static_cast<int>(i * 10 / kRate);
    samples[i] = static_cast<float>(StepAmplitude(step) * std::sin(2 * kPi * kToneHz * i / kRate));
  }
  return samples;
}

// One second of picture (ten frames at 10 per second) with `soundMillis` of track.
std::vector<uint8_t> MovieWithSound(int soundMillis, SoundDamage damage = SoundDamage::None) {
  MovieLayout layout;
  layout.width = 32, layout.height = 32;
  layout.frameColours.assign(10, 0x808080);
  layout.sound = SteppedTone(soundMillis);
  layout.soundRate = kRate;
  layout.soundDamage = damage;
  return render_testing::EncodeTheoraMovie(layout);
}

double Rms(const std::vector<float>& samples, size_t from, size_t count) {
  double sum = 0;
  for (size_t i = from; i < from + count; ++i) sum += static_cast<double>(samples[i]) * samples[i];
  return std::sqrt(sum / static_cast<double>(count));
}

// The step of the track heard in the last 20 ms of `samples`; -1 for silence.
int StepHeard(const std::vector<float>& samples) {
  const double rms = Rms(samples, samples.size() - 2 * kStepFrames, 2 * kStepFrames);
  if (rms < 0.005) return -1;
  return static_cast<int>(std::lround(rms * std::sqrt(2.0) * 20.0)) - 1;
}

// Upward zero crossings per second over the last `frames` of `samples`.
double ToneFrequency(const std::vector<float>& samples, size_t frames) {
  int crossings = 0;
  for (size_t i = samples.size() - frames + 1; i < samples.size(); ++i)
    if (samples[i - 1] < 0 && samples[i] >= 0) ++crossings;
  return crossings * static_cast<double>(kRate) / static_cast<double>(frames);
}

struct MovieSoundTest : ::testing::Test {
  HandleRegistry handles;
  Renderer renderer{handles, 32, 32};
  VirtualClock clock;
  SoundMixer mixer{handles, kRate};
  MoviePlayer player{renderer, clock, mixer};

  int Open(const std::vector<uint8_t>& bytes) {
    const int movie = player.Open(bytes);
    EXPECT_GT(movie, 0) << player.LastError();
    return movie;
  }

  std::vector<float> Render(int frames) {
    std::vector<float> stereo(2 * static_cast<size_t>(frames));
    mixer.Render(stereo.data(), frames);
    std::vector<float> left(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) left[i] = stereo[2 * i];
    return left;
  }

  // Game time passes in 10 ms steps: each step the game updates the player,
  // then the audio device takes the step's frames. The left channel heard.
  std::vector<float> Run(int millis) { return Run(player, millis); }
  std::vector<float> Run(MoviePlayer& updated, int millis) {
    std::vector<float> heard;
    for (int t = 0; t < millis; t += kStepMillis) {
      clock.Advance(kStepMillis * 1000);
      updated.Update();
      const std::vector<float> step = Render(kStepFrames);
      heard.insert(heard.end(), step.begin(), step.end());
    }
    return heard;
  }
};

TEST_F(MovieSoundTest, PlayingCarriesTheTrackInStepWithThePicture) {
  const int movie = Open(MovieWithSound(1000));
  EXPECT_TRUE(player.HasSound(movie));
  EXPECT_EQ(StepHeard(Render(kStepFrames)), -1);  // opened, not played
  ASSERT_TRUE(player.Play(movie, false));
  EXPECT_EQ(StepHeard(Run(250)), 2);
  EXPECT_EQ(StepHeard(Run(400)), 6);
  EXPECT_NEAR(static_cast<double>(player.SoundPositionMillis(movie)), 650.0, 15.0);
}

TEST_F(MovieSoundTest, PausingSilencesAndPlayingGoesOnWhereThePictureIs) {
  const int movie = Open(MovieWithSound(1000));
  player.Play(movie, false);
  Run(250);
  ASSERT_TRUE(player.Pause(movie));
  const std::vector<float> paused = Run(100);
  EXPECT_LT(Rms(paused, 0, paused.size()), 1e-4);  // silent from the first block on
  player.Play(movie, false);
  EXPECT_EQ(StepHeard(Run(100)), 3);  // the picture is at 350 ms
}

TEST_F(MovieSoundTest, ASeekMovesTheSoundWithThePictureAtOnce) {
  const int movie = Open(MovieWithSound(1000));
  player.Play(movie, false);
  Run(100);
  // The very next block plays from the new position, before any Update.
  ASSERT_TRUE(player.Seek(movie, 700));
  EXPECT_EQ(StepHeard(Render(2 * kStepFrames)), 7);
  ASSERT_TRUE(player.Seek(movie, 200));
  EXPECT_EQ(StepHeard(Render(2 * kStepFrames)), 2);
  // A jump smaller than the drift bound moves the sound too.
  ASSERT_TRUE(player.Seek(movie, 260));
  Render(kStepFrames);
  EXPECT_NEAR(static_cast<double>(player.SoundPositionMillis(movie)), 270.0, 3.0);
  player.Pause(movie);
  player.Seek(movie, 500);  // a seek while paused plays nothing...
  EXPECT_EQ(StepHeard(Run(30)), -1);
  player.Play(movie, false);  // ...and the sound starts there
  EXPECT_EQ(StepHeard(Run(30)), 5);
}

TEST_F(MovieSoundTest, WhileASeekIsCaughtUpThePictureHoldsAndTheSoundFollowsTheClock) {
  MovieLayout layout;
  layout.width = 32, layout.height = 32;
  layout.oneKeyFrame = true;
  layout.frameColours.assign(10, 0x808080);
  layout.sound = SteppedTone(1000);
  layout.soundRate = kRate;
  MoviePlayer slow(renderer, clock, mixer, 32 * 32);  // one frame decoded an update
  const int movie = slow.Open(render_testing::EncodeTheoraMovie(layout));
  ASSERT_GT(movie, 0) << slow.LastError();
  ASSERT_TRUE(slow.Play(movie, false));
  ASSERT_TRUE(slow.Seek(movie, 700));
  // Frame 7 is seven decodes away: the picture still shows the frame it
  // showed before the seek, while the sound plays at the movie's position.
  EXPECT_EQ(StepHeard(Run(slow, 30)), 7);
  EXPECT_EQ(slow.ShownFrame(movie), 0);
  EXPECT_NEAR(static_cast<double>(slow.SoundPositionMillis(movie)), 730.0, 15.0);
  // Caught up, the picture is where the clock is, the sound still with it.
  EXPECT_EQ(StepHeard(Run(slow, 100)), 8);
  EXPECT_EQ(slow.ShownFrame(movie), slow.PositionMillis(movie) / 100);
}

TEST_F(MovieSoundTest, TheSoundEndsWithAMoviePlayedOnce) {
  const int movie = Open(MovieWithSound(1000));
  player.Play(movie, false);
  const std::vector<float> heard = Run(1200);
  EXPECT_FALSE(player.IsPlaying(movie));
  EXPECT_EQ(StepHeard(std::vector<float>(heard.begin(), heard.begin() + 99 * kStepFrames)), 9);
  EXPECT_LT(Rms(heard, 101 * kStepFrames, 19 * kStepFrames), 1e-4);
}

TEST_F(MovieSoundTest, ALoopingMovieLoopsItsSoundWithoutAGap) {
  const int movie = Open(MovieWithSound(1000));
  player.Play(movie, true);
  Run(500);
  // The device runs 50 ms ahead of the game (within the drift bound): the
  // sound reaches the loop before the picture does.
  Render(5 * kStepFrames);
  const std::vector<float> heard = Run(750);
  EXPECT_EQ(StepHeard(heard), 2);
  // Still 50 ms ahead: the loop did not count as drift.
  EXPECT_EQ(player.PositionMillis(movie), 250);
  EXPECT_NEAR(static_cast<double>(player.SoundPositionMillis(movie)), 300.0, 3.0);
  // Every period of the tone around the loop (at 450 ms of `heard`) sounds.
  constexpr int kPeriod = 100;
  for (int at = 400 * kRate / 1000; at < 500 * kRate / 1000; at += kPeriod)
    EXPECT_GT(Rms(heard, at, kPeriod), 0.02) << "at " << at * 1000 / kRate << " ms";
}

TEST_F(MovieSoundTest, ASoundShorterThanThePictureStopsAndStartsAgainOnEachLoop) {
  const int movie = Open(MovieWithSound(500));
  player.Play(movie, true);
  EXPECT_EQ(StepHeard(Run(700)), -1);
  EXPECT_EQ(StepHeard(Run(550)), 2);  // the picture's second loop, at 250 ms
}

TEST_F(MovieSoundTest, ASoundLongerThanThePictureIsCutAtThePicturesEnd) {
  const int movie = Open(MovieWithSound(1500));
  player.Play(movie, true);
  EXPECT_EQ(StepHeard(Run(1150)), 1);  // looped at one second, not at 1.5
}

struct RateCase {
  double rate;
  int runMillis;  // of game time, to reach 200 ms of movie
};

class MovieSoundRate : public MovieSoundTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(MovieSoundRate, TheRateResamplesTheSoundAndKeepsItWithThePicture) {
  const RateCase c = GetParam();
  const int movie = Open(MovieWithSound(1000));
  player.SetRate(movie, c.rate);
  player.Play(movie, false);
  const std::vector<float> heard = Run(c.runMillis);
  EXPECT_EQ(player.PositionMillis(movie), 200);
  // Step 1 (100..200 ms of movie), pitched by the rate as a tape would be.
  EXPECT_EQ(StepHeard(heard), 1);
  EXPECT_NEAR(ToneFrequency(heard, heard.size() - 2 * kStepFrames), kToneHz * c.rate, kToneHz * c.rate * 0.03);
  EXPECT_NEAR(static_cast<double>(player.SoundPositionMillis(movie)), 200.0, 15.0 * c.rate);
}

INSTANTIATE_TEST_SUITE_P(Rates, MovieSoundRate, ::testing::Values(RateCase{0.5, 400}, RateCase{2.0, 100}),
                         [](const ::testing::TestParamInfo<RateCase>& info) {
                           return info.param.rate < 1 ? std::string("Half") : std::string("Double");
                         });

struct VolumeCase {
  const char* name;
  VolumeCurve curve;
  int volume;
  double gain;  // expected amplitude factor
};

void PrintTo(const VolumeCase& c, std::ostream* out) { *out << c.name; }

class MovieSoundVolume : public MovieSoundTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(MovieSoundVolume, TheVolumeGoesThroughTheMixersCurve) {
  const VolumeCase c = GetParam();
  mixer.SetVolumeCurve(c.curve);
  const int movie = Open(MovieWithSound(1000));
  player.SetVolume(movie, c.volume);
  player.Play(movie, false);
  const std::vector<float> heard = Run(60);
  const double full = StepAmplitude(0) / std::sqrt(2.0);
  EXPECT_NEAR(Rms(heard, heard.size() - 2 * kStepFrames, 2 * kStepFrames), full * c.gain, full * 0.05);
}

INSTANTIATE_TEST_SUITE_P(
    Volumes, MovieSoundVolume,
    ::testing::Values(VolumeCase{"Full", VolumeCurve::Loudness, 10000, 1.0},
                      VolumeCase{"HalfOnTheLoudnessCurve", VolumeCurve::Loudness, 5000, 0.25},
                      VolumeCase{"HalfOnTheLegacyCurve", VolumeCurve::Legacy, 5000, 0.5},
                      VolumeCase{"Silent", VolumeCurve::Loudness, 0, 0.0}),
    [](const ::testing::TestParamInfo<VolumeCase>& info) { return std::string(info.param.name); });

TEST_F(MovieSoundTest, AVolumeChangeWhilePlayingIsHeardAtOnce) {
  const int movie = Open(MovieWithSound(1000));
  player.Play(movie, false);
  const double before = Rms(Run(60), 3 * kStepFrames, 2 * kStepFrames);
  player.SetVolume(movie, 5000);
  const std::vector<float> after = Run(20);
  EXPECT_NEAR(Rms(after, kStepFrames, kStepFrames) / before, 0.25, 0.02);
}

TEST_F(MovieSoundTest, ReleasingTheImageStopsTheSound) {
  const int movie = Open(MovieWithSound(1000));
  player.Play(movie, true);
  EXPECT_EQ(StepHeard(Run(100)), 0);
  ASSERT_TRUE(handles.Release(movie));
  const std::vector<float> heard = Run(50);
  EXPECT_LT(Rms(heard, 0, heard.size()), 1e-4);
  EXPECT_EQ(player.Count(), 0u);
}

TEST_F(MovieSoundTest, DriftWithinTheBoundIsLeftAloneAndBeyondItTheSoundIsMovedBack) {
  const int movie = Open(MovieWithSound(1000));
  player.Play(movie, false);
  Run(100);
  // The audio device runs 50 ms ahead of the game's clock: within the bound.
  Render(5 * kStepFrames);
  Run(10);
  EXPECT_NEAR(static_cast<double>(player.SoundPositionMillis(movie)), 160.0, 5.0);
  // Another 100 ms ahead, 140 in all: the sound goes back to the picture
  // (at 120 ms), and the step's block plays from there.
  Render(10 * kStepFrames);
  Run(10);
  EXPECT_EQ(player.PositionMillis(movie), 120);
  EXPECT_NEAR(static_cast<double>(player.SoundPositionMillis(movie)), 130.0, 5.0);
}

TEST_F(MovieSoundTest, ATrackThatRunsOutJustAheadOfThePictureIsNotPlayedAgain) {
  const int movie = Open(MovieWithSound(1000));
  player.Play(movie, false);
  Run(900);
  Render(5 * kStepFrames);  // the sound 50 ms ahead, within the bound
  const std::vector<float> heard = Run(150);
  // The track's end is heard in the fifth step; the picture ends at the tenth.
  EXPECT_GT(Rms(heard, 4 * kStepFrames, kStepFrames), 0.1);
  EXPECT_LT(Rms(heard, 5 * kStepFrames, 10 * kStepFrames), 1e-4);
}

TEST_F(MovieSoundTest, AMovieWithoutASoundTrackPlaysAsBefore) {
  MovieLayout layout;
  layout.width = 32, layout.height = 32;
  layout.frameColours.assign(10, 0x808080);
  const int movie = Open(render_testing::EncodeTheoraMovie(layout));
  EXPECT_FALSE(player.HasSound(movie));
  EXPECT_EQ(player.SoundPositionMillis(movie), -1);
  player.Play(movie, false);
  const std::vector<float> heard = Run(200);
  EXPECT_EQ(player.PositionMillis(movie), 200);
  EXPECT_LT(Rms(heard, 0, heard.size()), 1e-6);
}

TEST_F(MovieSoundTest, APlayerWithoutAMixerPlaysThePictureAlone) {
  MoviePlayer silent(renderer, clock);
  const int movie = silent.Open(MovieWithSound(1000));
  ASSERT_GT(movie, 0) << silent.LastError();
  EXPECT_FALSE(silent.HasSound(movie));
  silent.Play(movie, false);
  clock.Advance(100000);
  silent.Update();
  EXPECT_EQ(silent.PositionMillis(movie), 100);
}

struct DamageCase {
  const char* name;
  SoundDamage damage;
  bool hasSound;
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

class DamagedSoundTrack : public MovieSoundTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedSoundTrack, LeavesThePicturePlaying) {
  const int movie = Open(MovieWithSound(1000, GetParam().damage));
  EXPECT_EQ(player.HasSound(movie), GetParam().hasSound);
  player.Play(movie, true);
  const std::vector<float> heard = Run(1500);
  player.Seek(movie, 600);
  Run(100);
  EXPECT_TRUE(player.IsPlaying(movie));
  EXPECT_EQ(player.PositionMillis(movie), 700);
  for (float v : heard) ASSERT_TRUE(std::isfinite(v) && v >= -1.0f && v <= 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Tracks, DamagedSoundTrack,
    ::testing::Values(DamageCase{"SetupHeaderIsNoise", SoundDamage::GarbageSetup, false},
                      DamageCase{"AudioPacketsAreNoise", SoundDamage::GarbageAudio, true}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// The mixer on its own thread, as under a real audio device, while the game
// thread plays, seeks, pauses, changes rate and volume, and releases movies.
// Run under the sanitizer build this catches races that free or reuse memory.
TEST_F(MovieSoundTest, GameThreadControlsWhileTheAudioThreadRenders) {
  const std::vector<uint8_t> bytes = MovieWithSound(1000);
  std::atomic<bool> running{true};
  std::thread audio([&] {
    std::vector<float> out(2 * 256);
    while (running.load()) {
      mixer.Render(out.data(), 256);
      for (float v : out) ASSERT_TRUE(v >= -1.0f && v <= 1.0f);
    }
  });
  uint32_t seed = 3;
  auto next = [&seed](int below) { return static_cast<int>((seed = seed * 1664525u + 1013904223u) >> 8) % below; };
  std::vector<int> movies;
  for (int step = 0; step < 400; ++step) {
    if (movies.empty() || next(20) == 0) movies.push_back(player.Open(bytes));
    const int movie = movies[next(static_cast<int>(movies.size()))];
    switch (next(7)) {
      case 0: player.Play(movie, next(2) == 0); break;
      case 1: player.Pause(movie); break;
      case 2: player.Seek(movie, next(1100)); break;
      case 3: player.SetRate(movie, 0.25 * next(12)); break;
      case 4: player.SetVolume(movie, next(10001)); break;
      case 5:
        if (next(4) == 0) {
          handles.Release(movie);
          movies.erase(std::find(movies.begin(), movies.end(), movie));
        }
        break;
      default: break;
    }
    clock.Advance(5000);
    player.Update();
  }
  for (int movie : movies) handles.Release(movie);
  player.Update();
  running.store(false);
  audio.join();
  EXPECT_EQ(player.Count(), 0u);
}

// ---- On a real device ----

// A movie's bytes whose reads can be held (ten seconds at most, so that a mix
// that waits for them fails instead of hanging), counting the reads made on
// the thread it watches.
class HeldMovieSource final : public MovieSource {
 public:
  explicit HeldMovieSource(std::vector<uint8_t> bytes) : inner_(MovieSourceOfBytes(std::move(bytes))) {}

  int64_t Size() const override { return inner_->Size(); }
  int64_t ReadAt(int64_t offset, void* buffer, int64_t bytes) override {
    {
      std::unique_lock lock(lock_);
      if (std::this_thread::get_id() == watched_) ++readsOnWatched_;
      if (!timedOut_ && !released_.wait_for(lock, std::chrono::seconds(10), [this] { return !held_; }))
        timedOut_ = true;
    }
    return inner_->ReadAt(offset, buffer, bytes);
  }

  void Watch(std::thread::id thread) {
    std::lock_guard lock(lock_);
    watched_ = thread;
  }
  void Hold(bool held) {
    {
      std::lock_guard lock(lock_);
      held_ = held;
    }
    released_.notify_all();
  }
  int ReadsOnWatched() {
    std::lock_guard lock(lock_);
    return readsOnWatched_;
  }
  bool TimedOut() {
    std::lock_guard lock(lock_);
    return timedOut_;
  }

 private:
  std::shared_ptr<MovieSource> inner_;
  std::mutex lock_;
  std::condition_variable released_;
  std::thread::id watched_;
  bool held_ = false;
  bool timedOut_ = false;
  int readsOnWatched_ = 0;
};

TEST_F(MovieSoundTest, OnARealDeviceTheMixNeverReadsTheMovieAndABlockedMovieLeavesTheOtherSoundsPlaying) {
  mixer.SetRenderWaitsForFiles(false);
  auto source = std::make_shared<HeldMovieSource>(MovieWithSound(1000));
  std::string error;
  std::shared_ptr<const VorbisTrack> vorbis;
  const std::unique_ptr<TheoraStream> picture = TheoraStream::Open(source, error, &vorbis);
  ASSERT_TRUE(picture && vorbis) << error;
  const std::unique_ptr<MovieSoundTrack> track =
      MovieSoundTrack::Open(source, vorbis, picture->FrameTimeMicros() * picture->FrameCount(), mixer, error);
  ASSERT_TRUE(track) << error;
  // An effect on the right only: the left channel is the movie's.
  constexpr float kEffect = 0.05f;
  std::vector<float> effect(2 * static_cast<size_t>(kRate));
  for (int i = 0; i < kRate; ++i) effect[2 * i + 1] = kEffect;
  const int beep = mixer.LoadFromSamples(std::move(effect), 2, kRate);
  ASSERT_TRUE(mixer.Play(beep, PlayMode::Loop, true));

  // From here this thread is the audio device's.
  source->Watch(std::this_thread::get_id());
  MovieSoundTrack::Picture playing;
  playing.playing = true;
  playing.jumped = true;
  track->Follow(playing);

  std::vector<float> stereo(2 * static_cast<size_t>(kStepFrames));
  // One device block, a little after the last; whether the movie sounds in
  // it. Every frame must carry the effect.
  auto block = [&] {
    mixer.Render(stereo.data(), kStepFrames);
    bool movie = false;
    for (int i = 0; i < kStepFrames; ++i) {
      EXPECT_NEAR(stereo[2 * i + 1] - stereo[2 * i], kEffect, 1e-5f) << "the effect is not heard at frame " << i;
      movie = movie || std::fabs(stereo[2 * i]) > 0.01f;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return movie;
  };

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool heard = false;
  while (!heard && std::chrono::steady_clock::now() < deadline) heard = block();
  EXPECT_TRUE(heard) << "the movie's sound is never heard";

  source->Hold(true);
  // Past what was read ahead, and past the track's end: each block comes
  // back at once with the effect in it, and the movie falls silent.
  bool movieAtTheEnd = true;
  for (int i = 0; i < 2 * kRate / kStepFrames; ++i) movieAtTheEnd = block();
  EXPECT_FALSE(movieAtTheEnd);
  EXPECT_FALSE(source->TimedOut()) << "the mix waited for the blocked movie";
  source->Hold(false);
  EXPECT_EQ(source->ReadsOnWatched(), 0) << "the movie was read on the device's thread";
}

}  // namespace
}  // namespace platform
