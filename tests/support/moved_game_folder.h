#pragma once
// A game folder held for the run and then moved aside (to "<name>_moved"),
// so that its old path names nothing of the game's: a test puts there what
// a file access by path would wrongly find. On destruction the folder is let
// go, whatever stands at the old path is removed and the game folder is put
// back.
#include <filesystem>

#include "platform/files/held_game_folder.h"

namespace testing_support {

class MovedHeldGameFolder {
 public:
  explicit MovedHeldGameFolder(const std::filesystem::path& game)
      : game_(game), moved_(game.parent_path() / (game.filename().native() + "_moved")) {
    held_ = platform::HoldGameFolder(game_);
    if (held_) std::filesystem::rename(game_, moved_);
  }
  ~MovedHeldGameFolder() {
    if (!held_) return;
    platform::LetGoGameFolder();
    std::filesystem::remove_all(game_);
    std::filesystem::rename(moved_, game_);
  }
  MovedHeldGameFolder(const MovedHeldGameFolder&) = delete;
  MovedHeldGameFolder& operator=(const MovedHeldGameFolder&) = delete;

  // The folder is held and moved.
  bool Held() const { return held_; }
  // Where the game folder lies now.
  const std::filesystem::path& Moved() const { return moved_; }

 private:
  std::filesystem::path game_;
  std::filesystem::path moved_;
  bool held_ = false;
};

}  // namespace testing_support
