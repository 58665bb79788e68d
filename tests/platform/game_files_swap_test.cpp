// Another process swaps a folder or a file of the game for a link while the
// game looks it up. The swap is made at each step of the lookup's walk in
// turn (the layer calls a hook before each look, open and listing), under
// both ways of following links: whatever step it lands on, nothing outside
// the game folder is read or listed, and a link that stays inside is
// followed.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>

#include "fake_archive.h"
#include "game_files_fixture.h"
#include "platform/files/confined_writes.h"
#include "platform/files/file_stream.h"
#include "swap_scene.h"
#include "temp_folder.h"

namespace platform::test {
namespace {

namespace fs = std::filesystem;
using testing_support::FolderSwap;

// The watch of the outside folder sees what this process does there (the
// program under test runs in it) and nothing another process does: a busy
// machine's indexers and cleaners are no fault of the program's.
TEST(OutsideAccessWatch, NotesThisProcessesDoingsAndNotAnothers) {
  const testing_support::TempFolder folder;
  folder.Write("outside/x.png", "secret");
  testing_support::AccessWatch watch;
  if (!watch.TellsProcessesApart()) GTEST_SKIP() << "fanotify cannot be had: the watch notes every process's doings";
  ASSERT_TRUE(watch.Watch(folder.path() / "outside"));
  const pid_t other = fork();
  if (other == 0) {
    const int fd = ::open((folder.path() / "outside/x.png").c_str(), O_RDONLY);
    char byte = 0;
    _exit(fd >= 0 && ::read(fd, &byte, 1) == 1 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(other, &status, 0), other);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(watch.Take(), 0) << "another process's open and read were noted";
  EXPECT_EQ(folder.Read("outside/x.png"), "secret");
  EXPECT_GT(watch.Take(), 0) << "this process's open and read were not noted";
}

// One lookup of the game, and what it gives, as text (the file's bytes, the
// names listed, or "-" for nothing): in the game as it is, and where the
// swap put a link that stays inside.
struct Lookup {
  const char* name;
  std::function<std::string(GameFiles& files)> run;
  std::string inGame;
  std::string throughLinkInside;
};

void PrintTo(const Lookup& lookup, std::ostream* out) { *out << lookup.name; }

std::string TextOf(const std::optional<std::vector<uint8_t>>& bytes) {
  return bytes ? std::string(bytes->begin(), bytes->end()) : "-";
}

std::string NamesOf(const std::vector<FolderEntry>& entries) {
  std::string names;
  for (const FolderEntry& entry : entries) names += entry.name + " ";
  return names.empty() ? "-" : names;
}

// Reads a file through an archive: x.png stands for the folder x, and the
// reader serves as its one file "inner" the bytes of the archive file it
// was handed open.
std::string ReadThroughArchive(GameFiles& files) {
  files.SetArchiveReading(
      [](const fs::path&, OwnedDescriptor opened, const std::string&, std::string&) -> std::unique_ptr<ArchiveSource> {
        std::string bytes(64, '\0');
        const ssize_t got = ::pread(opened.get(), bytes.data(), bytes.size(), 0);
        bytes.resize(static_cast<size_t>(std::max<ssize_t>(got, 0)));
        return std::make_unique<FakeArchive>(std::map<std::string, std::string>{{"inner", bytes}});
      },
      ".png", "", true);
  return TextOf(files.ReadWhole("Data/Pic/x/inner", UINT64_MAX));
}

const Lookup kLookups[] = {
    {"ReadWhole", [](GameFiles& files) { return TextOf(files.ReadWhole("Data/Pic/x.png", UINT64_MAX)); }, "inside",
     "other"},
    {"ReadWholeOtherCase", [](GameFiles& files) { return TextOf(files.ReadWhole("data/PIC/X.PNG", UINT64_MAX)); },
     "inside", "other"},
    {"OpenStream",
     [](GameFiles& files) {
       const auto stream = files.OpenStream("Data/Pic/x.png");
       if (!stream) return std::string("-");
       std::string text(static_cast<size_t>(stream->Size()), '\0');
       text.resize(static_cast<size_t>(std::max<int64_t>(0, stream->ReadAt(0, text.data(), stream->Size()))));
       return text;
     },
     "inside", "other"},
    {"List", [](GameFiles& files) { return NamesOf(files.List("Data/Pic")); }, "x.png ", "x.png y.png "},
    {"ListOtherCase", [](GameFiles& files) { return NamesOf(files.List("DATA/pic")); }, "x.png ", "x.png y.png "},
    {"ListOnDisk",
     [](GameFiles& files) { return NamesOf(files.ListOnDisk("Data/Pic").value_or(std::vector<FolderEntry>{})); },
     "x.png ", "x.png y.png "},
    {"ArchivedFile", ReadThroughArchive, "inside", "other"},
    {"FileExists", [](GameFiles& files) { return std::string(files.FileExists("Data/Pic/y.png") ? "y" : "-"); }, "-",
     "y"},
};

class SwapAtEachStep : public ::testing::TestWithParam<std::tuple<Lookup, FolderSwap, LinkWalk>> {};

TEST_P(SwapAtEachStep, NothingOutsideIsReachedAndLinksInsideAreFollowed) {
  const Lookup& lookup = std::get<0>(GetParam());
  const FolderSwap& swap = std::get<1>(GetParam());
  const LinkWalk walk = std::get<2>(GetParam());
  testing_support::ExpectNothingOutsideAtEachStep(
      swap, walk, {}, [&](testing_support::SwapScene& scene) { return lookup.run(scene.files()); },
      {lookup.inGame, lookup.throughLinkInside});
}

INSTANTIATE_TEST_SUITE_P(
    Swaps, SwapAtEachStep,
    ::testing::Combine(::testing::ValuesIn(kLookups), ::testing::ValuesIn(testing_support::FolderSwaps()),
                       ::testing::Values(LinkWalk::Kernel, LinkWalk::Names)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name +
             (std::get<2>(info.param) == LinkWalk::Kernel ? "_Kernel" : "_Names");
    });

// One write of the game: where it is placed and what is done there.
struct Write {
  const char* name;
  std::function<void(GameFiles& files)> run;
};

void PrintTo(const Write& write, std::ostream* out) { *out << write.name; }

void WriteBytes(GameFiles& files, std::string_view gamePath, MissingFolders missing = MissingFolders::Keep) {
  const auto place = files.PlaceForWriting(gamePath, missing);
  std::string reason;
  if (place) WriteWholeFileAt(*place, [](int fd, std::string&) { return WriteAllBytes(fd, "new"); }, reason);
}

const Write kWrites[] = {
    {"NewFile", [](GameFiles& files) { WriteBytes(files, "Data/Pic/new.txt"); }},
    // Replacing a file cleans its stale temporaries up beside it first.
    {"ReplaceFile", [](GameFiles& files) { WriteBytes(files, "Data/Pic/x.png"); }},
    {"ReplaceFileOtherCase", [](GameFiles& files) { WriteBytes(files, "data/PIC/X.PNG"); }},
    {"FileInNewFolders", [](GameFiles& files) { WriteBytes(files, "Data/Pic/New/Deeper/f.txt", MissingFolders::Make); }},
    {"RemoveFile",
     [](GameFiles& files) {
       if (const auto place = files.PlaceForWriting("Data/Pic/x.png")) RemoveFileAt(*place);
     }},
    {"MakeFolder",
     [](GameFiles& files) {
       if (const auto place = files.PlaceForWriting("Data/Pic/Made")) MakeFolderAt(*place);
     }},
};

class WriteSwapAtEachStep : public ::testing::TestWithParam<std::tuple<Write, FolderSwap, LinkWalk>> {};

TEST_P(WriteSwapAtEachStep, NothingOutsideIsTouched) {
  const Write& write = std::get<0>(GetParam());
  testing_support::ExpectOutsideUntouchedAtEachStep(
      std::get<1>(GetParam()), std::get<2>(GetParam()),
      [&write](testing_support::SwapScene& scene) { write.run(scene.files()); });
}

INSTANTIATE_TEST_SUITE_P(
    Swaps, WriteSwapAtEachStep,
    ::testing::Combine(::testing::ValuesIn(kWrites), ::testing::ValuesIn(testing_support::FolderSwaps()),
                       ::testing::Values(LinkWalk::Kernel, LinkWalk::Names)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name +
             (std::get<2>(info.param) == LinkWalk::Kernel ? "_Kernel" : "_Names");
    });

}  // namespace
}  // namespace platform::test
