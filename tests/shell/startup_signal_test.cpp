// A termination signal while the game starts: the start stops between the
// steps of the work it is in (the merge of downloaded data, the archive scan
// and preload, the fonts, the reading of the data) or between its own, the
// program ends by the signal, and every file is whole; a merge cut short
// leaves the rest for the next start. Each case runs in a child process of its own (a death test)
// that installs the handlers and sends itself the signal from inside the
// work; the test then looks at the game folder the child left.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "builder/game_packer.h"
#include "data/archive/builtin_keys.h"
#include "data/database.h"
#include "game_run_fixture.h"
#include "platform/files/whole_file_writer.h"
#include "platform/system/step_stops.h"
#include "platform/system/termination_signals.h"
#include "test_fonts.h"

namespace game_testing {
namespace {

namespace fs = std::filesystem;
using platform::StoppableWork;

struct SignalName {
  int number;
  const char* name;
  friend void PrintTo(const SignalName& signal, std::ostream* out) { *out << signal.name; }
};
constexpr SignalName kSignals[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};

// The downloaded files, in the merge's order: four beside one another, then
// one at the bottom of a chain of folders that the merge climbs back from.
constexpr const char* kMergedFiles[] = {"a.txt", "b.txt", "c.txt", "d.txt", "deep/deep/deep/e.txt"};
constexpr int kAllMerged = 5;

// Where the signal comes: before the given step of a work (1: its first).
struct HeldStart {
  StoppableWork work;
  int step;
  bool settingsRead;  // "Vizu.ini" was read by then, so the end writes it
  int merged;         // downloaded files merged by then
  friend void PrintTo(const HeldStart& held, std::ostream* out) {
    *out << platform::NameOf(held.work) << ", step " << held.step;
  }
};
// The merge's steps: the four files (1 to 4), the chain down (5 to 7), its
// file (8), then the climb back from each of its three folders (9 to 11).
// The data files' steps: the basic settings (1), the system database (2),
// the user database (3), the variable database (4), the links (5). The
// start's own: after the merge (1), after "Vizu.ini" was read (2), after
// the window opened (3), after the fonts (4), after the preload (5).
constexpr HeldStart kHeldStarts[] = {
    {StoppableWork::Start, 2, true, kAllMerged},
    {StoppableWork::Start, 3, true, kAllMerged},
    {StoppableWork::Merge, 3, false, 2},
    {StoppableWork::Merge, 10, false, kAllMerged},  // on the way back up
    {StoppableWork::ArchiveScan, 2, false, kAllMerged},
    {StoppableWork::ArchivePreload, 2, true, kAllMerged},
    {StoppableWork::Fonts, 2, true, kAllMerged},
    {StoppableWork::DataFiles, 1, false, kAllMerged},
    {StoppableWork::DataFiles, 2, true, kAllMerged},
    {StoppableWork::DataFiles, 3, true, kAllMerged},  // between two databases
};

// Inside the child: ends it with 1 and says why.
void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "not so: %s\n", what);
  std::fflush(stderr);
  _exit(1);
}

// The names below `folder` that are temporaries of whole-file writes.
std::vector<std::string> TemporariesBelow(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (platform::IsWholeFileTemporaryName(entry.path().filename().string())) found.push_back(entry.path().string());
  }
  return found;
}

