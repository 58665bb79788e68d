// The packer as careful with the maker's files as the runtime is with the
// player's: what stands at a name it writes is never written through nor
// waited on, what the loose game would not read is refused by name, and no
// failure or stop leaves a half-written file or an old archive lost.
#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "builder/game_packer.h"
#include "builder/pack_input.h"
#include "builder/pack_progress_lines.h"
#include "data/archive/list_file.h"
#include "address_space_limit.h"
#include "child_check.h"
#include "dump/game_data_reading.h"
#include "not_regular_file.h"
#include "outside_names.h"
#include "platform/files/game_files.h"
#include "platform/files/whole_file_writer.h"
#include "platform/handles/handle_registry.h"
#include "signal_child.h"
#include "temp_folder.h"

namespace builder::test {
namespace {

namespace fs = std::filesystem;
using testing_support::TemporariesIn;

archive::BuiltinKeys TestKeys() {
  return archive::BuiltinKeys{"Pad-Test", {"secret ten", "secret eleven", "secret twelve"}};
}

constexpr const char* kOldArchive = "the archive of an earlier packing";

// Bytes no coder makes smaller, so the archive is larger than they are.
std::string RandomBytes(size_t count) {
  std::mt19937 random(7);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

// A small game, packed once before: its archive "Data.tesk" is there.
class GameToPack : public testing::Test {
 protected:
  GameToPack() {
    temp.Write("game/Data/BasicData/Vizu.dat", "the basic settings");
    temp.Write("game/Data/Picture/Title.png", "the title");
    temp.Write("game/Data/Sound/Theme.ogg", RandomBytes(256 * 1024));
    temp.Write("game/Data.tesk", kOldArchive);
  }
  fs::path game() const { return temp.path() / "game"; }

  std::optional<PackReport> Pack(const PackOptions& options, std::string& error) {
    return PackGame(game(), options, TestKeys(), error);
  }

  // What a failed or stopped packing leaves: the game folder as it was,
  // the old archive whole, no temporary and no archive of its own.
  std::string LeftAsItWas() const {
    std::string wrong;
    if (temp.Read("game/Data.tesk") != kOldArchive) wrong += "the old archive changed; ";
    for (const fs::path& folder : {game(), game() / "Data"}) {
      if (TemporariesIn(folder) != 0) wrong += "a temporary is left in " + folder.string() + "; ";
      for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".tesk") && entry.path() != game() / "Data.tesk") wrong += "a new archive " + name + "; ";
      }
    }
    if (fs::exists(game() / "List.data")) wrong += "a list file; ";
    return wrong;
  }

  // The bytes of `gamePath` as the game reads them from the archives alone.
  std::string ReadPacked(const std::string& gamePath) {
    fs::rename(game() / "Data", temp.path() / "loose");
    fs::create_directories(game() / "Data");
    platform::HandleRegistry handles;
    platform::GameFiles files(game(), handles);
    const auto reading = StartGameDataReading(files, archive::GameFolders{game(), "Data/"}, TestKeys());
    const auto bytes = files.ReadWhole(gamePath, UINT64_MAX);
    fs::remove_all(game() / "Data");
    fs::rename(temp.path() / "loose", game() / "Data");
    return bytes ? std::string(bytes->begin(), bytes->end()) : "(unread: " + files.LastError() + ")";
  }

  testing_support::TempFolder temp;
};

// ---- what stands at a temporary's name ------------------------------------

enum class Planted { LinkOutside, NamedPipe };
enum class PlantedAt { OldPartName, NextTemporaryName };

struct TemporaryNameCase {
  const char* name;
  Planted planted;
  PlantedAt at;
};

class AtATemporaryName : public GameToPack, public testing::WithParamInterface<TemporaryNameCase> {};

