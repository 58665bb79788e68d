// vizu-pack's counts of files: the report's count of files packed, and the
// progress's "N of M files packed", are the files the archives hold, one
// archive for the data folder or one per folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "builder/game_packer.h"
#include "data/archive/archive_handle.h"
#include "data/archive/archive_storage.h"
#include "temp_folder.h"

namespace builder {
namespace {

namespace fs = std::filesystem;

const archive::BuiltinKeys kKeys{"Pad-Test", {"secret ten", "secret eleven", "secret twelve"}};
// Goes both into the packing options and into ArchiveHandle::Open; the two have to agree for the
// archives to be opened again.
constexpr const char* kKeyText = "the game's own key";

// The files below `folder` of the archive, counted through its listings.
size_t FilesBelow(archive::ArchiveHandle& archive, const std::string& folder) {
  // Calls itself for each folder, which itself counts as nothing: "Picture" gives 1 for Title.png
  // and 2 from "Picture/Face", so 3. At the root the path is the bare name, without a leading
  // slash.
  size_t files = 0;
  for (const platform::FolderEntry& entry : archive.List(folder))
    files += entry.isFolder ? FilesBelow(archive, folder.empty() ? entry.name : folder + "/" + entry.name) : 1;
  return files;
}

// Reads the finished archive back from disk, so the count does not rest on what the packer says.
// An archive that does not open records a failure and counts as 0.
size_t FilesIn(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  auto bytes = std::make_shared<const std::vector<uint8_t>>(std::istreambuf_iterator<char>(in),
                                                            std::istreambuf_iterator<char>());
  std::string error;
  const auto archive =
      archive::ArchiveHandle::Open(archive::ArchiveInMemory(bytes), kKeyText, kKeys.paddingText, error);
  EXPECT_TRUE(archive) << file << ": " << error;
  return archive ? FilesBelow(*archive, "") : 0;
}

struct CountRow {
  const char* name;
  bool perFolder;
};

void PrintTo(const CountRow& row, std::ostream* out) { *out << row.name; }

class PackedFileCounts : public ::testing::TestWithParam<CountRow> {
 protected:
  // Eight files: some nested, and Readme.txt directly in the data folder, where it belongs to no
  // subfolder. "Sound/Empty" holds no file and must add nothing to a count.
  PackedFileCounts() {
    for (const char* path : {"BasicData/Vizu.dat", "BasicData/DataBase.dat", "MapData/Town.mps", "MapData/Field.mps",
                             "Picture/Title.png", "Picture/Face/Hero.png", "Picture/Face/Maid.png", "Readme.txt"})
      temp_.Write(std::string("game/Data/") + path, std::string(100, 'x') + path);
    fs::create_directories(temp_.path() / "game/Data/Sound/Empty");
  }
  testing_support::TempFolder temp_;
};

TEST_P(PackedFileCounts, AreTheFilesTheArchivesHold) {
  // Each file as its packing starts: the files packed before it, in its
  // archive and those built before, and the files of every archive.
  struct Start {
    std::string file;
    size_t filesDone, files;
  };
  std::map<fs::path, std::vector<Start>> started;
  PackOptions options;
  options.perFolder = GetParam().perFolder;
  options.variant = 1000;
  options.keyText = kKeyText;
  options.progress = [&started](const fs::path& archive, const ArchiveProgress& progress) {
    // No bytes done marks the start of a file; later reports on the same file are passed over. The
    // name is copied because the one in `progress` need not outlast the call.
    if (progress.fileBytesDone == 0)
      started[archive].push_back({std::string(progress.file), progress.filesDone, progress.files});
  };
  std::string error;
  const auto report = PackGame(temp_.path() / "game", options, kKeys, error);
  ASSERT_TRUE(report) << error;
  // Summed over all archives before the checks, because each report gives the total of the whole
  // packing, not of its own archive.
  size_t held = 0;
  for (const fs::path& archive : report->archives) held += FilesIn(archive);
  // Runs on from one archive to the next: after a first archive of 2 files, the first file of the
  // second has to report 2 done. This needs report->archives in the order of building.
  size_t before = 0;
  for (const fs::path& archive : report->archives) {
    SCOPED_TRACE(archive.filename().string());
    const std::vector<Start>& starts = started[archive];
    ASSERT_EQ(starts.size(), FilesIn(archive)) << "each file of the archive told once as it starts";
    for (const Start& start : starts) {
      EXPECT_EQ(start.filesDone, before++) << start.file;
      EXPECT_EQ(start.files, held) << start.file;
    }
  }
  // The loop has looked up each reported archive in `started`, adding it if it was absent, so a
  // larger size means progress for an archive that is not in the report.
  EXPECT_EQ(started.size(), report->archives.size()) << "progress told of an archive not written";
  EXPECT_EQ(report->packedFiles, held);
  // Each of the eight files is either packed or left loose, and none is counted twice.
  EXPECT_EQ(report->packedFiles + report->looseFiles, 8u);
}

INSTANTIATE_TEST_SUITE_P(Layouts, PackedFileCounts,
                         ::testing::Values(CountRow{"OneArchive", false}, CountRow{"OneArchivePerFolder", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace builder
