// The per-frame bookkeeping of 10,000 pictures: UpdatePictures (delay
// queues, effect counters, fades, the removal of a few erased pictures and
// the trim, then the index rebuilt) beside a plain loop over the same
// records that steps the same counters inline and removes the same
// pictures. And FindPictureIndex for 10,000 random numbers beside
// std::lower_bound. Goal for both: within 2x of the plain code.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "picture/pictures.h"
#include "state/startup_globals.h"

namespace {

constexpr int kPictures = 10000;
// An upper bound: the random draw can hit the same picture twice, or one whose pending delay queue
// keeps it in the list.
constexpr int kErasedPerFrame = 5;

// Numbers run 0 to 9999 in ascending order. The countdowns start at 1 << 30 so that none runs out
// during a run and each frame does the same kind of work.
std::vector<Vizu_Picture> MakePictures() {
  std::vector<Vizu_Picture> pictures(kPictures);
  for (int i = 0; i < kPictures; ++i) {
    Vizu_Picture& p = pictures[static_cast<size_t>(i)];
    p.number = i;
    p.fileName = "pic.png";
    p.framesLeft = 1 << 30;
    p.effects->fx0Left = 1 << 30;
    p.effects->fx3State = 100000;
    p.effects->fx3Period = 7;
    p.effects->fx3Counter = 14;
    p.effects->fx5Period = 9;
    p.effects->fx8From = 1, p.effects->fx8To = 4, p.effects->fx8Current = 1, p.effects->fx8Period = 5, p.effects->fx8Counter = 5, p.effects->fx8Mode = 1;
    // Every fiftieth picture, 200 in all, gets one delayed command that stays pending. Queue and
    // texts are filled in pairs, one text per entry.
    if (i % 50 == 0) {
      p.delays->delayQueue.push_back({1 << 30, PICTURE_CMD_ERASE, 0, 0});
      p.delays->delayTexts.push_back({""});
    }
  }
  return pictures;
}

// Marks a few pictures erased (outside the timing), refilling the list when
// it has shrunk.
void EraseSome(std::vector<Vizu_Picture>& pictures, const std::vector<Vizu_Picture>& full, std::mt19937& random) {
  // Refills below 9,000 pictures, which takes at least 201 frames at five removals each. It also
  // keeps the list from being empty, which the modulo below relies on.
  if (pictures.size() < kPictures * 9 / 10) pictures = full;
  for (int i = 0; i < kErasedPerFrame; ++i) {
    pictures[random() % pictures.size()].erased = true;
  }
}

// The counters UpdatePictures steps, stepped inline.
void PlainStep(Vizu_Picture& p) {
  if (p.delays.Made()) {
    for (std::vector<int32_t>& entry : p.delays->delayQueue) {
      // Delays and framesLeft go down by the frame multiplier, the effect counters by one per
      // call.
      if (entry[0] > 0) entry[0] -= g_frameMultiplier;
    }
  }
  if (p.effects->fx0Left > 0) --p.effects->fx0Left;
  if (p.effects->fx17Left > 0) --p.effects->fx17Left;
  if (p.effects->fx1Left > 0) --p.effects->fx1Left;
  if (p.effects->fx2Left > 0) --p.effects->fx2Left;
  // A state of 100000 or more flips between even and odd for ever: 100000, 100001, 100000. A
  // smaller one counts down to 0 and stops. With period 7 a change comes every 14 calls.
  if (p.effects->fx3State > 0 && --p.effects->fx3Counter <= 0) {
    p.effects->fx3State = p.effects->fx3State >= 100000 && p.effects->fx3State % 2 == 0 ? p.effects->fx3State + 1 : p.effects->fx3State - 1;
    p.effects->fx3Counter = 2 * p.effects->fx3Period;
  }
  if (p.effects->fx4Left > 0) --p.effects->fx4Left;
  // The phase covers two periods: with period 9 it runs from 0 to 17 and wraps.
  if (p.effects->fx5Period > 0) p.effects->fx5Phase = (p.effects->fx5Phase + 1) % (2 * p.effects->fx5Period);
  // With the values from MakePictures, the current value moves every fifth call: 1, 2, 3, 4, then
  // 1 again.
  if (p.effects->fx8Period > 0 && --p.effects->fx8Counter == 0) {
    p.effects->fx8Counter = p.effects->fx8Period;
    p.effects->fx8Current = p.effects->fx8Current == p.effects->fx8To ? p.effects->fx8From : p.effects->fx8Current + 1;
  }
  // Stops at -1, however large the multiplier.
  p.framesLeft = std::max(p.framesLeft - g_frameMultiplier, -1);
}

void BM_UpdatePictures(benchmark::State& state) {
  const std::vector<Vizu_Picture> full = MakePictures();
  g_pictureList.Clear(false);
  g_pictureList.pictures = full;
  std::mt19937 random(7);
  for (auto _ : state) {
    state.PauseTiming();
    // Runs while the timer is paused, so copying the full list on a refill is not measured.
    EraseSome(g_pictureList.pictures, full, random);
    state.ResumeTiming();
    UpdatePictures();
    benchmark::DoNotOptimize(g_pictureList.indexCount);
  }
  g_pictureList.Clear(false);
}
BENCHMARK(BM_UpdatePictures)->Unit(benchmark::kMicrosecond);

void BM_UpdatePicturesPlainLoop(benchmark::State& state) {
  const std::vector<Vizu_Picture> full = MakePictures();
  std::vector<Vizu_Picture> pictures = full;
  // The same seed as in BM_UpdatePictures, so both draw from the same random sequence.
  std::mt19937 random(7);
  for (auto _ : state) {
    state.PauseTiming();
    EraseSome(pictures, full, random);
    state.ResumeTiming();
    for (Vizu_Picture& p : pictures) PlainStep(p);
    // One pass that keeps the order of the rest. An erased picture stays while it has delayed
    // commands.
    std::erase_if(pictures, [](const Vizu_Picture& p) { return p.erased && p.delays.Read().delayQueue.empty(); });
    benchmark::DoNotOptimize(pictures.data());
  }
}
BENCHMARK(BM_UpdatePicturesPlainLoop)->Unit(benchmark::kMicrosecond);

std::vector<int32_t> RandomNumbers() {
  std::mt19937 random(11);
  std::vector<int32_t> numbers(10000);
  // Gives -10000 to 19999. The cast comes before the subtraction so that the result can be
  // negative.
  for (int32_t& n : numbers) n = static_cast<int32_t>(random() % (kPictures * 3)) - kPictures;
  return numbers;
}

void BM_FindPictureIndex(benchmark::State& state) {
  g_pictureList.Clear(false);
  for (int i = 0; i < kPictures; ++i) {
    Vizu_Picture p;
    // Even numbers from -5000 to 14998, so about a third of the lookups hit; the others fall in
    // gaps or beyond either end.
    p.number = i * 2 - kPictures / 2;
    g_pictureList.pictures.push_back(std::move(p));
  }
  // The pictures went straight into the vector, so the index is built once they are all in.
  g_pictureList.RebuildIndex();
  const std::vector<int32_t> numbers = RandomNumbers();
  for (auto _ : state) {
    int64_t sum = 0;
    for (const int32_t n : numbers) {
      int32_t position = 0;
      FindPictureIndex(n, position);
      // Adding up the positions keeps each lookup's result in use, whether it hit or missed.
      sum += position;
    }
    benchmark::DoNotOptimize(sum);
  }
  g_pictureList.Clear(false);
}
BENCHMARK(BM_FindPictureIndex)->Unit(benchmark::kMicrosecond);

void BM_FindPictureIndexLowerBound(benchmark::State& state) {
  std::vector<Vizu_Picture> pictures;
  for (int i = 0; i < kPictures; ++i) {
    Vizu_Picture p;
    p.number = i * 2 - kPictures / 2;
    pictures.push_back(std::move(p));
  }
  const std::vector<int32_t> numbers = RandomNumbers();
  for (auto _ : state) {
    int64_t sum = 0;
    for (const int32_t n : numbers) {
      // Needs the ascending order built above. Number 0 gives position 2500, the missing 1 gives
      // 2501, and anything above 14998 gives 10000.
      sum += std::lower_bound(pictures.begin(), pictures.end(), n,
                              [](const Vizu_Picture& p, int32_t k) { return p.number < k; }) -
             pictures.begin();
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_FindPictureIndexLowerBound)->Unit(benchmark::kMicrosecond);

}  // namespace
