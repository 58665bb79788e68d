/*
 * Checks which source frames a LoopFeed hands out when it plays once, loops, seeks or runs out of
 * data. The readers fill both channels with the frame's own number, so a sample heard tells where
 * it came from. PullNumbers turns the output back into those numbers, and the tests compare them
 * with positions worked out from the loop points. Small readers defined here count seeks, refuse a
 * seek to the end or run dry early. Loop points alone do not make a feed loop: SetLooping turns
 * that on.
 */
#include "platform/sound/loop_feed.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/sound/pcm_reader.h"

namespace platform {
namespace {

// A feed over `frames` frames whose value is the frame number.
LoopFeed NumberedFeed(int frames) {
  auto data = std::make_shared<SoundData>();
  data->rate = 1000;
  data->frames = frames;
  for (int i = 0; i < frames; ++i) data->samples.insert(data->samples.end(), {float(i), float(i)});
  return LoopFeed(std::make_unique<PcmReader>(data), frames);
}

// Asks for at most `chunk` frames at a time until `total` are heard or a pull gives 0, so a result
// shorter than `total` means the feed has ended. A pull may give fewer frames than asked without
// ending the loop. Only the left channel is read.
std::vector<int> PullNumbers(LoopFeed& feed, int total, int chunk) {
  std::vector<int> numbers;
  std::vector<float> buffer(2 * chunk);
  while (static_cast<int>(numbers.size()) < total) {
    const int got = feed.Pull(buffer.data(), std::min(chunk, total - static_cast<int>(numbers.size())));
    if (got == 0) break;
    for (int i = 0; i < got; ++i) numbers.push_back(static_cast<int>(buffer[2 * i]));
  }
  return numbers;
}

struct LoopCase {
  const char* name;
  // As given to SetLoop. An end of 0, one past the sound or one before the start counts as the
  // sound's end: 50 to 40 in 100 frames loops 50 to 100. A start past the sound counts as 0.
  int64_t start, end;
  int firstAfterEnd;   // frame heard right after the effective loop end
  int effectiveEnd;
  // GoogleTest finds this by argument-dependent lookup and prints the case by name instead of as
  // raw bytes.
  friend void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }
};

class LoopFeedLoops : public ::testing::TestWithParam<LoopCase> {};

TEST_P(LoopFeedLoops, TheFrameAfterTheLoopEndIsTheLoopStart) {
  const LoopCase& c = GetParam();
  // The first loop end is at frame 60 or 100, a multiple of neither 7 nor 64, so those pulls
  // straddle it; pulls of 1 meet it between calls, and 1000 asks for all 400 frames at once.
  for (int chunk : {1, 7, 64, 1000}) {
    LoopFeed feed = NumberedFeed(100);
    feed.SetLoop(c.start, c.end);
    feed.SetLooping(true);
    const std::vector<int> heard = PullNumbers(feed, 400, chunk);
    // Stops here on a short result, which the indexing below would read past.
    ASSERT_EQ(heard.size(), 400u) << "chunk " << chunk;
    for (int i = 0; i < c.effectiveEnd; ++i) ASSERT_EQ(heard[i], i);
    const int loopLength = c.effectiveEnd - c.firstAfterEnd;
    // With a loop of 20 to 60, length 40: heard[60] is 20, heard[99] is 59 and heard[100] is 20
    // again.
    for (int i = c.effectiveEnd; i < 400; ++i)
      ASSERT_EQ(heard[i], c.firstAfterEnd + (i - c.effectiveEnd) % loopLength) << "chunk " << chunk << " at " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Points, LoopFeedLoops,
    ::testing::Values(LoopCase{"WholeSound", 0, 0, 0, 100}, LoopCase{"StartOnly", 30, 0, 30, 100},
                      LoopCase{"StartAndEnd", 20, 60, 20, 60}, LoopCase{"OneFrameLoop", 59, 60, 59, 60},
                      LoopCase{"EndPastSound", 10, 500, 10, 100}, LoopCase{"EndBeforeStart", 50, 40, 50, 100},
                      LoopCase{"StartPastSound", 300, 0, 0, 100}),
    [](const ::testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

// ---- What a loop costs ----

// A reader over numbered frames that counts the seeks made on it.
class SeekCountingReader final : public SampleReader {
 public:
  SeekCountingReader(std::shared_ptr<const SoundData> data, int& seeks) : inner_(std::move(data)), seeks_(seeks) {}
  int Read(float* stereo, int frames) override { return inner_.Read(stereo, frames); }
  bool Seek(int64_t frame) override {
    ++seeks_;
    return inner_.Seek(frame);
  }

 private:
  PcmReader inner_;
  // The test's own counter, since the feed takes ownership of the reader; it must outlive the
  // feed.
  int& seeks_;
};

struct LoopCostCase {
  const char* name;
  int64_t start, end;
  int mostSeeks;  // over 20000 frames pulled
  friend void PrintTo(const LoopCostCase& c, std::ostream* os) { *os << c.name; }
};

class LoopFeedCost : public ::testing::TestWithParam<LoopCostCase> {};

// A loop short enough to be held is read once; a longer one costs a seek a
// pass, never one a frame.
TEST_P(LoopFeedCost, ALoopCostsAtMostOneSeekAPass) {
  const LoopCostCase& c = GetParam();
  constexpr int kFrames = 10000;
  auto data = std::make_shared<SoundData>();
  for (int i = 0; i < kFrames; ++i) data->samples.insert(data->samples.end(), {float(i), float(i)});
  int seeks = 0;
  LoopFeed feed(std::make_unique<SeekCountingReader>(data, seeks), kFrames);
  feed.SetLoop(c.start, c.end);
  feed.SetLooping(true);
  const std::vector<int> heard = PullNumbers(feed, 20000, 256);
  ASSERT_EQ(heard.size(), 20000u);
  const int64_t length = c.end - c.start;
  // Uses the points unclamped, so a case here needs start < end <= kFrames. OneFrame hears 0 to
  // 59, then 59 in 19940 more passes, with one seek at most.
  for (int64_t i = 0; i < 20000; ++i) {
    const int64_t expected = i < c.end ? i : c.start + (i - c.end) % length;
    ASSERT_EQ(heard[i], expected) << i;
  }
  EXPECT_LE(seeks, c.mostSeeks);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, LoopFeedCost,
    ::testing::Values(LoopCostCase{"OneFrame", 59, 60, 1}, LoopCostCase{"TwoFrames", 9000, 9002, 1},
                      LoopCostCase{"LongestHeld", 100, 100 + LoopFeed::kHeldLoopFrames, 1},
                      LoopCostCase{"LongerThanHeld", 100, 101 + LoopFeed::kHeldLoopFrames, 5}),
    [](const ::testing::TestParamInfo<LoopCostCase>& info) { return std::string(info.param.name); });

// Looping is never turned on, so the points 10 and 20 have no effect and 80 frames asked for give
// 50.
TEST(LoopFeed, PlayOnceStopsAtTheEndOfTheSoundNotAtTheLoopEnd) {
  LoopFeed feed = NumberedFeed(50);
  feed.SetLoop(10, 20);
  const std::vector<int> heard = PullNumbers(feed, 80, 16);
  ASSERT_EQ(heard.size(), 50u);
  EXPECT_EQ(heard.back(), 49);
}

TEST(LoopFeed, SeekIsClampedToTheSound) {
  LoopFeed feed = NumberedFeed(50);
  feed.Seek(-5);
  EXPECT_EQ(feed.Position(), 0);
  feed.Seek(80);
  // 50 is a valid position, one past the last frame, from which nothing can be pulled.
  EXPECT_EQ(feed.Position(), 50);
  EXPECT_TRUE(PullNumbers(feed, 10, 10).empty());
}

// A reader of numbered frames that refuses its end as a frame to seek to,
// as an Opus file's does.
class EndRefusingReader final : public SampleReader {
 public:
  explicit EndRefusingReader(int frames) : frames_(frames) {}
  int Read(float* stereo, int frames) override {
    const int count = std::max(0, std::min(frames, frames_ - position_));
    for (int i = 0; i < count; ++i) stereo[2 * i] = stereo[2 * i + 1] = float(position_ + i);
    position_ += count;
    return count;
  }
  bool Seek(int64_t frame) override {
    // A refused seek leaves position_ where it was.
    if (frame >= frames_) return false;
    position_ = static_cast<int>(frame);
    return true;
  }

 private:
  int frames_;
  int position_ = 0;
};

TEST(LoopFeed, ASeekToTheEndLeavesTheSoundWholeWhereTheReaderRefusesIt) {
  LoopFeed feed(std::make_unique<EndRefusingReader>(50), 50);
  EXPECT_EQ(PullNumbers(feed, 20, 20).size(), 20u);
  // The reader is at frame 20 and refuses 50, so the feed must hold the end position itself;
  // otherwise the next pull would hear 20 onwards.
  feed.Seek(50);
  EXPECT_EQ(feed.Position(), 50);
  EXPECT_TRUE(PullNumbers(feed, 10, 10).empty());
  EXPECT_EQ(feed.TotalFrames(), 50) << "the end reached by a seek is no shortfall";
  feed.Seek(45);
  const std::vector<int> heard = PullNumbers(feed, 10, 10);
  EXPECT_EQ(heard, (std::vector<int>{45, 46, 47, 48, 49}));
}

// A reader that claims more frames than it has, as a truncated stream does.
class ShortReader final : public SampleReader {
 public:
  int Read(float* stereo, int frames) override {
    // Seek takes any frame, so position_ can lie past 30; max turns the negative remainder into 0
    // frames.
    const int count = std::max(0, std::min(frames, 30 - position_));
    for (int i = 0; i < count; ++i) stereo[2 * i] = stereo[2 * i + 1] = float(position_ + i);
    position_ += count;
    return count;
  }
  bool Seek(int64_t frame) override {
    position_ = static_cast<int>(frame);
    return true;
  }

 private:
  int position_ = 0;
};

// No loop points are set, so the whole sound repeats. The second pull of 25 finds 5 frames left,
// and 70 frames are heard as 30, 30 and 10; the total drops from the claimed 1000 to 30.
TEST(LoopFeed, ADataShortfallShortensTheSoundAndStillLoops) {
  LoopFeed feed(std::make_unique<ShortReader>(), 1000);
  feed.SetLooping(true);
  const std::vector<int> heard = PullNumbers(feed, 70, 25);
  ASSERT_EQ(heard.size(), 70u);
  EXPECT_EQ(heard[29], 29);
  EXPECT_EQ(heard[30], 0);
  EXPECT_EQ(feed.TotalFrames(), 30);
}

}  // namespace
}  // namespace platform
