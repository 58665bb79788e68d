// The readers of the game's start-up files find a file through the game
// file system and read it: a folder on the way swapped for a link out of
// the game folder between the look and the read must not lead the read
// outside. The swap is made before each step of the walk in turn.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "data/archive/archive_probe.h"
#include "data/archive/data_locator.h"
#include "data/archive/installation_file.h"
#include "data/archive/list_file.h"
#include "game_data_fixture.h"
#include "swap_scene.h"

namespace archive::test {
namespace {

using testing_support::FolderSwap;
using testing_support::SwapFile;
using testing_support::SwapScene;

std::string ListFileBytes(const std::string& extension) {
  const auto bytes = EncodeListFile({ListKeySource::List, extension, "Key"}, 0x5A);
  return std::string(bytes.begin(), bytes.end());
}

std::string InstallationFileBytes(const std::string& text) {
  const std::vector<uint8_t> random(kInstallationRandomBytes, 1);
  const auto bytes = EncodeInstallationFile(random, text, 7);
  return std::string(bytes.begin(), bytes.end());
}

// The game's folders with the scene's Data/Pic as the program folder.
GameFolders PicAsProgramFolder(const SwapScene& scene) {
  GameFolders folders;
  folders.programFolder = scene.Game() / "Data/Pic";
  return folders;
}

// One reader, the file it reads (in the game, through a link inside, and
// outside) and what it gives of each, as text ("-" for nothing).
struct Reader {
  const char* name;
  SwapFile file;
  std::function<std::string(SwapScene& scene)> run;
  std::string inGame;
  std::string throughLinkInside;
};

void PrintTo(const Reader& reader, std::ostream* out) { *out << reader.name; }

const Reader kReaders[] = {
    {"ListFile",
     {"List.data", ListFileBytes(".in"), ListFileBytes(".oth"), ListFileBytes(".out")},
     [](SwapScene& scene) { return ListedArchiveExtension(scene.files(), PicAsProgramFolder(scene), "-"); },
     ".in",
     ".oth"},
    {"InstallationFile",
     {std::string(kInstallationFileName), InstallationFileBytes("in"), InstallationFileBytes("oth"),
      InstallationFileBytes("out")},
     [](SwapScene& scene) {
       GameFolders folders;
       folders.programFolder = scene.Game();
       folders.dataFolder = "Data/Pic/";
       return ReadInstallationFile(scene.files(), folders).value_or("-");
     },
     "in",
     "oth"},
    {"ArchiveProbe",
     {"Game.tesk", "no archive", ArchiveHeaderBytes(7, 0), ArchiveHeaderBytes(8, 300)},
     [](SwapScene& scene) {
       const int probed = ProbeArchiveFile(scene.files(), "Data/Pic/Game.tesk");
       return probed == kProbeMissing || probed == kProbeFolder ? std::string("-") : std::to_string(probed);
     },
     std::to_string(kProbeNotArchive),
     std::to_string(kProbeOtherVersion)},
};

class ReadAfterSwap : public ::testing::TestWithParam<std::tuple<Reader, FolderSwap, platform::LinkWalk>> {};

TEST_P(ReadAfterSwap, NothingOutsideIsRead) {
  const auto& [reader, swap, walk] = GetParam();
  testing_support::ExpectNothingOutsideAtEachStep(swap, walk, reader.file, reader.run,
                                                  {reader.inGame, reader.throughLinkInside});
}

INSTANTIATE_TEST_SUITE_P(
    Swaps, ReadAfterSwap,
    ::testing::Combine(::testing::ValuesIn(kReaders), ::testing::ValuesIn(testing_support::FolderSwaps()),
                       ::testing::Values(platform::LinkWalk::Kernel, platform::LinkWalk::Names)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name +
             (std::get<2>(info.param) == platform::LinkWalk::Kernel ? "_Kernel" : "_Names");
    });

}  // namespace
}  // namespace archive::test
