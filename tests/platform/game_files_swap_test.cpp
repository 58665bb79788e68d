// Another process swaps a folder or a file of the game for a link while the
// game looks it up. The swap is made at each step of the lookup's walk in
// turn (the layer calls a hook before each look, open and listing), under
// both ways of following links: whatever step it lands on, nothing outside
// the game folder is read or listed, and a link that stays inside is
// followed.
#include <fcntl.h>
#include <stdio.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <tuple>

#include "game_files_fixture.h"
#include "platform/files/file_stream.h"

namespace platform::test {
namespace {

namespace fs = std::filesystem;

// Counts the opens and reads of entries of the folders watched.
class AccessWatch {
 public:
  AccessWatch() : descriptor_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
  ~AccessWatch() { ::close(descriptor_); }
  AccessWatch(const AccessWatch&) = delete;
  AccessWatch& operator=(const AccessWatch&) = delete;

  void Watch(const fs::path& folder) const { ::inotify_add_watch(descriptor_, folder.c_str(), IN_OPEN | IN_ACCESS); }
  int Take() const {
    alignas(inotify_event) std::array<char, 4096> buffer{};
    int events = 0;
    for (ssize_t got; (got = ::read(descriptor_, buffer.data(), buffer.size())) > 0;) {
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        ++events;
      }
    }
    return events;
  }

 private:
  int descriptor_;
};

// What is swapped, and for a link to where.
struct Swap {
  const char* name;
  const char* entry;   // below the game folder
  const char* target;  // the link's text; "@" stands for the folder beside the game folder
  bool inside;         // whether the link stays inside the game folder
};

void PrintTo(const Swap& swap, std::ostream* out) { *out << swap.name; }

const Swap kSwaps[] = {
    {"FolderForALinkOut", "Data/Pic", "@/outside/Pic", false},
    {"FolderForARelativeLinkOut", "Data/Pic", "../../outside/Pic", false},
    {"FolderAboveForALinkOut", "Data", "@/outside", false},
    {"FileForALinkOut", "Data/Pic/x.png", "@/outside/Pic/x.png", false},
    {"FolderForALinkInside", "Data/Pic", "Other", true},
    {"FolderForAnAbsoluteLinkInside", "Data/Pic", "@/game/Data/Other", true},
    {"FolderForALinkOutAndBackIn", "Data/Pic", "../../game/Data/Other", true},
};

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
    {"FileExists", [](GameFiles& files) { return std::string(files.FileExists("Data/Pic/y.png") ? "y" : "-"); }, "-",
     "y"},
};

// A game whose Data/Pic holds x.png "inside" (and Data/Other holds x.png
// "other" and y.png), beside a folder "outside" whose Pic holds x.png
// "secret", y.png and z.png; the swap is made when the lookup's hook is called for the
// `swapAt`-th time (from 0).
class SwapScene {
 public:
  SwapScene(const Swap& swap, LinkWalk walk, int swapAt) : swap_(swap), swapAt_(swapAt) {
    temp_.Write("game/Data/Pic/x.png", "inside");
    temp_.Write("game/Data/Other/x.png", "other");
    temp_.Write("game/Data/Other/y.png", "other");
    temp_.Write("outside/Pic/x.png", "secret");
    temp_.Write("outside/Pic/y.png", "secret");
    temp_.Write("outside/Pic/z.png", "secret");
    std::string target = swap.target;
    if (target.starts_with("@")) target.replace(0, 1, temp_.path().native());
    fs::create_symlink(target, Staged());
    files_ = std::make_unique<GameFiles>(Game(), handles_);
    files_->SetLinkWalk(walk);
    files_->SetStepHook([this] {
      if (steps_++ == swapAt_) SwapNow();
    });
    watch_.Watch(temp_.path() / "outside");
    watch_.Watch(temp_.path() / "outside/Pic");
  }

  fs::path Game() const { return temp_.path() / "game"; }
  // The link made ready beside the game folder, exchanged with the entry
  // in one step.
  fs::path Staged() const { return temp_.path() / "staged"; }
  GameFiles& files() { return *files_; }
  bool Swapped() const { return swapped_; }
  int OutsideAccesses() const { return watch_.Take(); }

 private:
  void SwapNow() {
    const fs::path entry = Game() / swap_.entry;
    ASSERT_EQ(::renameat2(AT_FDCWD, Staged().c_str(), AT_FDCWD, entry.c_str(), RENAME_EXCHANGE), 0);
    swapped_ = true;
  }

  testing_support::TempFolder temp_;
  HandleRegistry handles_;
  std::unique_ptr<GameFiles> files_;
  AccessWatch watch_;
  Swap swap_;
  int swapAt_;
  int steps_ = 0;
  bool swapped_ = false;
};

class SwapAtEachStep : public ::testing::TestWithParam<std::tuple<Lookup, Swap, LinkWalk>> {};

TEST_P(SwapAtEachStep, NothingOutsideIsReachedAndLinksInsideAreFollowed) {
  const auto& [lookup, swap, walk] = GetParam();
  // What the lookup may give: the game's own file or listing, one reached
  // through a link that stays inside, or nothing (the entry was between
  // two states); never the outside one.
  std::set<std::string> allowed{"-", lookup.inGame};
  if (swap.inside) allowed.insert(lookup.throughLinkInside);
  int swapAt = 0;
  for (;; ++swapAt) {
    ASSERT_LT(swapAt, 200) << "the walk never ends";
    SwapScene scene(swap, walk, swapAt);
    const std::string found = lookup.run(scene.files());
    SCOPED_TRACE("swapped before step " + std::to_string(swapAt));
    EXPECT_TRUE(allowed.contains(found)) << found;
    EXPECT_EQ(scene.OutsideAccesses(), 0) << "something outside was opened or listed";
    if (!scene.Swapped()) {
      // Past the last step: the swap came after the lookup, which found
      // what the game holds.
      EXPECT_EQ(found, lookup.inGame);
      break;
    }
    // A lookup after the swap sees the link as it now is: followed where it
    // stays inside, refused where it leads out.
    EXPECT_EQ(lookup.run(scene.files()), swap.inside ? lookup.throughLinkInside : "-");
    EXPECT_EQ(scene.OutsideAccesses(), 0);
  }
  EXPECT_GT(swapAt, 1) << "the lookup took too few steps to swap between";
}

INSTANTIATE_TEST_SUITE_P(
    Swaps, SwapAtEachStep,
    ::testing::Combine(::testing::ValuesIn(kLookups), ::testing::ValuesIn(kSwaps),
                       ::testing::Values(LinkWalk::Kernel, LinkWalk::Names)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name +
             (std::get<2>(info.param) == LinkWalk::Kernel ? "_Kernel" : "_Names");
    });

}  // namespace
}  // namespace platform::test
