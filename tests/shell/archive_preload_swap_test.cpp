// Start-up preloads the game's archives: a folder on the way to one swapped
// for a link out of the game folder between the look and the read must not
// lead the read outside. The swap is made before each step of the walk in
// turn.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>

#include "builder/game_packer.h"
#include "data/archive/archive_preloads.h"
#include "data/archive/builtin_keys.h"
#include "data/data_paths.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/kit.h"
#include "runtime/game_folders.h"
#include "shell/startup_data.h"
#include "state/startup_globals.h"
#include "swap_scene.h"
#include "temp_folder.h"
#include "../state/shell_state_fixture.h"

namespace {

using testing_support::FolderSwap;
using testing_support::SwapScene;

const archive::BuiltinKeys& Keys() {
  static const archive::BuiltinKeys keys{"Pad-Test", {"secret ten", "secret eleven", "secret twelve"}};
  return keys;
}

// An archive of one file, keyed as the game's archives are.
const std::string& AnArchive() {
  static const std::string bytes = [] {
    testing_support::TempFolder packed;
    packed.Write("Data/page.txt", "a page");
    std::string error;
    if (!builder::PackGame(packed.path(), builder::PackOptions{}, Keys(), error)) throw std::runtime_error(error);
    return packed.Read("Data.tesk");
  }();
  return bytes;
}

// Preloads the archives of the scene's Data/Pic as the data folder, on a
// kit whose file system takes the scene's steps: "preloaded" or "-".
std::string PreloadFromScene(SwapScene& scene, platform::LinkWalk walk) {
  shell_testing::ResetShellState();
  platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
  platform::TheKit().SetGameFolder(scene.Game());
  platform::TheKit().files().SetLinkWalk(walk);
  platform::TheKit().files().SetStepHook(scene.Hook());
  g_vizuFolder = scene.Game().string() + "/";
  g_dataFolder = "Data/Pic/";
  g_dataPath = g_vizuFolder + g_dataFolder;
  g_archiveExtension = ".tesk";
  g_archiveReading =
      std::make_unique<archive::ArchivePreloads>(archive::ArchiveKeyTextForVariant(10, "", Keys()), Keys().paddingText);
  PreloadGameArchives(uint64_t{1} << 30);
  const std::string preloaded = g_preloadedArchives.empty() ? "-" : "preloaded";
  ReleaseGameArchives();
  g_archiveReading.reset();
  platform::RemoveKit();
  shell_testing::ResetShellState();
  return preloaded;
}

class PreloadAfterSwap : public ::testing::TestWithParam<std::tuple<FolderSwap, platform::LinkWalk>> {};

TEST_P(PreloadAfterSwap, NothingOutsideIsRead) {
  const auto& swap = std::get<0>(GetParam());
  const platform::LinkWalk walk = std::get<1>(GetParam());
  testing_support::ExpectNothingOutsideAtEachStep(
      swap, walk, {"Map.tesk", AnArchive(), AnArchive(), AnArchive()},
      [walk](SwapScene& scene) { return PreloadFromScene(scene, walk); }, {"preloaded", "preloaded"});
}

INSTANTIATE_TEST_SUITE_P(Swaps, PreloadAfterSwap,
                         ::testing::Combine(::testing::ValuesIn(testing_support::FolderSwaps()),
                                            ::testing::Values(platform::LinkWalk::Kernel, platform::LinkWalk::Names)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == platform::LinkWalk::Kernel ? "_Kernel" : "_Names");
                         });

}  // namespace
