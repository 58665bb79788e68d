// The reader in the game file system: archives on disk standing for folders,
// found and read through the opener start-up hands over, and preloaded into
// memory and released.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "archive_fixture.h"
#include "data/archive/archive_preloads.h"
#include "platform/files/game_files.h"
#include "platform/handles/handle_registry.h"
#include "temp_folder.h"

namespace archive::test {
namespace {

namespace fs = std::filesystem;

class ArchiveReading : public testing::Test {
 protected:
  ArchiveReading() {
    fs::create_directories(game());
    files = std::make_unique<platform::GameFiles>(game(), handles);
  }
  fs::path game() const { return temp.path() / "game"; }
  void WriteArchive(const std::string& relative, const builder::ArchiveWriter& writer,
                    const builder::ArchiveWriteOptions& options = TestOptions()) {
    std::string error;
    ASSERT_TRUE(writer.WriteTo(game() / relative, options, error)) << error;
  }
  void UseArchives(ArchivePreloads& preloads, const std::string& keyText = "Key Text") {
    files->SetArchiveReading(preloads.Opener(), ".tesk", keyText, true);
  }
  std::string Read(std::string_view gamePath) {
    const auto bytes = files->ReadWhole(gamePath, UINT64_MAX);
    return bytes ? Text(*bytes) : "<missing: " + files->LastError() + ">";
  }

