#pragma once
// A long run of one command kind, as a game that repeats it for a whole
// session: a small game built for the run (the scene game of the shell's
// runs, with more music, ambience and effects, movies, masks and a text file
// added), loose or packed into its archive, played headless by the
// program's own frame loop, and the kind's scripts handed in turn to the
// idle main interpreter, one a frame. A repetition is one pass through them
// (after the kind's prelude, run once). The process's counts are taken
// before the first repetition and after every round of kRepetitionsPerRound
// repetitions, each once the readers of sounds played from their files rest
// (so that a reader the machine's load holds back, with a voice's buffer not
// grown yet or a piece half read, is not taken for what the program keeps),
// and the run says on the standard output how far it has come at each.
//
// What a row must show:
// - memory: what the process holds grows by no more than
//   kSteadyGrowthBound over some later round, and is within
//   kHeldGrowthBound of what it held after the first round (the warm-up:
//   caches filled, the sounds of the kind loaded once), its pages in memory
//   within kResidentGrowthBound (outside the sanitizers), the kit holds
//   no more handles than its bounded caches account for, and the parts hold
//   no more voices, streams, commands, kept decodes or cached sounds than
//   kPartGrowthBound more;
// - descriptors: the process has no more than kDescriptorGrowthBound files
//   open beyond what it had after the first round;
// - work: each later round reads and writes no more bytes, and makes no
//   more read and write calls, than the first round (which loaded
//   everything the first time) and a little slack.
#include <gtest/gtest.h>

#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "../shell/scene_game_fixture.h"
#include "interpreter/vizu_interpreter.h"
#include "long_run_game.h"
#include "platform/kit.h"
#include "process_counts.h"
#include "shell/frame_steps.h"
#include "state/system_state.h"

