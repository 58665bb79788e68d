#pragma once
// A game folder ("game" inside a temporary folder, so that tests can also
// put files beside it) with a file system and a handle registry over it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/files/game_files.h"
#include "platform/handles/handle_registry.h"
#include "temp_folder.h"

namespace platform::test {

class GameFolderFixture : public ::testing::Test {
 protected:
  GameFolderFixture() {
    std::filesystem::create_directories(game());
    files = std::make_unique<GameFiles>(game(), handles);
  }

  std::filesystem::path game() const { return temp.path() / "game"; }
  // Writes a file below the game folder ("/"-separated, exact case).
  void Write(std::string_view relative, std::string_view content) const {
    temp.Write("game/" + std::string(relative), content);
  }
  void MakeFolder(std::string_view relative) const {
    std::filesystem::create_directories(game() / std::string(relative));
  }
  // The whole file as text, or "<missing>".
  std::string Text(std::string_view gamePath) {
    const auto bytes = files->ReadWhole(gamePath, UINT64_MAX);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
  }

  testing_support::TempFolder temp;
  HandleRegistry handles;
  std::unique_ptr<GameFiles> files;
};

}  // namespace platform::test