// A link at the name leading to the maker's file outside is never written
// through (the file stays as it was, the archive is a file of its own), and
// a named pipe there never holds the packing: its other end is open here,
// so a packing that wrote into it would not block but be caught.
TEST_P(AtATemporaryName, IsNeitherFollowedNorWaitedOn) {
  testing_support::TempFolder outside;
  const fs::path outsideFile = outside.Write("notes.txt", "the maker's own notes");
  const std::string name = GetParam().at == PlantedAt::OldPartName
                               ? "Data.tesk.vizu-pack-part"
                               : platform::WholeFileTemporaryName("Data.tesk", ::getpid(), platform::WholeFileRunMark(),
                                                                  platform::NextWholeFileTemporaryNumber());
  const fs::path plant = game() / name;
  platform::OwnedDescriptor otherEnd;
  if (GetParam().planted == Planted::LinkOutside) {
    fs::create_symlink(outsideFile, plant);
  } else {
    ASSERT_EQ(::mkfifo(plant.c_str(), 0600), 0) << std::strerror(errno);
    otherEnd = platform::OwnedDescriptor(::open(plant.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    ASSERT_TRUE(otherEnd.valid());
  }

  std::string error;
  ASSERT_TRUE(Pack({}, error)) << error;

  EXPECT_EQ(outside.Read("notes.txt"), "the maker's own notes");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(game() / "Data.tesk")));
  if (GetParam().planted == Planted::LinkOutside) {
    EXPECT_EQ(fs::read_symlink(plant), outsideFile) << "the link is not ours to remove";
  } else {
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(plant)));
    char byte;
    EXPECT_EQ(::read(otherEnd.get(), &byte, 1), 0) << "nothing was written into the pipe";
  }
  EXPECT_EQ(TemporariesIn(game()), GetParam().at == PlantedAt::NextTemporaryName ? 1 : 0) << "only the one planted";
  EXPECT_EQ(ReadPacked("Data/Picture/Title.png"), "the title");
}