namespace long_run {

// A round is as long as what a repetition keeps must be to show above the
// bounds: 64 bytes, or one descriptor or handle, a repetition. Kept short,
// as every kind runs twice (loose and packed) under the sanitizers too.
inline constexpr int64_t kRepetitionsPerRound = 300;
inline constexpr int64_t kRounds = 3;  // the warm-up round, then two more
// What the process may hold more: after some later round than before it,
// 64 bytes a repetition (what is kept a repetition shows in every round);
// after the last round than after the first, 1 MiB (a buffer grown once,
// late, shows in one round alone; a music kept a play is a MB a play).
inline constexpr int64_t kSteadyGrowthBound = 64 * kRepetitionsPerRound;
inline constexpr int64_t kHeldGrowthBound = 1 << 20;
// What its pages in memory may grow (outside the sanitizers): the
// allocator's own rounding, and what libraries map for themselves.
inline constexpr int64_t kResidentGrowthBound = 4 << 20;
// The handles the kit may hold more: the font cache alone keeps up to 100
// fonts, and where in its round of sizes a round of repetitions ends varies
// (a handle kept per repetition is 600).
inline constexpr int64_t kHandleGrowthBound = 128;
// The descriptors the process may have open more: a music streamed from its
// file and a movie being shown keep theirs while they play, and where a
// round ends they may or may not (a descriptor kept per repetition is
// 600).
inline constexpr int64_t kDescriptorGrowthBound = 8;
// What the parts may hold more of their own kinds (voices, streams,
// commands, kept decodes, cached sounds): a sound or a movie that plays on
// where a round ends (one kept a repetition is 600).
inline constexpr int64_t kPartGrowthBound = 8;
static_assert(kHandleGrowthBound < (kRounds - 1) * kRepetitionsPerRound &&
                  kDescriptorGrowthBound < (kRounds - 1) * kRepetitionsPerRound &&
                  kPartGrowthBound < (kRounds - 1) * kRepetitionsPerRound,
              "a handle, descriptor or part's object kept a repetition must show above the bounds");
// The counts judged by what they hold after the last round against after
// the first.
inline constexpr HeldCount kHeldCounts[] = {
    {&ProcessCounts::liveHandles, "handles", kHandleGrowthBound},
    {&ProcessCounts::openDescriptors, "files open", kDescriptorGrowthBound},
    {&ProcessCounts::mixerVoices, "mixer voices", kPartGrowthBound},
    {&ProcessCounts::mixerStreams, "mixer streams", kPartGrowthBound},
    {&ProcessCounts::mixerCommands, "mixer commands queued", kPartGrowthBound},
    {&ProcessCounts::readAheadVoices, "voices read ahead", kPartGrowthBound},
    {&ProcessCounts::keptDecodes, "kept decodes", kPartGrowthBound},
    {&ProcessCounts::namedSounds, "sounds cached by name", kPartGrowthBound},
};
// Slack of a later round's work over the first's: the counts' own reads
// of /proc, and the odd line of a log.
inline constexpr int64_t kByteSlack = 64 << 10;
inline constexpr int64_t kCallSlack = 64;
// A mark's memory is the least seen over this many repetitions from it:
// what readers on other threads hold at a moment (a music's frames read
// ahead) comes and goes, what is kept stays in every one of them.
inline constexpr int64_t kSettlingRepetitions = 16;
// The exit codes with which the frame steps end the run: after the last
// mark, or cut short once the process holds kRunawayBytes more than before
// the first repetition, or has kRunawayDescriptors more files open
// (checked every kRunawayCheck repetitions), so that a kind that keeps
// what each repetition loaded or opened fails before it takes the
// machine's memory or the process's last descriptor.
inline constexpr int kRunFinished = 77;
inline constexpr int kRunCutShort = 78;
inline constexpr int64_t kRunawayBytes = int64_t{256} << 20;
inline constexpr int64_t kRunawayDescriptors = 256;
inline constexpr int64_t kRunawayCheck = 50;

// One command kind: the scripts its repetition hands the main interpreter,
// one a frame.
struct RepeatedKind {
  std::string id;    // the test's name
  std::string name;  // the table's
  std::vector<std::vector<EventCommand>> scripts;
  // Handed out once before the first repetition when not empty (a save
  // that the repetitions read or load).
  std::vector<EventCommand> prelude = {};
  // The game's data folder packed into its archive, the loose files gone.
  bool packed = false;
  // The map drawn each frame (where the characters load their graphics);
  // else left undrawn, the run being about the commands.
  bool drawsMap = false;
  // The audio device stops taking the mix as the repetitions start (one
  // that pulls late, or never): what the game lets go of must go all the
  // same.
  bool deviceStalls = false;
};

// The commands `add` appends to a script.
template <class Add>
std::vector<EventCommand> Script(Add add) {
  EventScript script;
  add(script);
  return script.Build();
}

inline void PrintTo(const RepeatedKind& kind, std::ostream* out) { *out << kind.name; }

// `kind` with the audio device stalled, its name saying so.
inline RepeatedKind WithDeviceStalled(RepeatedKind kind) {
  kind.id += "DeviceStalled";
  kind.name += ", device stalled";
  kind.deviceStalls = true;
  return kind;
}

// `kind` played in the packed game, its name saying so.
inline RepeatedKind WithGamePacked(RepeatedKind kind) {
  kind.id += "Packed";
  kind.name += ", packed";
  kind.packed = true;
  return kind;
}

// The game's frame steps, with the map left undrawn unless the kind asks
// for it (the run is about the commands, and the map's drawing would only
// lengthen it), handing out the kind's scripts while the main interpreter
// is idle and taking the counts.
class RepeatingFrames final : public FrameSteps {
 public:
  RepeatingFrames(const RepeatedKind& kind, std::vector<ProcessCounts>& marks)
      : name_(kind.name),
        scripts_(kind.scripts),
        prelude_(kind.prelude),
        deviceStalls_(kind.deviceStalls),
        drawsMap_(kind.drawsMap),
        marks_(marks) {}

  void MainInterpreter() override {
    Vizu_Interpreter* main = AsInterpreter(g_system.interpreter);
    if (main != nullptr && !main->Running()) HandOut(*main);
    FrameSteps::MainInterpreter();
  }
  void DrawMapScene(Vizu_Scene& scene) override {
    if (drawsMap_) FrameSteps::DrawMapScene(scene);
  }

