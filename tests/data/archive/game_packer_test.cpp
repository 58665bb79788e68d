// Packing a game and starting it from the archives the way start-up does:
// locate the list file, probe the data form, choose the key text, read every
// file through the game file system, and find the bytes of the loose files.
#include "builder/game_packer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "builder/lz_encoder.h"
#include "dump/game_data_reading.h"
#include "platform/files/game_files.h"
#include "platform/files/whole_file_writer.h"
#include "platform/handles/handle_registry.h"
#include "temp_folder.h"

namespace archive::test {
namespace {

namespace fs = std::filesystem;

BuiltinKeys TestKeys() { return BuiltinKeys{"Pad-Test", {"secret ten", "secret eleven", "secret twelve"}}; }

class PackedGame : public testing::Test {
 protected:
  PackedGame() {
    for (const auto& [path, content] : kFiles) temp.Write("game/Data/" + path, content);
    fs::create_directories(temp.path() / "game/Data/Sound/Empty");
  }
  fs::path game() const { return temp.path() / "game"; }

  builder::PackReport Pack(const builder::PackOptions& options, const BuiltinKeys& keys = TestKeys()) {
    std::string error;
    auto report = builder::PackGame(game(), options, keys, error);
    EXPECT_TRUE(report) << error;
    // The loose data leave, so only the archives can answer.
    fs::rename(game() / "Data", temp.path() / "loose");
    fs::create_directories(game() / "Data");
    for (const fs::path& archive : report.value_or(builder::PackReport{}).archives) {
      if (archive.parent_path() == game() / "Data") fs::rename(temp.path() / "loose" / archive.filename(), archive);
    }
    return report.value_or(builder::PackReport{});
  }

  // Start-up's steps: the list file, the data form, the key text, the reader.
  void StartUp(const BuiltinKeys& keys = TestKeys()) {
    files = std::make_unique<platform::GameFiles>(game(), handles);
    builder::GameDataReading reading = builder::StartGameDataReading(*files, GameFolders{game(), "Data/"}, keys);
    form = reading.form;
    extension = reading.extension;
    preloads = std::move(reading.preloads);
    ASSERT_EQ(form.outcome, DataFormOutcome::Ready) << form.archive;
  }

  void ExpectEveryFileAsLoose() {
    for (const auto& [path, content] : kFiles) {
      const auto bytes = files->ReadWhole("Data/" + path, UINT64_MAX);
      ASSERT_TRUE(bytes) << path << ": " << files->LastError();
      EXPECT_EQ(std::string(bytes->begin(), bytes->end()), content) << path;
    }
    EXPECT_TRUE(files->FolderExists("Data/Sound/Empty"));
  }

