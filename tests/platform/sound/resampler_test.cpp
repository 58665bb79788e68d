/*
 * Checks sample-rate conversion by feeding synthetic stereo sound through a resampler and
 * measuring what comes out. The parameterized test passes a sine through the chunked feeding
 * helper, then judges the result by its frame count and by its strength at two frequencies. The
 * cubic tests check exact samples at equal rates and a change of rates in mid-stream. Sample
 * vectors are interleaved, so frame i sits at 2 * i and 2 * i + 1.
 */
#include "platform/sound/resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace platform {
namespace {

// Runs `input` (stereo) through a resampler in small, uneven pieces, then
// flushes the tail with zeros.
std::vector<float> Convert(Resampler& resampler, const std::vector<float>& input) {
  std::vector<float> output, buffer(2 * 64);
  std::vector<float> feed = input;
  feed.resize(feed.size() + 2 * static_cast<size_t>(resampler.InputLatency()), 0.0f);
  size_t at = 0;
  int piece = 1;
  while (at < feed.size() / 2) {
    // Sizes run 2, 3, up to 37, then 1 and round again, cut to the frames left.
    int in = std::min<int>(piece++ % 37 + 1, static_cast<int>(feed.size() / 2 - at));
    int out = 64;
    // Both counts are passed as limits and come back as frames consumed and produced. From 22050
    // to 48000, 37 frames in would make about 80, more than the 64 that fit, so input left over is
    // offered again next time.
    resampler.Process(feed.data() + 2 * at, in, buffer.data(), out);
    output.insert(output.end(), buffer.begin(), buffer.begin() + 2 * out);
    at += in;
    // Without progress on either side the loop would never end.
    if (in == 0 && out == 0) break;
  }
  return output;
}

std::vector<float> Sine(double hz, int rate, int frames) {
  std::vector<float> samples(2 * static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i)
    samples[2 * i] = samples[2 * i + 1] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * hz * i / rate));
  return samples;
}

// Strength of `hz` in the left channel (one DFT bin).
double Strength(const std::vector<float>& stereo, double hz, int rate) {
  double re = 0.0, im = 0.0;
  for (size_t i = 0; i < stereo.size() / 2; ++i) {
    re += stereo[2 * i] * std::cos(2 * std::numbers::pi * hz * i / rate);
    im += stereo[2 * i] * std::sin(2 * std::numbers::pi * hz * i / rate);
  }
  // Dividing by the frame count makes this independent of length: a matching sine of amplitude 0.5
  // gives about 0.25, hence the 0.2 threshold in the test.
  return std::hypot(re, im) / (stereo.size() / 2);
}

struct RateCase {
  const char* name;
  ResamplerKind kind;
  int in, out;
  friend void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }
};

class ResamplerRates : public ::testing::TestWithParam<RateCase> {};

TEST_P(ResamplerRates, KeepsLengthAndPitchInTime) {
  const RateCase& c = GetParam();
  auto resampler = MakeResampler(c.kind, c.in, c.out);
  const std::vector<float> output = Convert(*resampler, Sine(440.0, c.in, c.in / 2));
  // Half a second goes in, so 48000 Hz output should hold 24000 frames, give or take 480.
  EXPECT_NEAR(static_cast<double>(output.size() / 2), c.out / 2.0, c.out / 100.0);
  // The tone stays at 440 Hz in output time: strong there, weak a semitone off.
  EXPECT_GT(Strength(output, 440.0, c.out), 0.2);
  EXPECT_LT(Strength(output, 466.2, c.out), 0.05);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ResamplerRates,
                         ::testing::Values(RateCase{"SincUp", ResamplerKind::Sinc, 22050, 48000},
                                           RateCase{"SincDown", ResamplerKind::Sinc, 96000, 44100},
                                           RateCase{"CubicUp", ResamplerKind::Cubic, 22050, 48000},
                                           RateCase{"CubicDown", ResamplerKind::Cubic, 96000, 44100},
                                           RateCase{"CubicSame", ResamplerKind::Cubic, 44100, 44100}),
                         [](const ::testing::TestParamInfo<RateCase>& info) { return std::string(info.param.name); });

TEST(CubicResampler, AtEqualRatesTheFirstOutputIsTheFirstInputExactly) {
  auto resampler = MakeCubicResampler(8000, 8000);
  std::vector<float> input;
  // The channels have opposite signs, so swapping or mixing them fails from the second frame on.
  for (int i = 0; i < 50; ++i) input.insert(input.end(), {i * 0.01f, -i * 0.01f});
  const std::vector<float> output = Convert(*resampler, input);
  ASSERT_GE(output.size(), input.size());
  for (size_t i = 0; i < input.size(); ++i) ASSERT_FLOAT_EQ(output[i], input[i]) << i;
}

TEST(CubicResampler, RateChangesTakeEffectWithoutARestart) {
  auto resampler = MakeCubicResampler(8000, 8000);
  std::vector<float> input(2 * 1000, 0.25f), out(2 * 4000);
  int in = 500, made = 4000;
  resampler->Process(input.data(), in, out.data(), made);
  // A few frames may be held back for interpolation, so slightly fewer than 500 come out.
  EXPECT_NEAR(made, 497, 3);
  resampler->SetRates(16000, 8000);
  in = 500;
  made = 4000;
  resampler->Process(input.data(), in, out.data(), made);
  // Halving the rate turns 500 frames into about 250.
  EXPECT_NEAR(made, 250, 2);
  EXPECT_FLOAT_EQ(out[2 * (made - 1)], 0.25f);  // a steady signal stays steady
}

}  // namespace
}  // namespace platform
