#pragma once
// Another process swaps a folder or a file of the game for a link while the
// game looks a name up. The swap is made before one step of the lookup's
// walk (the file layer calls a hook before each look, open and listing);
// a test runs its lookup once for each step in turn and checks that nothing
// outside the game folder is read or listed, and that a link that stays
// inside is followed. Used by the file layer's own tests and by those of
// the readers that find a file through it and then read it.
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "own_access_watch.h"
#include "platform/files/game_files.h"
#include "platform/handles/handle_registry.h"
#include "temp_folder.h"

namespace testing_support {

// What is swapped, and for a link to where.
struct FolderSwap {
  const char* name;
  const char* entry;   // below the game folder; "*" stands for the scene's file name
  const char* target;  // the link's text; "@" stands for the folder beside the game folder, "*" as above
  bool inside;         // whether the link stays inside the game folder
};

void PrintTo(const FolderSwap& swap, std::ostream* out);

// Folders on the way to the scene's file, and the file itself, swapped for
// links that lead out and for links that stay inside.
const std::vector<FolderSwap>& FolderSwaps();

// The file of a scene, "Data/Pic/<name>" in the game folder, and what it
// holds there, in the folder a link inside leads to ("Data/Other") and in the
// folder beside the game folder that links out lead to ("outside/Pic").
struct SwapFile {
  std::string name = "x.png";
  std::string inside = "inside";
  std::string other = "other";
  std::string secret = "secret";
};

// Counts the opens and reads of entries of the folders watched, and every
// change made in them: an entry created, written, moved in or out, removed;
// those of this process alone (see OwnAccessWatch).
class AccessWatch {
 public:
  // False when the folder cannot be watched.
  bool Watch(const std::filesystem::path& folder);
  // The number of opens, reads and changes since the last call.
  int Take();
  bool TellsProcessesApart() const { return watch_.TellsProcessesApart(); }

 private:
  OwnAccessWatch watch_;
};

// A game that holds the scene's file (and Data/Other/y.png), beside a folder
// "outside" whose Pic holds the file's secret, y.png and z.png, what a
// writer's clean-up there would remove (a stale temporary of the file) and
// a file at its name with ".writing"; the swap is made when the hook is called for
// the `swapAt`-th time (from 0).
class SwapScene {
 public:
  SwapScene(const FolderSwap& swap, platform::LinkWalk walk, int swapAt, const SwapFile& file = {});

  std::filesystem::path Game() const { return temp_.path() / "game"; }
  // The game's file system, its walk and hook set.
  platform::GameFiles& files() { return *files_; }
  // The hook that counts the steps and swaps, for another file system over
  // the same game folder.
  std::function<void()> Hook();
  bool Swapped() const { return swapped_; }
  int OutsideAccesses() { return watch_.Take(); }

 private:
  std::string Placed(std::string text) const;
  void SwapNow();

  TempFolder temp_;
  platform::HandleRegistry handles_;
  std::unique_ptr<platform::GameFiles> files_;
  AccessWatch watch_;
  FolderSwap swap_;
  SwapFile file_;
  int swapAt_;
  int steps_ = 0;
  bool swapped_ = false;
};

// One lookup, run in a fresh scene with the swap made before each step of
// it in turn: it gives, as text, what it found ("-" for nothing) and must
// give `inGame` where the swap came after it, never anything outside, and
// after the swap `throughLinkInside` for a link that stays inside, "-" for
// one that leads out.
struct SwapExpectation {
  std::string inGame;
  std::string throughLinkInside;
};
void ExpectNothingOutsideAtEachStep(const FolderSwap& swap, platform::LinkWalk walk, const SwapFile& file,
                                    const std::function<std::string(SwapScene& scene)>& lookup,
                                    const SwapExpectation& expected);

// One write of the game, run in a fresh scene with the swap made before
// each step of its walk in turn, and once more after the swap: whatever
// step the swap lands on, nothing outside the game folder is opened,
// created, changed, moved or removed.
void ExpectOutsideUntouchedAtEachStep(const FolderSwap& swap, platform::LinkWalk walk,
                                      const std::function<void(SwapScene& scene)>& write);

}  // namespace testing_support