class StartSignalTest : public GameRunTest,
                        public ::testing::WithParamInterface<std::tuple<HeldStart, SignalName>> {
 protected:
  // The game as the work needs it: downloaded files to merge, archives to
  // scan and preload, fonts to register; a FrameSkip the end must keep.
  void PrepareGame(StoppableWork work) {
    folder().Write("Vizu.ini", "FrameSkip=2\r\n");
    for (const char* name : kMergedFiles) {
      folder().Write(std::string("Data/") + name, std::string("old ") + name);
      folder().Write(std::string("Data/_NetDownloadData/") + name, std::string("new ") + name);
    }
    if (work == StoppableWork::ArchiveScan || work == StoppableWork::ArchivePreload) {
      builder::PackOptions options;
      options.perFolder = true;
      std::string error;
      const auto keys = archive::LoadBuiltinKeys(archive::BuiltinKeysFile(), error);
      ASSERT_TRUE(keys) << error;
      ASSERT_TRUE(builder::PackGame(game(), options, *keys, error)) << error;
    }
    const std::vector<uint8_t> font = testing_support::PrivateFontBytes();
    for (const char* name : {"FontA.ttf", "FontB.ttf"})
      folder().Write(name, std::string_view(reinterpret_cast<const char*>(font.data()), font.size()));
  }

  // In the child: the run, with the signal sent before the held step; the
  // start must then go on to no other work, show no box and end through
  // the shutdown; the child then ends by the signal.
  void RunHeldAndEnd(const HeldStart& held, int signal) {
    for (int number : {SIGINT, SIGTERM, SIGHUP}) ::signal(number, SIG_DFL);
    platform::InstallTerminationHandlers();
    int steps = 0;
    bool sent = false;
    bool wentOn = false;
    platform::WatchSteps([&](StoppableWork work) {
      // The work that heard the signal may ask again on its way out (an
      // archive's pieces, then the archives), and the start asks once it
      // is back; no other work may start.
      if (sent && work != held.work && work != StoppableWork::Start) wentOn = true;
      if (work == held.work && ++steps == held.step) {
        raise(signal);
        sent = true;
      }
    });
    g_userDb = Vizu_Database();
    const int code = Run(5);
    platform::WatchSteps({});
    Require(sent, "the start reached the held step");
    Require(!wentOn, "no other work after the signal");
    Require(g_userDb.types.empty(), "the start went no further: the user database was not read");
    Require(code != -100, "the run ended through the shutdown");
    Require(boxes().empty(), "no box shown");
    platform::EndByTerminationSignal();
    _exit(0);
  }
};

TEST_P(StartSignalTest, TheStartEndsByTheSignalAndLeavesEveryFileWhole) {
  const auto& [held, signal] = GetParam();
  PrepareGame(held.work);
  EXPECT_EXIT(RunHeldAndEnd(held, signal.number), ::testing::KilledBySignal(signal.number), "");

  EXPECT_FALSE(fs::exists(game() / "Vizu_ErrorLog.txt")) << "nothing was refused";
  EXPECT_EQ(TemporariesBelow(game()), std::vector<std::string>{});
  const std::string ini = folder().Read("Vizu.ini");
  if (held.settingsRead) {
    EXPECT_NE(ini.find("Start=0\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("FrameSkip=2\r\n"), std::string::npos) << "the FrameSkip it was read with: " << ini;
  } else {
    EXPECT_EQ(ini, "FrameSkip=2\r\n") << "not written before the game started";
  }
  // Every target old or new; those not merged wait in the download folder.
  int merged = 0;
  for (const char* name : kMergedFiles) {
    const std::string target = folder().Read(std::string("Data/") + name);
    if (target == std::string("new ") + name) {
      ++merged;
      EXPECT_FALSE(fs::exists(game() / "Data/_NetDownloadData" / name));
    } else {
      EXPECT_EQ(target, std::string("old ") + name);
      EXPECT_EQ(folder().Read(std::string("Data/_NetDownloadData/") + name), std::string("new ") + name);
    }
  }
  EXPECT_EQ(merged, held.merged);
  // Stopped on its way back, the merge leaves the folders it had not yet
  // climbed out of.
  if (held.merged == kAllMerged && held.work == StoppableWork::Merge) {
    EXPECT_TRUE(fs::is_directory(game() / "Data/_NetDownloadData/deep/deep"));
  }

  // The next start, with no signal, plays and finishes the merge.
  EXPECT_EQ(Run(1), 0);
  for (const char* name : kMergedFiles)
    EXPECT_EQ(folder().Read(std::string("Data/") + name), std::string("new ") + name);
  EXPECT_FALSE(fs::exists(game() / "Data/_NetDownloadData"));
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<HeldStart, SignalName>>& info) {
  const auto& [held, signal] = info.param;
  std::string name(platform::NameOf(held.work));
  for (char& c : name) {
    if (c == ' ') c = '_';
  }
  return name + "_step" + std::to_string(held.step) + "_" + signal.name;
}

INSTANTIATE_TEST_SUITE_P(Starts, StartSignalTest,
                         ::testing::Combine(::testing::ValuesIn(kHeldStarts), ::testing::ValuesIn(kSignals)),
                         CaseName);

}  // namespace
}  // namespace game_testing
