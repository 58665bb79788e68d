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
constexpr int kErasedPerFrame = 5;

std::vector<Vizu_Picture> MakePictures() {
  std::vector<Vizu_Picture> pictures(kPictures);
  for (int i = 0; i < kPictures; ++i) {
    Vizu_Picture& p = pictures[static_cast<size_t>(i)];
    p.number = i;
    p.fileName = "pic.png";
    p.framesLeft = 1 << 30;
    p.fx0Left = 1 << 30;
    p.fx3State = 100000;
    p.fx3Period = 7;
    p.fx3Counter = 14;
    p.fx5Period = 9;
    p.fx8From = 1, p.fx8To = 4, p.fx8Current = 1, p.fx8Period = 5, p.fx8Counter = 5, p.fx8Mode = 1;
    if (i % 50 == 0) {
      p.delayQueue.push_back({1 << 30, PICTURE_CMD_ERASE, 0, 0});
      p.delayTexts.push_back({""});
    }
  }
  return pictures;
}

// Marks a few pictures erased (outside the timing), refilling the list when
// it has shrunk.
void EraseSome(std::vector<Vizu_Picture>& pictures, const std::vector<Vizu_Picture>& full, std::mt19937& random) {
  if (pictures.size() < kPictures * 9 / 10) pictures = full;
  for (int i = 0; i < kErasedPerFrame; ++i) {
    pictures[random() % pictures.size()].erased = true;
  }
}

// The counters UpdatePictures steps, stepped inline.
void PlainStep(Vizu_Picture& p) {
  for (std::vector<int32_t>& entry : p.delayQueue) {
    if (entry[0] > 0) entry[0] -= g_frameMultiplier;
  }
  if (p.fx0Left > 0) --p.fx0Left;
  if (p.fx17Left > 0) --p.fx17Left;
  if (p.fx1Left > 0) --p.fx1Left;
  if (p.fx2Left > 0) --p.fx2Left;
  if (p.fx3State > 0 && --p.fx3Counter <= 0) {
    p.fx3State = p.fx3State >= 100000 && p.fx3State % 2 == 0 ? p.fx3State + 1 : p.fx3State - 1;
    p.fx3Counter = 2 * p.fx3Period;
  }
  if (p.fx4Left > 0) --p.fx4Left;
  if (p.fx5Period > 0) p.fx5Phase = (p.fx5Phase + 1) % (2 * p.fx5Period);
  if (p.fx8Period > 0 && --p.fx8Counter == 0) {
    p.fx8Counter = p.fx8Period;
    p.fx8Current = p.fx8Current == p.fx8To ? p.fx8From : p.fx8Current + 1;
  }
  p.framesLeft = std::max(p.framesLeft - g_frameMultiplier, -1);
}

void BM_UpdatePictures(benchmark::State& state) {
  const std::vector<Vizu_Picture> full = MakePictures();
  g_pictureList.Clear(false);
  g_pictureList.pictures = full;
  std::mt19937 random(7);
  for (auto _ : state) {
    state.PauseTiming();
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
  std::mt19937 random(7);
  for (auto _ : state) {
    state.PauseTiming();
    EraseSome(pictures, full, random);
    state.ResumeTiming();
    for (Vizu_Picture& p : pictures) PlainStep(p);
    std::erase_if(pictures, [](const Vizu_Picture& p) { return p.erased && p.delayQueue.empty(); });
    benchmark::DoNotOptimize(pictures.data());
  }
}
BENCHMARK(BM_UpdatePicturesPlainLoop)->Unit(benchmark::kMicrosecond);

std::vector<int32_t> RandomNumbers() {
  std::mt19937 random(11);
  std::vector<int32_t> numbers(10000);
  for (int32_t& n : numbers) n = static_cast<int32_t>(random() % (kPictures * 3)) - kPictures;
  return numbers;
}

void BM_FindPictureIndex(benchmark::State& state) {
  g_pictureList.Clear(false);
  for (int i = 0; i < kPictures; ++i) {
    Vizu_Picture p;
    p.number = i * 2 - kPictures / 2;
    g_pictureList.pictures.push_back(std::move(p));
  }
  g_pictureList.RebuildIndex();
  const std::vector<int32_t> numbers = RandomNumbers();
  for (auto _ : state) {
    int64_t sum = 0;
    for (const int32_t n : numbers) {
      int32_t position = 0;
      FindPictureIndex(n, position);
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
      sum += std::lower_bound(pictures.begin(), pictures.end(), n,
                              [](const Vizu_Picture& p, int32_t k) { return p.number < k; }) -
             pictures.begin();
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_FindPictureIndexLowerBound)->Unit(benchmark::kMicrosecond);

}  // namespace
