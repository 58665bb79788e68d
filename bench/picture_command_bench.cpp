// The picture command against direct calls in the same run: a move and an
// erase of the pictures 1 to 2,000,000,000 through the interpreter while
// 1,000 pictures exist, beside calling Move and Erase on those 1,000
// pictures directly with the same values. The command walks the pictures
// that exist, so the two should cost nearly the same.
// Goal: "x_direct" under 1.5.
// And a show of the pictures 1 to 50,000 and 1 to 999,999 (a range a
// variable can set) against making as many bare records in a list of their
// own: time and peak memory of each, "bytes_per_picture" of the show and
// "record_bytes" (the record's size), the ratios "x_records_time" and
// "x_records_memory" (goal: memory within 1.2x; the show's work per picture
// on top of the record costs time), and one frame's update and draw of the
// shown pictures against the show ("x_show_update", "x_show_draw").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "peak_memory.h"
#include "picture/pictures.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/kit.h"

#include "builder/event_script_pictures.h"
#include "data/database.h"
#include "interpreter/variable_store.h"
#include "interpreter/vizu_interpreter.h"
#include "picture/picture_list.h"
#include "runtime/error_log.h"
#include "state/run_state.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t PICTURE_COUNT = 1000;
constexpr int32_t RANGE_END = 2'000'000'000;
constexpr int32_t RANGE_END_VARIABLE = 2'000'000;  // normal variable 0
constexpr int32_t MOVE_X = 40, MOVE_Y = 30, MOVE_FRAMES = 20, ERASE_FRAMES = 30;

void MakePictures() {
  ResetPictureList();
  for (int32_t n = 1; n <= PICTURE_COUNT; ++n) {
    Vizu_Picture picture;
    // Spread over the range, so the walk skips long gaps of numbers.
    picture.number = n * 1'000'000;
    picture.erased = false;
    picture.hidden = false;
    g_pictureList.pictures.push_back(std::move(picture));
  }
  g_pictureList.RebuildIndex();
}

// Every picture shown again, so that each erase does its work.
void UnErase() {
  for (Vizu_Picture& p : g_pictureList.pictures) p.erasing = false;
}

void DirectMoveAndErase() {
  for (Vizu_Picture& p : g_pictureList.pictures) {
    p.Move(MOVE_X, MOVE_Y, PICTURE_KEEP, PICTURE_KEEP, PICTURE_BLEND_KEEP, MOVE_FRAMES, PICTURE_KEEP, PICTURE_KEEP,
           PICTURE_KEEP, PICTURE_COLOR_KEEP_BIT, 0, false);
  }
  for (Vizu_Picture& p : g_pictureList.pictures) p.Erase(ERASE_FRAMES, 0, PICTURE_COLOR_KEEP_BIT);
  benchmark::ClobberMemory();
}

// Normal variable 0 holds the range end: numbers of a million and more are
// variable addresses in a command.
void SetUpRangeEndVariable() {
  g_systemDb.types.resize(16);
  g_systemDb.types[14].entries.resize(1);
  ResetVariables();
  g_variables.SetNumber(RANGE_END_VARIABLE, RANGE_END);
}

void BM_PictureCommandMoveAndErase(benchmark::State& state) {
  MakePictures();
  SetUpRangeEndVariable();
  g_runState.sceneNumber = SCENE_GAME;
  g_debugWindowOpen = 0;
  EventScript script;
  PictureCommand move = PictureMove(1, MOVE_X, MOVE_Y, MOVE_FRAMES);
  move.rangeEnd = RANGE_END_VARIABLE;
  AddPictureCommand(script, move);
  PictureCommand erase = PictureErase(1, ERASE_FRAMES);
  erase.rangeEnd = RANGE_END_VARIABLE;
  AddPictureCommand(script, erase);
  const std::vector<EventCommand> list = script.Build();
  Vizu_Interpreter run;
  Clock::duration commandTime{}, directTime{};
  for (auto _ : state) {
    run.Reset(false);
    run.ownCommands = list;
    run.UseOwnCommands();
    run.line = 0;
    g_runState.commandCounter = 0;
    UnErase();
    const auto start = Clock::now();
    run.Update();
    benchmark::ClobberMemory();
    const auto middle = Clock::now();
    UnErase();
    const auto direct = Clock::now();
    DirectMoveAndErase();
    const auto end = Clock::now();
    commandTime += middle - start;
    directTime += end - direct;
  }
  state.counters["x_direct"] =
      std::chrono::duration<double>(commandTime).count() / std::chrono::duration<double>(directTime).count();
  ResetPictureList();
  ResetVariables();
}
BENCHMARK(BM_PictureCommandMoveAndErase)->Unit(benchmark::kMicrosecond);

void BM_PictureRangeShow(benchmark::State& state) {
  const auto RANGE_PICTURES = static_cast<int32_t>(state.range(0));
  platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
  // Outside a running game the range's warning is not reported (no box waits).
  g_runState.sceneNumber = SCENE_RESTART;
  PictureShowArgs args;
  Clock::duration showTime{}, recordTime{}, updateTime{}, drawTime{};
  int64_t showBytes = 0, recordBytes = 0;
  for (auto _ : state) {
    ResetPictureList();
    auto start = Clock::now();
    showBytes += bench_memory::PeakGrowth(
        [&args, RANGE_PICTURES] { ShowPictures(1, RANGE_PICTURES, "<SQUARE>", args, true); });
    showTime += Clock::now() - start;
    start = Clock::now();
    UpdatePictures();
    updateTime += Clock::now() - start;
    start = Clock::now();
    DrawPictureLayer(0);
    DrawPictureLayer(1);
    drawTime += Clock::now() - start;
    ResetPictureList();
    start = Clock::now();
    recordBytes += bench_memory::PeakGrowth([RANGE_PICTURES] {
      std::vector<Vizu_Picture> records;
      records.reserve(RANGE_PICTURES);
      for (int32_t n = 1; n <= RANGE_PICTURES; ++n) records.emplace_back().number = n;
      benchmark::DoNotOptimize(records.data());
    });
    recordTime += Clock::now() - start;
  }
  state.counters["bytes_per_picture"] = static_cast<double>(showBytes) / state.iterations() / RANGE_PICTURES;
  state.counters["x_records_time"] =
      std::chrono::duration<double>(showTime).count() / std::chrono::duration<double>(recordTime).count();
  state.counters["x_records_memory"] = static_cast<double>(showBytes) / static_cast<double>(recordBytes);
  state.counters["record_bytes"] = sizeof(Vizu_Picture);
  const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
  state.counters["x_show_update"] = seconds(updateTime) / seconds(showTime);
  state.counters["x_show_draw"] = seconds(drawTime) / seconds(showTime);
  ResetPictureList();
  platform::RemoveKit();
}
BENCHMARK(BM_PictureRangeShow)->Arg(50'000)->Arg(999'999)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
