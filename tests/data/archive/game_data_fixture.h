#pragma once
// A game folder in a temporary folder, with archives of chosen variants and
// list files built by our writers.
#include <gtest/gtest.h>

#include <string>

#include "archive_fixture.h"
#include "data/archive/game_folders.h"
#include "data/archive/list_file.h"
#include "platform/files/game_files.h"
#include "platform/handles/handle_registry.h"
#include "temp_folder.h"

namespace archive::test {

// "DX", the version, and the variant word at bytes 46..47 of a 64-byte
// archive header: what the probe reads of an archive, with no body behind.
inline std::string ArchiveHeaderBytes(uint16_t version, uint16_t variantWord) {
  std::string header(64, '\0');
  header[0] = 'D';
  header[1] = 'X';
  header[2] = static_cast<char>(version);
  header[46] = static_cast<char>(variantWord & 0xFF);
  header[47] = static_cast<char>(variantWord >> 8);
  return header;
}

// A program folder (a fresh temporary folder) to build a game's files in.
class BuiltGame {
 public:
  BuiltGame() { folders.programFolder = temp.path(); }

  void Archive(const std::string& relative, uint16_t variantWord) {
    builder::ArchiveWriteOptions options = TestOptions();
    options.variantWord = variantWord;
    std::string error;
    std::filesystem::create_directories((temp.path() / relative).parent_path());
    EXPECT_TRUE(SmallGame().WriteTo(temp.path() / relative, options, error)) << error;
  }
  void RawHeader(const std::string& relative, uint16_t version, uint16_t variantWord) {
    temp.Write(relative, ArchiveHeaderBytes(version, variantWord));
  }
  void List(const std::string& relative, const ListFile& list) {
    const auto bytes = EncodeListFile(list, 0x5A);
    temp.Write(relative, std::string(bytes.begin(), bytes.end()));
  }
  void Folder(const std::string& relative) const { std::filesystem::create_directories(temp.path() / relative); }

  testing_support::TempFolder temp;
  GameFolders folders;
  // The game's file system, through which the data's files are found.
  platform::HandleRegistry handles;
  platform::GameFiles files{temp.path(), handles};
};

}  // namespace archive::test