 private:
  void HandOut(Vizu_Interpreter& main) {
    if (!prelude_.empty()) {
      Start(main, std::exchange(prelude_, {}));
      return;
    }
    if (next_ == 0) {
      // Every script handed out so far has run: `passes_` repetitions.
      const int64_t past = passes_ % kRepetitionsPerRound;
      if (past == 0 && static_cast<int64_t>(marks_.size()) == passes_ / kRepetitionsPerRound) {
        if (passes_ == 0 && deviceStalls_) platform::TheKit().audio().Close();
        marks_.push_back(SettledCountsNow());
        SayHowFar();
      } else if (past < kSettlingRepetitions && !marks_.empty()) {
        SettleHeld(marks_.back(), SettledCountsNow());
      }
      if (passes_ == kRepetitionsPerRound * kRounds + kSettlingRepetitions) throw game_testing::ProgramEnded{kRunFinished};
      if (passes_ % kRunawayCheck == 0 && !marks_.empty()) {
        const ProcessCounts more = CountsBetween(marks_.front(), CountsNow());
        if (more.heldBytes > kRunawayBytes || more.openDescriptors > kRunawayDescriptors)
          throw game_testing::ProgramEnded{kRunCutShort};
      }
    }
    Start(main, scripts_[next_]);
    next_ = (next_ + 1) % scripts_.size();
    if (next_ == 0) ++passes_;
  }

  static void Start(Vizu_Interpreter& main, std::vector<EventCommand> script) {
    main.ownCommands = std::move(script);
    main.UseOwnCommands();
    main.line = 0;
  }

  // A line at each mark, so that a run of minutes shows that it moves (the
  // clock is printed, never judged).
  void SayHowFar() {
    const ProcessCounts& now = marks_.back();
    const auto seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    std::printf("  %s: %" PRId64 " of %" PRId64 " repetitions after %.0f s (%" PRId64 " KiB held, %" PRId64
                " files open)\n",
                name_.c_str(), passes_, kRepetitionsPerRound * kRounds, seconds, now.heldBytes / 1024,
                now.openDescriptors);
    std::fflush(stdout);
  }

  std::string name_;
  std::vector<std::vector<EventCommand>> scripts_;
  std::vector<EventCommand> prelude_;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  bool deviceStalls_;
  bool drawsMap_;
  std::vector<ProcessCounts>& marks_;
  size_t next_ = 0;
  int64_t passes_ = 0;
};

class LongRunTest : public scene_game::EventCommandsRunTest {
 protected:
  // Plays `kind` for kRounds rounds; the counts before the first and after
  // each (fewer when the run ended early).
  std::vector<ProcessCounts> RepeatKind(const RepeatedKind& kind) {
    WriteScene(EventScript().Build(), {}, {}, AddLongRunFiles);
    if (kind.packed) PackLongRunGame(game());
    std::vector<ProcessCounts> marks;
    InstallFrameSteps(std::make_unique<RepeatingFrames>(kind, marks));
    // Frames enough for every repetition whatever waits a script makes.
    const int64_t frames = 4 * kRepetitionsPerRound * kRounds * static_cast<int64_t>(kind.scripts.size() + 1) + 600;
    const int ended = Run(frames);
    EXPECT_NE(ended, kRunCutShort) << kind.name << ": held over " << (kRunawayBytes >> 20) << " MiB, or had over "
                                   << kRunawayDescriptors << " files open, more after "
                                   << (marks.size() - 1) * kRepetitionsPerRound << " to "
                                   << marks.size() * kRepetitionsPerRound << " repetitions";
    EXPECT_EQ(ended, kRunFinished) << kind.name << ": the run ended before its last repetition";
    EXPECT_TRUE(boxes().empty()) << (boxes().empty() ? "" : boxes()[0].text);
    EXPECT_TRUE(g_runState.errorText.empty()) << g_runState.errorText;
    return marks;
  }
};

// The row's checks on the counts before the first round and after each,
// and its line of the table on the standard output.
void JudgeRow(const std::string& name, const std::vector<ProcessCounts>& marks);

}  // namespace long_run
