#include "swap_scene.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <set>

#include "platform/files/whole_file_writer.h"

namespace testing_support {

namespace fs = std::filesystem;

void PrintTo(const FolderSwap& swap, std::ostream* out) { *out << swap.name; }

const std::vector<FolderSwap>& FolderSwaps() {
  static const std::vector<FolderSwap> swaps{
      {"FolderForALinkOut", "Data/Pic", "@/outside/Pic", false},
      {"FolderForARelativeLinkOut", "Data/Pic", "../../outside/Pic", false},
      {"FolderAboveForALinkOut", "Data", "@/outside", false},
      {"FileForALinkOut", "Data/Pic/*", "@/outside/Pic/*", false},
      {"FolderForALinkInside", "Data/Pic", "Other", true},
      {"FolderForAnAbsoluteLinkInside", "Data/Pic", "@/game/Data/Other", true},
      {"FolderForALinkOutAndBackIn", "Data/Pic", "../../game/Data/Other", true},
  };
  return swaps;
}

bool AccessWatch::Watch(const fs::path& folder) { return watch_.Watch(folder, folder.filename().string()); }

int AccessWatch::Take() { return static_cast<int>(watch_.Take().size()); }

SwapScene::SwapScene(const FolderSwap& swap, platform::LinkWalk walk, int swapAt, const SwapFile& file)
    : swap_(swap), file_(file), swapAt_(swapAt) {
  temp_.Write("game/Data/Pic/" + file.name, file.inside);
  temp_.Write("game/Data/Other/" + file.name, file.other);
  temp_.Write("game/Data/Other/y.png", "other");
  temp_.Write("outside/Pic/" + file.name, file.secret);
  temp_.Write("outside/Pic/y.png", "secret");
  temp_.Write("outside/Pic/z.png", "secret");
  temp_.Write("outside/Pic/" + file.name + ".writing", "secret");
  temp_.Write("outside/Pic/" + platform::WholeFileTemporaryName(file.name, ::getpid(), "00000000", 0), "secret");
  std::string target = Placed(swap.target);
  if (target.starts_with("@")) target.replace(0, 1, temp_.path().native());
  fs::create_symlink(target, temp_.path() / "staged");
  files_ = std::make_unique<platform::GameFiles>(Game(), handles_);
  files_->SetLinkWalk(walk);
  files_->SetStepHook(Hook());
  watch_.Watch(temp_.path() / "outside");
  watch_.Watch(temp_.path() / "outside/Pic");
}

std::function<void()> SwapScene::Hook() {
  return [this] {
    if (steps_++ == swapAt_) SwapNow();
  };
}

std::string SwapScene::Placed(std::string text) const {
  if (const size_t star = text.find('*'); star != std::string::npos) text.replace(star, 1, file_.name);
  return text;
}

void SwapScene::SwapNow() {
  // The link made ready beside the game folder is exchanged with the entry
  // in one step.
  const fs::path entry = Game() / Placed(swap_.entry);
  const fs::path staged = temp_.path() / "staged";
  ASSERT_EQ(::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, entry.c_str(), RENAME_EXCHANGE), 0);
  swapped_ = true;
}

void ExpectNothingOutsideAtEachStep(const FolderSwap& swap, platform::LinkWalk walk, const SwapFile& file,
                                    const std::function<std::string(SwapScene& scene)>& lookup,
                                    const SwapExpectation& expected) {
  // What the lookup may give: the game's own file or listing, one reached
  // through a link that stays inside, or nothing (the entry was between
  // two states); never the outside one.
  std::set<std::string> allowed{"-", expected.inGame};
  if (swap.inside) allowed.insert(expected.throughLinkInside);
  int swapAt = 0;
  for (;; ++swapAt) {
    ASSERT_LT(swapAt, 200) << "the walk never ends";
    SwapScene scene(swap, walk, swapAt, file);
    const std::string found = lookup(scene);
    SCOPED_TRACE("swapped before step " + std::to_string(swapAt));
    EXPECT_TRUE(allowed.contains(found)) << found;
    EXPECT_EQ(scene.OutsideAccesses(), 0) << "something outside was opened or listed";
    if (!scene.Swapped()) {
      // Past the last step: the swap came after the lookup, which found
      // what the game holds.
      EXPECT_EQ(found, expected.inGame);
      break;
    }
    // A lookup after the swap sees the link as it now is: followed where it
    // stays inside, refused where it leads out.
    EXPECT_EQ(lookup(scene), swap.inside ? expected.throughLinkInside : "-");
    EXPECT_EQ(scene.OutsideAccesses(), 0);
  }
  // A name spelled as on disk may be opened in one call: one step to swap before.
  EXPECT_GT(swapAt, 0) << "the lookup took no step to swap before";
}

void ExpectOutsideUntouchedAtEachStep(const FolderSwap& swap, platform::LinkWalk walk,
                                      const std::function<void(SwapScene& scene)>& write) {
  int swapAt = 0;
  for (;; ++swapAt) {
    ASSERT_LT(swapAt, 200) << "the walk never ends";
    SwapScene scene(swap, walk, swapAt);
    write(scene);
    SCOPED_TRACE("swapped before step " + std::to_string(swapAt));
    EXPECT_EQ(scene.OutsideAccesses(), 0) << "something outside was opened or changed";
    if (!scene.Swapped()) break;
    write(scene);
    EXPECT_EQ(scene.OutsideAccesses(), 0) << "something outside was opened or changed after the swap";
  }
  EXPECT_GT(swapAt, 0) << "the write took no step to swap before";
}

}  // namespace testing_support