INSTANTIATE_TEST_SUITE_P(
    PackGame, AtATemporaryName,
    testing::Values(TemporaryNameCase{"LinkAtTheOldPartName", Planted::LinkOutside, PlantedAt::OldPartName},
                    TemporaryNameCase{"LinkAtTheNextTemporaryName", Planted::LinkOutside, PlantedAt::NextTemporaryName},
                    TemporaryNameCase{"PipeAtTheOldPartName", Planted::NamedPipe, PlantedAt::OldPartName},
                    TemporaryNameCase{"PipeAtTheNextTemporaryName", Planted::NamedPipe, PlantedAt::NextTemporaryName}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- what the loose game would not read -----------------------------------

struct RefusedEntryCase {
  const char* name;
  // Plants the entry in the game folder; the path the refusal names, or ""
  // when the system does not allow the entry here.
  std::function<fs::path(const fs::path& game, testing_support::OutsideFolder& outside)> plant;
  bool perFolder;
};

class RefusedEntry : public GameToPack, public testing::WithParamInterface<RefusedEntryCase> {};

TEST_P(RefusedEntry, FailsThePackingNamedWithNothingWrittenNorReadOutside) {
  testing_support::OutsideFolder outside;
  const fs::path named = GetParam().plant(game(), outside);
  if (named.empty()) GTEST_SKIP() << "the system does not allow the entry here";
  outside.Watch();
  PackOptions options;
  options.perFolder = GetParam().perFolder;
  std::string error;
  EXPECT_FALSE(Pack(options, error));
  EXPECT_NE(error.find("cannot pack " + named.string() + ": "), std::string::npos) << error;
  EXPECT_EQ(LeftAsItWas(), "");
  EXPECT_TRUE(outside.Touches().empty()) << "something outside was read";
}

fs::path PlantOutside(testing_support::OutsideForm form, const fs::path& game, testing_support::OutsideFolder& outside,
                      bool folder) {
  if (folder)
    outside.PlantFolder(form, game, "Data/", "Picture/Secrets", "a key");
  else
    outside.Plant(form, game, "Data/", "Picture/secret.png", "a key");
  return outside.PlantedLink();
}

fs::path PlantNotRegular(const fs::path& game, testing_support::NotRegular kind) {
  const fs::path at = game / "Data/Sound/Live.ogg";
  return testing_support::MakeNotRegularFile(at, kind) ? at : fs::path();
}

// A device can be made by the superuser alone (and not in every container).
fs::path PlantDevice(const fs::path& game) {
  const fs::path at = game / "Data/Sound/Device.ogg";
  return ::mknod(at.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0 ? at : fs::path();
}

std::vector<RefusedEntryCase> RefusedEntryCases() {
  using testing_support::OutsideForm;
  using testing_support::NotRegular;
  using Plant = std::function<fs::path(const fs::path&, testing_support::OutsideFolder&)>;
  const auto outside = [](OutsideForm form, bool folder) -> Plant {
    return [form, folder](const fs::path& game, auto& outside) { return PlantOutside(form, game, outside, folder); };
  };
  const std::vector<std::pair<const char*, Plant>> entries = {
      {"LinkToAFileOutside", outside(OutsideForm::LinkOfTheSameCase, false)},
      {"LinkToAFolderOutside", outside(OutsideForm::LinkOfTheSameCase, true)},
      {"LinkAtAFolderOfTheDataFolder", outside(OutsideForm::LinkAtAFolderAbove, false)},
      {"LinkToNowhere", outside(OutsideForm::DanglingLink, false)},
      {"NamedPipe", [](const fs::path& game, auto&) { return PlantNotRegular(game, NotRegular::NamedPipe); }},
      {"Socket", [](const fs::path& game, auto&) { return PlantNotRegular(game, NotRegular::Socket); }},
      {"Device", [](const fs::path& game, auto&) { return PlantDevice(game); }},
  };
  std::vector<RefusedEntryCase> cases;
  for (const bool perFolder : {false, true})
    for (const auto& [name, plant] : entries) cases.push_back({name, plant, perFolder});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(PackGame, RefusedEntry, testing::ValuesIn(RefusedEntryCases()), [](const auto& info) {
  return std::string(info.param.name) + (info.param.perFolder ? "PerFolder" : "Whole");
});

// A link that stays inside the game folder is read as the loose game reads
// it, to a file or to a folder, from the data folder or beside it.
TEST_F(GameToPack, LinksThatStayInsideArePacked) {
  temp.Write("game/Extra/Voice.ogg", "a voice");
  fs::create_symlink("Title.png", game() / "Data/Picture/Alias.png");
  fs::create_directory_symlink("../../Extra", game() / "Data/Sound/Extra");
  std::string error;
  const auto report = Pack({}, error);
  ASSERT_TRUE(report) << error;
  EXPECT_EQ(report->packedFiles, 5u);
  EXPECT_EQ(ReadPacked("Data/Picture/Alias.png"), "the title");
  EXPECT_EQ(ReadPacked("Data/Sound/Extra/Voice.ogg"), "a voice");
}

// A link back to a folder that holds it would make the tree endless.
TEST_F(GameToPack, ALinkBackToAFolderThatHoldsItIsRefused) {
  fs::create_directory_symlink("..", game() / "Data/Picture/Back");
  std::string error;
  EXPECT_FALSE(Pack({}, error));
  EXPECT_NE(error.find((game() / "Data/Picture/Back").string()), std::string::npos) << error;
  EXPECT_NE(error.find("leads back to a folder that holds it"), std::string::npos) << error;
  EXPECT_EQ(LeftAsItWas(), "");
}

TEST_F(GameToPack, ADataFolderThatLeadsOutIsRefused) {
  fs::rename(game() / "Data", temp.path() / "elsewhere");
  fs::create_directory_symlink(temp.path() / "elsewhere", game() / "Data");
  std::string error;
  EXPECT_FALSE(Pack({}, error));
  EXPECT_NE(error.find("cannot pack " + (game() / "Data").string() + ": "), std::string::npos) << error;
  EXPECT_EQ(temp.Read("game/Data.tesk"), kOldArchive);
}

// ---- the list file of an earlier packing ------------------------------------

enum class AtListName { OurListFile, AnotherFile, LinkToOurListFile, NamedPipe };

struct OldListCase {
  const char* name;
  AtListName at;
  bool removed;
};

class OldListFile : public GameToPack, public testing::WithParamInterface<OldListCase> {};

// A packing that needs no list file removes the one an earlier packing left
// (it would send the runtime astray), and nothing else that stands at its
// name: not another file, not a link (nor what it leads to), and a named
// pipe there never holds it.
TEST_P(OldListFile, OnlyOursIsRemoved) {
  archive::ListFile list;
  list.extension = ".pak";
  const std::vector<uint8_t> encoded = archive::EncodeListFile(list, 1);
  const std::string ours(encoded.begin(), encoded.end());
  testing_support::TempFolder outside;
  const fs::path at = game() / "List.data";
  switch (GetParam().at) {
    case AtListName::OurListFile: temp.Write("game/List.data", ours); break;
    case AtListName::AnotherFile: temp.Write("game/List.data", "the maker's list of things to do"); break;
    case AtListName::LinkToOurListFile: fs::create_symlink(outside.Write("List.data", ours), at); break;
    case AtListName::NamedPipe: ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0) << std::strerror(errno); break;
  }
  const std::string before = fs::is_symlink(at) ? fs::read_symlink(at).string() : "";
  std::string error;
  ASSERT_TRUE(Pack({}, error)) << error;
  EXPECT_EQ(fs::exists(fs::symlink_status(at)), !GetParam().removed);
  if (GetParam().at == AtListName::LinkToOurListFile) {
    EXPECT_EQ(fs::read_symlink(at).string(), before);
    EXPECT_EQ(outside.Read("List.data"), ours);
  }
  if (GetParam().at == AtListName::AnotherFile) {
    EXPECT_EQ(temp.Read("game/List.data"), "the maker's list of things to do");
  }
}

INSTANTIATE_TEST_SUITE_P(PackGame, OldListFile,
                         testing::Values(OldListCase{"OursIsRemoved", AtListName::OurListFile, true},
                                         OldListCase{"AnotherFileIsKept", AtListName::AnotherFile, false},
                                         OldListCase{"ALinkIsKept", AtListName::LinkToOurListFile, false},
                                         OldListCase{"APipeIsKept", AtListName::NamedPipe, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- a stop request ---------------------------------------------------------

struct StopCase {
  const char* name;
  bool perFolder;
  int atFile;  // the packing is asked to end as this file (from 1) starts
};

class StoppedPacking : public GameToPack, public testing::WithParamInterface<StopCase> {};

// An ending signal noted by the program's handlers while the archive's
// temporary is being written: the packing stops there, removes every
// temporary, and the old archive stays.
TEST_P(StoppedPacking, RemovesItsTemporariesAndKeepsTheOldArchive) {
  EXPECT_EQ(testing_support::CheckInChild([this] {
              TakeTerminationHandlersAfresh();
              int started = 0;
              int temporariesAtStop = -1;
              PackOptions options;
              options.perFolder = GetParam().perFolder;
              options.progress = [&](const fs::path&, const ArchiveProgress& progress) {
                if (progress.fileBytesDone != 0 || ++started != GetParam().atFile) return;
                temporariesAtStop = TemporariesIn(game()) + TemporariesIn(game() / "Data");
                ::raise(SIGTERM);
              };
              std::string error;
              const auto report = Pack(options, error);
              std::string wrong;
              if (report) wrong += "the packing went on to its end; ";
              if (error != kPackStoppedText) wrong += "said \"" + error + "\"; ";
              if (temporariesAtStop < 1) wrong += "no temporary was being written at the stop; ";
              return wrong + LeftAsItWas();
            }),
            "");
}

INSTANTIATE_TEST_SUITE_P(PackGame, StoppedPacking,
                         testing::Values(StopCase{"AtTheSecondFile", false, 2}, StopCase{"AtTheLastFile", false, 3},
                                         StopCase{"InTheSecondFolderPerFolder", true, 2},
                                         StopCase{"InTheLastFolderPerFolder", true, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file below the folder packed is opened again at its build by the names
// the walk found, each folder on the way judged again: one put since at a
// name leading out of the game folder is refused.
TEST(PackInput, AFileIsOpenedBelowItsFolderOnlyWhereItStaysInside) {
  testing_support::TempFolder temp;
  temp.Write("game/Data/A/B/c.bin", "inside");
  temp.Write("outside/B/c.bin", "outside");
  const PackInputs inputs(temp.path() / "game");
  std::string error;
  const auto game = inputs.GameFolder(error);
  ASSERT_TRUE(game) << error;
  const auto data = inputs.Enter(*game, "Data", error);
  ASSERT_TRUE(data) << error;
  const auto read = [&](const std::string& relative) -> std::optional<std::string> {
    auto file = inputs.OpenBelow(*data, relative, error);
    if (!file) return std::nullopt;
    std::string bytes(static_cast<size_t>(file->size), '\0');
    EXPECT_EQ(::read(file->descriptor.get(), bytes.data(), bytes.size()), file->size);
    return bytes;
  };
  EXPECT_EQ(read("A/B/c.bin"), "inside");
  std::filesystem::rename(temp.path() / "game/Data/A", temp.path() / "game/Data/Kept");
  std::filesystem::create_directory_symlink(temp.path() / "outside", temp.path() / "game/Data/A");
  error.clear();
  EXPECT_EQ(read("A/B/c.bin"), std::nullopt);
  EXPECT_NE(error.find("A"), std::string::npos) << error;
  EXPECT_EQ(read("Kept/B/c.bin"), "inside");
}

// ---- memory running short -------------------------------------------------

class PackedPastTheMemoryLimit : public GameToPack {};

// Less memory left than the coders need: the packing fails for want of
// memory, said, and leaves the game folder as it was.
TEST_F(PackedPastTheMemoryLimit, FailsSaidWithNothingHalfWritten) {
  OPEN_ADDRESS_SPACE_LIMIT_TEST();
  temp.Write("game/Data/Movie/Long.ogv", RandomBytes(4 << 20));
  EXPECT_EXIT(
      {
        RequireInChild(LimitAddressSpace(size_t{2} << 20), "the limit is set");
        std::string error;
        const auto report = Pack({}, error);
        RequireInChild(!report, "the packing fails");
        RequireInChild(error.starts_with("out of memory"), "the reason is the memory");
        RequireInChild(LeftAsItWas().empty(), "the game folder is as it was");
        EndLimitedChild();
      },
      testing::ExitedWithCode(0), "");
}

// A file many times larger than the memory left is packed all the same:
// it is read through the coders a piece at a time.
TEST_F(PackedPastTheMemoryLimit, AFileLargerThanTheMemoryLeftIsPacked) {
  OPEN_ADDRESS_SPACE_LIMIT_TEST();
  // Sparse: it takes no room on the disk.
  fs::resize_file(temp.Write("game/Data/Movie/Long.ogv", ""), uint64_t{256} << 20);
  EXPECT_EXIT(
      {
        RequireInChild(LimitAddressSpace(size_t{48} << 20), "the limit is set");
        std::string error;
        RequireInChild(Pack({}, error).has_value(), "the packing succeeds");
        EndLimitedChild();
      },
      testing::ExitedWithCode(0), "");
}

// ---- the programs run -------------------------------------------------------

struct ProgramRun {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string errors;
};

// How a program is started.
struct ProgramStart {
  std::vector<std::string> arguments;  // the program first
  fs::path output;                     // its output goes there
  rlim_t fileSizeLimit = RLIM_INFINITY;
  // Its error output's pipe full before it starts, so that its first line
  // holds it in the write until the test reads.
  bool errorPipeFull = false;
};

class StartedProgram {
 public:
  // The program started as `start` says, with the system's handling of the
  // ending signals (the test's own is not the program's start).
  explicit StartedProgram(const ProgramStart& start) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return;
    if (start.errorPipeFull) FillPipe(pipeFds[1]);
    pid_ = ::fork();
    if (pid_ == 0) {
      const rlimit limit{start.fileSizeLimit, start.fileSizeLimit};
      const int out = ::open(start.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0 || out < 0 || ::dup2(out, 1) < 0 || ::dup2(pipeFds[1], 2) < 0)
        ::_exit(120);
      for (const int each : {SIGINT, SIGTERM, SIGHUP, SIGXCPU, SIGXFSZ}) ::signal(each, SIG_DFL);
      std::vector<char*> argv;
      for (const std::string& argument : start.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(121);
    }
    ::close(pipeFds[1]);
    errors_ = platform::OwnedDescriptor(pipeFds[0]);
  }

  // A program the test did not see to its end (a check failed on the way)
  // is ended here, so that none outlives the test.
  ~StartedProgram() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  pid_t pid() const { return pid_; }

  // Reads its error output until it ends, and waits for its end.
  ProgramRun Finish() {
    ProgramRun run;
    char piece[4096];
    for (;;) {
      const ssize_t got = ::read(errors_.get(), piece, sizeof piece);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      run.errors.append(piece, static_cast<size_t>(got));
    }
    int status = 0;
    while (pid_ > 0 && ::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    run.status = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    pid_ = -1;
    return run;
  }

 private:
  static void FillPipe(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    const std::string filler(4096, '.');
    while (::write(fd, filler.data(), filler.size()) > 0) {
    }
    ::fcntl(fd, F_SETFL, flags);
  }

  pid_t pid_ = -1;
  platform::OwnedDescriptor errors_;
};

ProgramRun RunProgram(const ProgramStart& start) { return StartedProgram(start).Finish(); }

std::vector<std::string> PackCommand(const fs::path& game) {
  return {VIZU_PACK_PROGRAM, "--keys", VIZU_KEYS_FILE, game.string()};
}

class PackedUnderAFileSizeLimit : public GameToPack, public testing::WithParamInterface<rlim_t> {};

// No archive fits: the write fails as on a full disk, said, and the run
// ends with 1, the old archive whole and no temporary left.
TEST_P(PackedUnderAFileSizeLimit, FailsSaidWithNothingHalfWritten) {
  const ProgramRun run = RunProgram({PackCommand(game()), temp.path() / "out.txt", GetParam()});
  EXPECT_EQ(run.status, 1) << run.errors;
  EXPECT_NE(run.errors.find("vizu-pack: cannot write " + (game() / "Data.tesk").string() + ": " + std::strerror(EFBIG)),
            std::string::npos)
      << run.errors;
  EXPECT_EQ(LeftAsItWas(), "");
}

INSTANTIATE_TEST_SUITE_P(PackGame, PackedUnderAFileSizeLimit, testing::Values(0, 4096, 64 * 1024),
                         [](const auto& info) { return "Limit" + std::to_string(info.param); });

// The programs' own output to a file that cannot grow: its loss is said and
// the run fails, rather than the program ended by the signal.
TEST(ToolsUnderAFileSizeLimit, AnOutputThatCannotBeWrittenIsSaid) {
  testing_support::TempFolder temp;
  for (const std::string program : {VIZU_PACK_PROGRAM, VIZU_DUMP_PROGRAM}) {
    const ProgramRun run = RunProgram({{program, "--help"}, temp.path() / "help.txt", 0});
    EXPECT_EQ(run.status, 1) << program << ": " << run.errors;
    EXPECT_NE(run.errors.find(std::string("cannot write the output: ") + std::strerror(EFBIG)), std::string::npos)
        << program << ": " << run.errors;
  }
}

class PackingProgramSignalled : public GameToPack, public testing::WithParamInterface<int> {};

// The program hears each ending signal while it packs: it is sent once the
// archive's temporary is made, and the program is held in its first line
// (that of a large file starting) until the signal has been sent. It says
// it stopped, removes its temporary, keeps the old archive, and ends by the
// signal, as its sender expects.
TEST_P(PackingProgramSignalled, StopsSaidWithNothingLeft) {
  fs::resize_file(temp.Write("game/Data/Movie/Intro.ogv", ""), kPackLargeFileBytes);
  const platform::OwnedDescriptor created(::inotify_init1(IN_CLOEXEC));
  ASSERT_GE(::inotify_add_watch(created.get(), game().c_str(), IN_CREATE), 0);
  StartedProgram program({PackCommand(game()), temp.path() / "out.txt", RLIM_INFINITY, true});
  ASSERT_GT(program.pid(), 0);
  // A program that failed before its temporary would be held in its
  // message, and the test ended by its time limit.
  for (bool temporary = false; !temporary;) {
    alignas(inotify_event) char events[4096];
    const ssize_t got = ::read(created.get(), events, sizeof events);
    ASSERT_GT(got, 0) << std::strerror(errno);
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      temporary = temporary || (event->len > 0 && platform::IsWholeFileTemporaryName(event->name));
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  ASSERT_EQ(::kill(program.pid(), GetParam()), 0);
  const ProgramRun run = program.Finish();
  EXPECT_EQ(run.status, 128 + GetParam()) << run.errors;
  EXPECT_NE(run.errors.find(std::string("vizu-pack: ") + kPackStoppedText), std::string::npos) << run.errors;
  EXPECT_EQ(LeftAsItWas(), "");
}

INSTANTIATE_TEST_SUITE_P(PackGame, PackingProgramSignalled, testing::Values(SIGINT, SIGTERM, SIGHUP, SIGXCPU),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
}  // namespace builder::test