  testing_support::TempFolder temp;
  platform::HandleRegistry handles;
  std::unique_ptr<platform::GameFiles> files;
};

TEST_F(ArchiveReading, TheDataArchiveStandsForTheDataFolder) {
  WriteArchive("Data.tesk", SmallGame());
  temp.Write("game/Data/Picture/Loose.png", "loose");
  ArchivePreloads preloads("Key Text", kTestPadding);
  UseArchives(preloads);
  EXPECT_EQ(Read("Data\\BasicData\\VIZU.dat"), "basic settings");
  EXPECT_EQ(Read("data/map/town.mps"), Compressible(5000));
  EXPECT_EQ(Read("Data/Picture/Loose.png"), "loose");
  EXPECT_TRUE(files->FolderExists("DATA/Sound/Unused"));
  const auto listing = files->List("Data/Picture");
  ASSERT_EQ(listing.size(), 2u);
  EXPECT_EQ(listing[0].name, "Loose.png");
  EXPECT_EQ(listing[1].name, "Title.png");
}

TEST_F(ArchiveReading, OneArchivePerFolderOfTheDataFolder) {
  builder::ArchiveWriter pictures;
  pictures.AddFile("Title.png", Bytes("title"));
  builder::ArchiveWriter maps;
  maps.AddFile("Town.mps", Bytes("town"));
  fs::create_directories(game() / "Data");
  WriteArchive("Data/Picture.tesk", pictures);
  WriteArchive("Data/MAP.TESK", maps);
  ArchivePreloads preloads("Key Text", kTestPadding);
  UseArchives(preloads);
  EXPECT_EQ(Read("Data/Picture/Title.png"), "title");
  EXPECT_EQ(Read("Data/Map/Town.mps"), "town");
}

TEST_F(ArchiveReading, AWrongKeyLeavesTheArchiveUnreadAndSaysSoWithoutTheKey) {
  WriteArchive("Data.tesk", SmallGame());
  ArchivePreloads preloads("Wrong", kTestPadding);
  UseArchives(preloads, "Wrong");
  EXPECT_FALSE(files->ReadWhole("Data/BasicData/Vizu.dat", UINT64_MAX).has_value());
  EXPECT_NE(files->LastError().find("Data.tesk"), std::string::npos);
  EXPECT_EQ(files->LastError().find("Wrong"), std::string::npos);
}

TEST_F(ArchiveReading, APreloadedArchiveIsReadFromMemory) {
  WriteArchive("Data.tesk", SmallGame());
  ArchivePreloads preloads("Key Text", kTestPadding);
  std::string error;
  ASSERT_TRUE(preloads.PreloadArchive(game() / "." / "DATA.TESK", error)) << error;
  EXPECT_TRUE(preloads.IsPreloaded(game() / "Data.tesk"));
  EXPECT_EQ(preloads.PreloadedBytes(), fs::file_size(game() / "Data.tesk"));
  // Emptied on disk but of the same name: only the image can answer.
  fs::resize_file(game() / "Data.tesk", 0);
  UseArchives(preloads);
  EXPECT_EQ(Read("Data/Map/Town.mps"), Compressible(5000));
  EXPECT_EQ(Read("Data/Map/Field.mps"), std::string(100, 'f'));
}

TEST_F(ArchiveReading, AReleasedArchiveIsReadFromDiskAgain) {
  WriteArchive("Data.tesk", SmallGame());
  ArchivePreloads preloads("Key Text", kTestPadding);
  std::string error;
  ASSERT_TRUE(preloads.PreloadArchive(game() / "Data.tesk", error)) << error;
  UseArchives(preloads);
  EXPECT_EQ(Read("Data/Picture/Title.png"), "png bytes");
  preloads.ReleaseArchive(game() / "Data.tesk");
  EXPECT_FALSE(preloads.IsPreloaded(game() / "Data.tesk"));
  EXPECT_EQ(preloads.PreloadedBytes(), 0u);
  // The archive already open keeps its image; one opened afresh reads the disk.
  EXPECT_EQ(Read("Data/Picture/Title.png"), "png bytes");
  fs::resize_file(game() / "Data.tesk", 0);
  files->DropOpenedArchives();
  EXPECT_FALSE(files->ReadWhole("Data/Picture/Title.png", UINT64_MAX).has_value());
}

TEST_F(ArchiveReading, PreloadingSomethingThatIsNoArchiveFails) {
  temp.Write("game/Data.tesk", "not an archive at all, just text");
  ArchivePreloads preloads("Key Text", kTestPadding);
  std::string error;
  EXPECT_FALSE(preloads.PreloadArchive(game() / "Data.tesk", error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(preloads.PreloadArchive(game() / "Missing.tesk", error));
  EXPECT_EQ(preloads.PreloadedBytes(), 0u);
}

TEST_F(ArchiveReading, TheOpenerOutlivesItsPreloads) {
  WriteArchive("Data.tesk", SmallGame());
  {
    ArchivePreloads preloads("Key Text", kTestPadding);
    UseArchives(preloads);
  }
  EXPECT_EQ(Read("Data/Picture/Title.png"), "png bytes");
}

// A file the archive stores as it is (a sound or a movie that does not
// compress) is read where it lies, in pieces at any position, whatever its
// size and after its archive is dropped; a compressed one is decoded whole
// into memory within the bound its reader gives, and past it into a
// temporary file that it is read from.
struct StreamCase {
  const char* name;
  bool preloaded;
  bool keyed;
};

class ArchivedStreams : public ArchiveReading, public testing::WithParamInterface<StreamCase> {};

TEST_P(ArchivedStreams, StoredFilesAreReadInPlaceAndCompressedOnesWithinTheirBound) {
  std::mt19937 random(7);
  std::string noise(100000, '\0');
  for (char& byte : noise) byte = static_cast<char>(random());
  builder::ArchiveWriter writer;
  writer.AddFile("Sound/Noise.ogg", Bytes(noise));
  writer.AddFile("Movie/Talk.ogv", Bytes(Compressible(300000)));
  builder::ArchiveWriteOptions options = TestOptions();
  options.keyed = GetParam().keyed;
  WriteArchive("Data.tesk", writer, options);
  ArchivePreloads preloads("Key Text", kTestPadding);
  std::string error;
  if (GetParam().preloaded) {
    ASSERT_TRUE(preloads.PreloadArchive(game() / "Data.tesk", error)) << error;
  }
  UseArchives(preloads);

  const auto stored = files->OpenStream("Data/Sound/noise.OGG", 1000);
  ASSERT_TRUE(stored) << files->LastError();
  EXPECT_FALSE(stored->InMemory());
  ASSERT_EQ(stored->Size(), static_cast<int64_t>(noise.size()));
  files->DropOpenedArchives();
  preloads.ReleaseAll();
  std::string read(noise.size(), '\0');
  for (int64_t offset = 0; offset < stored->Size(); offset += 777) {  // 777: not a multiple of the key's length
    ASSERT_GT(stored->ReadAt(offset, read.data() + offset, 777), 0);
  }
  EXPECT_TRUE(read == noise);

  const auto compressed = files->OpenStream("Data/Movie/Talk.ogv", 300000);
  ASSERT_TRUE(compressed) << files->LastError();
  EXPECT_TRUE(compressed->InMemory());
  const auto whole = files->ReadWholeStream(*compressed, "Data/Movie/Talk.ogv", UINT64_MAX);
  ASSERT_TRUE(whole);
  EXPECT_EQ(Text(*whole), Compressible(300000));

  const auto spooled = files->OpenStream("Data/Movie/Talk.ogv", 299999);
  ASSERT_TRUE(spooled) << files->LastError();
  EXPECT_FALSE(spooled->InMemory());
  const auto fromFile = files->ReadWholeStream(*spooled, "Data/Movie/Talk.ogv", UINT64_MAX);
  ASSERT_TRUE(fromFile);
  EXPECT_EQ(Text(*fromFile), Compressible(300000));
}

INSTANTIATE_TEST_SUITE_P(Archives, ArchivedStreams,
                         testing::Values(StreamCase{"OnDisk", false, true}, StreamCase{"Preloaded", true, true},
                                         StreamCase{"NotKeyed", false, false}),
                         [](const testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.name); });

// Every way an archive codes a file decodes a piece at a time into the
// temporary file as it decodes whole.
struct CodingCase {
  const char* name;
  bool lz;
  bool huffman;
  uint8_t huffmanExtent;
};

class SpooledCodings : public ArchiveReading, public testing::WithParamInterface<CodingCase> {};

TEST_P(SpooledCodings, ACompressedFilePastTheBoundIsReadFromItsTemporaryFile) {
  std::mt19937 random(11);
  std::string contents = Compressible(400000);
  for (size_t i = 0; i < contents.size(); i += 1 + random() % 50) contents[i] = static_cast<char>(random());
  builder::ArchiveWriter writer;
  writer.AddFile("Music/Long.wav", Bytes(contents));
  builder::ArchiveWriteOptions options = TestOptions();
  options.lz = GetParam().lz;
  options.huffman = GetParam().huffman;
  options.huffmanExtent = GetParam().huffmanExtent;
  WriteArchive("Data.tesk", writer, options);
  ArchivePreloads preloads("Key Text", kTestPadding);
  UseArchives(preloads);

  const auto stream = files->OpenStream("Data/Music/long.WAV", 1000);
  ASSERT_TRUE(stream) << files->LastError();
  EXPECT_FALSE(stream->InMemory());
  ASSERT_EQ(stream->Size(), static_cast<int64_t>(contents.size()));
  std::string read(contents.size(), '\0');
  ASSERT_EQ(stream->ReadAt(0, read.data(), stream->Size()), stream->Size());
  EXPECT_TRUE(read == contents);
}

INSTANTIATE_TEST_SUITE_P(Codings, SpooledCodings,
                         testing::Values(CodingCase{"Lz", true, false, archive::kHuffmanWhole},
                                         CodingCase{"Huffman", false, true, archive::kHuffmanWhole},
                                         CodingCase{"HuffmanOverLz", true, true, archive::kHuffmanWhole},
                                         CodingCase{"PartialHuffmanOverLz", true, true, 8}),
                         [](const testing::TestParamInfo<CodingCase>& info) { return std::string(info.param.name); });

// Where the temporary file cannot be made the file is refused, and the
// message says so by the file's name and the folder's.
TEST_F(ArchiveReading, ACompressedFileIsRefusedByNameWhenItsTemporaryFileCannotBeMade) {
  WriteArchive("Data.tesk", SmallGame());
  ArchivePreloads preloads("Key Text", kTestPadding);
  UseArchives(preloads);
  files->SetSpoolFolder(temp.path() / "no such folder");
  EXPECT_FALSE(files->OpenStream("Data/Map/Town.mps", 100));
  EXPECT_EQ(files->LastError().rfind("cannot decode into a temporary file: Data/Map/Town.mps (in " +
                                         (temp.path() / "no such folder").string() + ": ",
                                     0),
            0u)
      << files->LastError();
  EXPECT_EQ(files->LastRefusal(), files->LastError());
  EXPECT_TRUE(files->OpenStream("Data/Map/Town.mps", 5000)) << "held in memory, it needs no temporary file";
}

}  // namespace
}  // namespace archive::test