  const std::vector<std::pair<std::string, std::string>> kFiles{
      {"BasicData/Vizu.dat", std::string(3000, 'v')},
      {"BasicData/DataBase.dat", "database"},
      {"MapData/Town.mps", std::string(20000, 'm') + "end"},
      {"Picture/Title.png", "\x89PNG title"},
      {"Picture/Face/Hero.png", "hero"},
      {"Readme.txt", "loose in the data folder"},
  };
  testing_support::TempFolder temp;
  platform::HandleRegistry handles;
  std::unique_ptr<ArchivePreloads> preloads;
  std::unique_ptr<platform::GameFiles> files;
  std::string extension;
  GameDataForm form;
};

TEST_F(PackedGame, OneArchiveForTheDataFolder) {
  const auto report = Pack({});
  ASSERT_EQ(report.archives.size(), 1u);
  EXPECT_EQ(report.archives[0], game() / "Data.tesk");
  EXPECT_EQ(report.packedFiles, kFiles.size());
  EXPECT_FALSE(report.listFile.has_value());
  StartUp();
  EXPECT_EQ(form.variant, 10);
  ExpectEveryFileAsLoose();
}

TEST_F(PackedGame, TellsEachFileAsItStartsAndHowMuchOfALargeOneIsDone) {
  constexpr uint64_t kMiB = uint64_t{1} << 20;
  std::string big;
  for (int line = 0; big.size() < kMiB * 5 / 2; ++line) big += "line " + std::to_string(line) + " of a large file\r\n";
  temp.Write("game/Data/Sound/Big.txt", big);
  struct Told {
    fs::path archive;
    std::string file;
    uint64_t fileBytes;
    builder::ArchiveStage stage;
    uint64_t fileBytesDone;
    size_t filesDone, files;
  };
  std::vector<Told> told;
  builder::PackOptions options;
  options.progress = [&told](const fs::path& archive, const builder::ArchiveProgress& p) {
    told.push_back({archive, std::string(p.file), p.fileBytes, p.stage, p.fileBytesDone, p.filesDone, p.files});
  };
  const auto report = Pack(options);
  ASSERT_FALSE(told.empty());
  std::vector<std::string> started;
  std::vector<std::pair<builder::ArchiveStage, uint64_t>> bigDone;
  for (const Told& t : told) {
    EXPECT_EQ(t.archive, game() / "Data.tesk");
    EXPECT_EQ(t.files, report.packedFiles);
    if (t.stage == builder::ArchiveStage::kStarting) {
      EXPECT_EQ(t.fileBytesDone, 0u);
      EXPECT_EQ(t.filesDone, started.size()) << t.file;
      started.push_back(t.file);
    } else {
      EXPECT_EQ(t.file, started.back()) << "told of the file being stored";
    }
    if (t.file == "Sound/Big.txt") {
      EXPECT_EQ(t.fileBytes, big.size());
      bigDone.emplace_back(t.stage, t.fileBytesDone);
    }
  }
  EXPECT_EQ(started.size(), report.packedFiles) << "every file once";
  EXPECT_EQ(std::count(started.begin(), started.end(), "Picture/Face/Hero.png"), 1);
  // Its bytes are counted, then compressed, each told at every MiB.
  using Stage = builder::ArchiveStage;
  const uint64_t end = big.size();
  EXPECT_EQ(bigDone, (std::vector<std::pair<Stage, uint64_t>>{{Stage::kStarting, 0},
                                                              {Stage::kCounting, kMiB},
                                                              {Stage::kCounting, 2 * kMiB},
                                                              {Stage::kCounting, end},
                                                              {Stage::kCompressing, kMiB},
                                                              {Stage::kCompressing, 2 * kMiB},
                                                              {Stage::kCompressing, end}}));
  EXPECT_EQ(report.packedFiles, kFiles.size() + 1);
}

TEST_F(PackedGame, OneArchivePerFolder) {
  builder::PackOptions options;
  options.perFolder = true;
  options.variant = 12;
  options.huffman = true;
  const auto report = Pack(options);
  EXPECT_EQ(report.archives.size(), 4u);
  EXPECT_EQ(report.looseFiles, 1u);
  fs::rename(temp.path() / "loose/Readme.txt", game() / "Data/Readme.txt");
  StartUp();
  EXPECT_EQ(form.variant, 12);
  ExpectEveryFileAsLoose();
}

TEST_F(PackedGame, AKeyAndAnExtensionOfTheGameAreToldByTheListFile) {
  builder::PackOptions options;
  options.variant = 1000;
  options.keyText = "the game's own key";
  options.extension = ".pak";
  const auto report = Pack(options);
  ASSERT_TRUE(report.listFile.has_value());
  StartUp();
  EXPECT_EQ(extension, ".pak");
  EXPECT_EQ(form.variant, 1000);
  ExpectEveryFileAsLoose();
}

// The key text has room for 63 bytes: that many are packed and read back,
// one more is refused before anything is written.
TEST_F(PackedGame, AKeyTextOfTheMostBytesIsPackedAndOneMoreIsRefused) {
  builder::PackOptions options;
  options.variant = 1000;
  options.keyText = std::string(64, 'k');
  std::string error;
  EXPECT_FALSE(builder::PackGame(game(), options, TestKeys(), error));
  EXPECT_EQ(error, "the key text may have at most 63 bytes");
  EXPECT_FALSE(fs::exists(game() / "List.data"));

  options.keyText = std::string(62, 'k') + "!";
  Pack(options);
  StartUp();
  EXPECT_EQ(form.variant, 1000);
  ExpectEveryFileAsLoose();
}

TEST_F(PackedGame, PackingAgainWithoutAListFileRemovesTheOldOne) {
  builder::PackOptions options;
  options.extension = ".pak";
  std::string error;
  ASSERT_TRUE(builder::PackGame(game(), options, TestKeys(), error)) << error;
  ASSERT_TRUE(fs::exists(game() / "List.data"));
  Pack({});
  EXPECT_FALSE(fs::exists(game() / "List.data"));
  StartUp();
  EXPECT_EQ(extension, ".tesk");
}

TEST_F(PackedGame, OtherBuiltInKeysCannotReadIt) {
  Pack({});
  BuiltinKeys other = TestKeys();
  other.variantSecrets[0] = "another build";
  StartUp(other);
  EXPECT_FALSE(files->ReadWhole("Data/BasicData/Vizu.dat", UINT64_MAX).has_value());
}

TEST_F(PackedGame, ThePreloadedGameReadsTheSame) {
  Pack({});
  StartUp();
  std::string error;
  ASSERT_TRUE(preloads->PreloadArchive(game() / "Data.tesk", error)) << error;
  files->DropOpenedArchives();
  ExpectEveryFileAsLoose();
}

// A place that cannot be written (a folder stands where the second archive's
// file must go): the packing fails with the system's reason and leaves no
// archive behind, neither the one written before nor a piece of the other.
TEST_F(PackedGame, AFailedWriteLeavesNothingHalfWritten) {
  fs::create_directories(game() / "Data/Sound.tesk");
  temp.Write("game/List.data", "an old list");
  builder::PackOptions options;
  options.perFolder = true;
  std::string error;
  EXPECT_FALSE(builder::PackGame(game(), options, TestKeys(), error));
  EXPECT_NE(error.find("Sound.tesk"), std::string::npos) << error;
  EXPECT_NE(error.find("directory"), std::string::npos) << "the system's reason: " << error;
  for (const auto& entry : fs::recursive_directory_iterator(game())) {
    const std::string name = entry.path().filename().string();
    EXPECT_FALSE(name.ends_with(".tesk") && !entry.is_directory()) << entry.path();
    EXPECT_FALSE(platform::IsWholeFileTemporaryName(name)) << entry.path();
  }
  EXPECT_TRUE(fs::exists(game() / "List.data"));
}

// A game folder named that is a file, or nothing, or a folder without the
// data folder: each is told for what it is, in the vizu program's words.
TEST(GamePacker, SaysWhyTheGameFolderCannotBePacked) {
  testing_support::TempFolder temp;
  temp.Write("afile", "not a game");
  fs::create_directories(temp.path() / "bare");
  const std::string at = temp.path().string();
  const struct {
    const char* folder;
    std::string said;
  } cases[] = {
      {"afile", "not a folder: " + at + "/afile (give the folder that holds the game)"},
      {"missing", "no such game folder: " + at + "/missing"},
      {"bare", "no data folder \"Data\" in " + at + "/bare"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(builder::PackGame(temp.path() / c.folder, builder::PackOptions{}, TestKeys(), error)) << c.folder;
    EXPECT_EQ(error, c.said);
  }
}

TEST(GamePacker, AGameWithoutItsBasicSettingsIsPackedAndToldSo) {
  const struct {
    const char* file;
    bool missing;
  } cases[] = {{"BasicData/Vizu.dat", false},
               {"basicdata/VIZU.DAT", false},  // names match without regard to case
               {"BasicData/DataBase.dat", true},
               {"Vizu.dat", true}};
  for (const auto& game : cases) {
    SCOPED_TRACE(game.file);
    testing_support::TempFolder temp;
    temp.Write(std::string("game/Data/") + game.file, "data");
    std::string error;
    const auto report = builder::PackGame(temp.path() / "game", {}, TestKeys(), error);
    ASSERT_TRUE(report) << error;
    EXPECT_EQ(report->basicSettingsMissing, game.missing);
    EXPECT_EQ(report->packedFiles, 1u) << "what is there is packed all the same";
  }
}

TEST(GamePacker, RefusesBadOptions) {
  testing_support::TempFolder temp;
  std::string error;
  builder::PackOptions options;
  EXPECT_FALSE(builder::PackGame(temp.path(), options, TestKeys(), error));
  EXPECT_NE(error.find("no data folder"), std::string::npos);
  fs::create_directories(temp.path() / "Data");
  options.variant = 13;
  EXPECT_FALSE(builder::PackGame(temp.path(), options, TestKeys(), error));
  options.variant = 10;
  options.extension = "tesk";
  EXPECT_FALSE(builder::PackGame(temp.path(), options, TestKeys(), error));
}

}  // namespace
}  // namespace archive::test
