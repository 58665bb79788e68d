// The reader in the game file system: archives on disk standing for folders,
// found and read through the opener start-up hands over, and preloaded into
// memory and released.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "archive_fixture.h"
#include "data/archive/archive_preloads.h"
#include "data/archive/byte_order.h"
#include "data/archive/decoded_entry_source.h"
#include "data/archive/kept_decodes.h"
#include "platform/files/game_files.h"
#include "platform/handles/handle_registry.h"
#include "platform/system/step_stops.h"
#include "platform/system/termination_signals.h"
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

// A packed file is known by its archive's file and its number there, as a
// loose one by its device and inode: every spelling that reaches it, and
// every way it is read (stored, decoded whole, decoded as it is read),
// tells the same identity; another file, or the loose one beside it, tells
// another.
TEST_F(ArchiveReading, EverySpellingOfAPackedFileTellsOneIdentity) {
  builder::ArchiveWriter writer = SmallGame();
  writer.AddFile("Sound/Stored.wav", Bytes("stored as it is"));
  WriteArchive("Data.tesk", writer);
  temp.Write("game/Data/Picture/Loose.png", "loose");
  ArchivePreloads preloads("Key Text", kTestPadding);
  UseArchives(preloads);
  struct stat archive {};
  ASSERT_EQ(::stat((game() / "Data.tesk").c_str(), &archive), 0);
  const auto identityOf = [this](const std::string& gamePath, uint64_t largest) {
    const auto stream = files->OpenStream(gamePath, largest);
    EXPECT_TRUE(stream) << gamePath << ": " << files->LastError();
    const auto told = files->IdentityOf(gamePath);
    EXPECT_EQ(stream ? stream->Identity() : std::nullopt, told) << gamePath;
    return told;
  };
  const auto town = identityOf("Data/Map/Town.mps", UINT64_MAX);
  ASSERT_TRUE(town);
  EXPECT_EQ(town->device, static_cast<uint64_t>(archive.st_dev));
  EXPECT_EQ(town->inode, static_cast<uint64_t>(archive.st_ino));
  EXPECT_NE(town->entry, 0u);
  for (const char* spelling : {"data\\MAP\\town.MPS", "./Data/Map/../Map/Town.mps", "DATA//map/TOWN.mps"}) {
    EXPECT_EQ(identityOf(spelling, UINT64_MAX), town) << spelling;
    EXPECT_EQ(identityOf(spelling, 1000), town) << spelling << " decoded as it is read";
  }
  const auto stored = identityOf("Data/Sound/Stored.wav", UINT64_MAX);
  const auto loose = identityOf("Data/Picture/Loose.png", UINT64_MAX);
  ASSERT_TRUE(stored && loose);
  EXPECT_NE(*stored, *town);
  EXPECT_EQ(loose->entry, 0u);
  EXPECT_NE(loose->inode, town->inode);
  const std::string told = files->LastError();
  EXPECT_FALSE(files->IdentityOf("Data/Map/Missing.mps"));
  EXPECT_EQ(files->LastError(), told) << "asking leaves what the reads told";
  EXPECT_EQ(files->MissingFile(), "");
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

// The image answers for the file it was read from, not for its name: an
// archive renamed into the preloaded one's place is read from disk.
TEST_F(ArchiveReading, AnArchivePutInAPreloadedOnesPlaceIsReadFromDisk) {
  WriteArchive("Data.tesk", SmallGame());
  ArchivePreloads preloads("Key Text", kTestPadding);
  std::string error;
  ASSERT_TRUE(preloads.PreloadArchive(game() / "Data.tesk", error)) << error;
  builder::ArchiveWriter other;
  other.AddFile("Picture/Title.png", Bytes("another archive's"));
  WriteArchive("Other.tesk", other);
  fs::rename(game() / "Other.tesk", game() / "Data.tesk");
  UseArchives(preloads);
  EXPECT_EQ(Read("Data/Picture/Title.png"), "another archive's");
  EXPECT_FALSE(preloads.IsPreloaded(game() / "Data.tesk"));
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

// Every way an archive codes a file decodes as it is read past the bound, as
// it decodes whole: reads in order, a step back among the bytes kept, a jump
// forward, a jump back to the start (decoded again), and after the archive
// is gone.
struct CodingCase {
  const char* name;
  bool lz;
  bool huffman;
  uint8_t huffmanExtent;
};

class DecodedCodings : public ArchiveReading, public testing::WithParamInterface<CodingCase> {};

TEST_P(DecodedCodings, ACompressedFilePastTheBoundIsDecodedAsItIsRead) {
  std::mt19937 random(11);
  std::string contents = Compressible(1'200'000);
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
  files->DropOpenedArchives();
  const auto expectAt = [&](int64_t offset, int64_t length) {
    std::string read(static_cast<size_t>(length), '\0');
    ASSERT_EQ(stream->ReadAt(offset, read.data(), length), length) << offset;
    EXPECT_TRUE(read == contents.substr(static_cast<size_t>(offset), static_cast<size_t>(length))) << offset;
  };
  for (int64_t offset = 0; offset < 300'000; offset += 65536) expectAt(offset, 65536);
  expectAt(200'000, 70'000);    // back among the bytes kept
  expectAt(900'000, 1000);      // forward past what was read
  expectAt(5, 100);             // back to the start
  expectAt(0, stream->Size());  // the whole, in one read
  expectAt(stream->Size() - 1, 1);
}

INSTANTIATE_TEST_SUITE_P(Codings, DecodedCodings,
                         testing::Values(CodingCase{"Lz", true, false, archive::kHuffmanWhole},
                                         CodingCase{"Huffman", false, true, archive::kHuffmanWhole},
                                         CodingCase{"HuffmanOverLz", true, true, archive::kHuffmanWhole},
                                         CodingCase{"PartialHuffmanOverLz", true, true, 8},
                                         CodingCase{"PartialHuffman", false, true, 8}),
                         [](const testing::TestParamInfo<CodingCase>& info) { return std::string(info.param.name); });

// Every stream of a compressed file too large to hold shares its one decode:
// a second stream open beside the first, and the file opened again once
// they are closed (the same music started again), decode nothing more. The
// decode's steps are counted where it asks the stop.
TEST_F(ArchiveReading, StreamsOfOneFileShareItsDecodeForTheRun) {
  const std::string contents = Compressible(3'000'000);
  builder::ArchiveWriter writer;
  writer.AddFile("Music/Long.wav", Bytes(contents));
  WriteArchive("Data.tesk", writer);
  ArchivePreloads preloads("Key Text", kTestPadding);
  UseArchives(preloads);
  int steps = 0;
  platform::WatchSteps([&steps](platform::StoppableWork work) { steps += work == platform::StoppableWork::ArchiveDecode; });
  const auto readWhole = [&](const platform::FileStream& stream) {
    std::string read(contents.size(), '\0');
    ASSERT_EQ(stream.ReadAt(0, read.data(), stream.Size()), stream.Size());
    EXPECT_TRUE(read == contents);
  };
  {
    const auto first = files->OpenStream("Data/Music/Long.wav", 1000);
    ASSERT_TRUE(first) << files->LastError();
    readWhole(*first);
    const int once = steps;
    EXPECT_GT(once, 0);
    const auto second = files->OpenStream("Data/Music/Long.wav", 1000);
    ASSERT_TRUE(second) << files->LastError();
    readWhole(*second);
    readWhole(*first);
    EXPECT_EQ(steps, once);
  }
  const int before = steps;
  const auto again = files->OpenStream("Data/Music/Long.wav", 1000);
  ASSERT_TRUE(again) << files->LastError();
  readWhole(*again);
  platform::WatchSteps({});
  EXPECT_EQ(steps, before) << "started again, the file was decoded again";
}

// A decode that no stream reads keeps its state (some MiB) only for the last
// files opened, so that switching between two musics decodes each once; an
// older one lets it go, and goes on from the start, past what it kept.
TEST_F(ArchiveReading, OnlyTheLastIdleDecodesKeepTheirState) {
  const std::string contents = Compressible(3'000'000);
  const int64_t half = 1'500'000;
  builder::ArchiveWriter writer;
  for (int music = 0; music < 4; ++music) writer.AddFile("Music/" + std::to_string(music) + ".wav", Bytes(contents));
  WriteArchive("Data.tesk", writer);
  ArchivePreloads preloads("Key Text", kTestPadding);
  UseArchives(preloads);
  int steps = 0;
  platform::WatchSteps([&steps](platform::StoppableWork work) { steps += work == platform::StoppableWork::ArchiveDecode; });
  // The steps the read of a half of a music took.
  const auto readHalf = [&](int music, int64_t from) {
    const auto stream = files->OpenStream("Data/Music/" + std::to_string(music) + ".wav", 1000);
    EXPECT_TRUE(stream) << files->LastError();
    if (!stream) return 0;
    std::string read(static_cast<size_t>(half), '\0');
    const int before = steps;
    EXPECT_EQ(stream->ReadAt(from, read.data(), half), half);
    EXPECT_TRUE(read == contents.substr(static_cast<size_t>(from), static_cast<size_t>(half)));
    return steps - before;
  };
  const int onePass = readHalf(0, 0);
  for (int music = 1; music < 4; ++music) readHalf(music, 0);
  EXPECT_EQ(readHalf(3, half), onePass);
  EXPECT_EQ(readHalf(2, half), onePass);
  EXPECT_GT(readHalf(0, half), onePass) << "an old idle decode kept its state";
  platform::WatchSteps({});
}

// What the decodes of the files no stream reads keep is given back but for
// the last few opened: their files on disk (a descriptor each) go, at the
// next open or once a stream closes. However many files streams read at
// once, at most KeptDecodes::kMostFiles are kept on disk (the others keep
// their bytes in memory), and every stream reads right.
TEST_F(ArchiveReading, WhatTheDecodesKeepIsBoundedAndGivenBack) {
  const std::string contents = Compressible(1'500'000);
  const int musics = KeptDecodes::kMostFiles + 4;
  builder::ArchiveWriter writer;
  for (int music = 0; music < musics; ++music) writer.AddFile("Music/" + std::to_string(music) + ".wav", Bytes(contents));
  WriteArchive("Data.tesk", writer);
  ArchivePreloads preloads("Key Text", kTestPadding);
  UseArchives(preloads);
  const int filesBefore = DecodedEntrySource::KeptFiles();
  const uint64_t bytesBefore = DecodedEntrySource::AllKeptBytes();
  const size_t heldBefore = KeptDecodes::Shared().Held();
  const auto open = [&](int music) {
    auto stream = files->OpenStream("Data/Music/" + std::to_string(music) + ".wav", 1000);
    EXPECT_TRUE(stream) << files->LastError();
    if (!stream) return stream;
    std::string read(contents.size(), '\0');
    EXPECT_EQ(stream->ReadAt(0, read.data(), stream->Size()), stream->Size());
    EXPECT_TRUE(read == contents) << music;
    return stream;
  };
  for (int music = 0; music < musics; ++music) open(music);  // each closed once read
  EXPECT_EQ(DecodedEntrySource::KeptFiles() - filesBefore, KeptDecodes::kIdleKept);
  EXPECT_EQ(DecodedEntrySource::AllKeptBytes() - bytesBefore, KeptDecodes::kIdleKept * contents.size());
  {
    std::vector<std::unique_ptr<platform::FileStream>> playing;
    for (int music = 0; music < musics; ++music) playing.push_back(open(music));
    EXPECT_EQ(DecodedEntrySource::KeptFiles() - filesBefore, KeptDecodes::kMostFiles);
    for (int music = 0; music < musics; ++music) {
      std::string read(1000, '\0');
      ASSERT_TRUE(playing[static_cast<size_t>(music)]);
      EXPECT_EQ(playing[static_cast<size_t>(music)]->ReadAt(5, read.data(), 1000), 1000);
      EXPECT_TRUE(read == contents.substr(5, 1000)) << "read behind in music " << music;
    }
  }
  // The last three opened are kept (those past the bound on files keep
  // their bytes in memory).
  EXPECT_EQ(KeptDecodes::Shared().Held() - heldBefore, static_cast<size_t>(KeptDecodes::kIdleKept));
  EXPECT_LE(DecodedEntrySource::KeptFiles() - filesBefore, KeptDecodes::kIdleKept);
  files->DropOpenedArchives();
  EXPECT_EQ(DecodedEntrySource::KeptFiles(), filesBefore);
  EXPECT_EQ(DecodedEntrySource::AllKeptBytes(), bytesBefore);
}

// A compressed file whose table size passes the most a file may decode to
// is refused by that size before any of it is decoded, and by name; at the
// bound the size is no reason (this one's stream then says it is damaged).
// A sound held whole is refused by its own bound the same way.
TEST_F(ArchiveReading, ACompressedFileIsRefusedByItsTableSizeBeforeItIsDecoded) {
  const std::string contents = Compressible(100'000);
  builder::ArchiveWriter writer;
  writer.AddFile("Music/Huge.ogg", Bytes(contents));
  builder::ArchiveWriteOptions options = TestOptions();
  options.keyed = false;
  options.compressTable = false;
  const uint64_t bound = platform::GameFiles::kLargestDecodedEntry;
  // A file to be read as it plays is too large to play; one held whole, too
  // large to read whole.
  const struct {
    uint64_t tableSize;
    bool held;
    bool refusedForSize;
    const char* words;
  } cases[] = {{bound + 1, false, true, "file too large to play: "},
               {bound, false, false, ""},
               {bound, true, true, "file too large to read whole: "},
               {1000, true, false, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tableSize);
    std::vector<uint8_t> archive = writer.Build(options);
    SetTableSize(archive, contents.size(), c.tableSize);
    temp.Write("game/Data.tesk", Text(archive));
    files->DropOpenedArchives();
    ArchivePreloads preloads("Key Text", kTestPadding);
    UseArchives(preloads);
    const auto stream = c.held ? files->OpenHeldStream("Data/Music/Huge.ogg", 100'000)
                               : files->OpenStream("Data/Music/Huge.ogg", 100'000);
    EXPECT_FALSE(stream);
    EXPECT_EQ(files->TooLargeFile().has_value(), c.refusedForSize) << files->LastError();
    EXPECT_NE(files->LastError().find("Data/Music/Huge.ogg"), std::string::npos) << files->LastError();
    if (c.refusedForSize) {
      EXPECT_TRUE(files->LastError().starts_with(c.words)) << files->LastError();
    }
  }
}

// The decode of a file read as it is decoded asks the program's stop between
// pieces; at a stop the read fails, and nothing claims the file is damaged.
TEST_F(ArchiveReading, ADecodeAsItIsReadStopsAtATerminationSignal) {
  builder::ArchiveWriter writer;
  writer.AddFile("Music/Long.wav", Bytes(Compressible(6'000'000)));
  WriteArchive("Data.tesk", writer);
  ArchivePreloads preloads("Key Text", kTestPadding);
  UseArchives(preloads);
  const auto stream = files->OpenStream("Data/Music/Long.wav", 1000);
  ASSERT_TRUE(stream) << files->LastError();
  const std::string error = files->LastError();
  platform::InstallTerminationHandlers();
  int asked = 0;
  platform::WatchSteps([&asked](platform::StoppableWork work) {
    if (work == platform::StoppableWork::ArchiveDecode && ++asked == 3) raise(SIGTERM);
  });
  std::string read(static_cast<size_t>(stream->Size()), '\0');
  const int64_t got = stream->ReadAt(0, read.data(), stream->Size());
  platform::WatchSteps({});
  platform::ForgetTerminationRequest();
  EXPECT_EQ(got, -1);
  EXPECT_EQ(asked, 3) << "the decode went on after the stop";
  EXPECT_EQ(files->LastError(), error);
  EXPECT_EQ(stream->ReadAt(0, read.data(), stream->Size()), stream->Size()) << "read again once the stop is gone";
  EXPECT_TRUE(read == Compressible(6'000'000));
}

// After a read that failed part way, by a stop or by archive bytes that
// could not be read (which the next decode may get), the next read gives the
// file's right bytes wherever it starts: among the bytes decoded before the
// failure, where it failed, or at the start; with the decoded bytes kept on
// disk and, as where no file can be made, in memory. The decode here is a
// stand-in: byte p of the file is ByteAt(p), and only the first decode
// fails, in its second piece.
uint8_t ByteAt(uint64_t position) { return static_cast<uint8_t>(position * 7 + position / 251); }

enum class Failure { Stop, ReadFailed };
constexpr uint64_t kDecodedSize = uint64_t{3} << 20;
constexpr uint64_t kDamagedAt = (uint64_t{3} << 20) / 2;  // half way into the second piece of 1 MiB

// The stand-in decode, counted in `decodes`; when `firstFails`, the first
// one fails its archive read at kDamagedAt.
DecodedEntrySource::Restart PatternDecode(bool firstFails, int& decodes) {
  return [&decodes, firstFails](bool& readFailed) -> std::optional<ContentsPull> {
    const bool damaged = firstFails && decodes == 0;
    ++decodes;
    auto position = std::make_shared<uint64_t>(0);
    auto failed = std::make_shared<bool>(false);
    return ContentsPull([=, &readFailed](std::span<uint8_t> out) -> int64_t {
      uint64_t end = std::min<uint64_t>(*position + out.size(), kDecodedSize);
      if (damaged && !*failed) {
        if (*position == kDamagedAt) {
          *failed = true;  // once: a decode that went on would give what follows
          readFailed = true;
          return -1;
        }
        if (*position < kDamagedAt) end = std::min(end, kDamagedAt);
      }
      for (uint64_t p = *position; p < end; ++p) out[p - *position] = ByteAt(p);
      const auto given = static_cast<int64_t>(end - *position);
      *position = end;
      return given;
    });
  };
}

// Bytes [offset, offset + length) read through `reader` that are not the
// file's.
uint64_t WrongBytes(const platform::ByteSource& reader, uint64_t offset, uint64_t length) {
  std::vector<uint8_t> read(length);
  if (reader.ReadAt(static_cast<int64_t>(offset), read.data(), static_cast<int64_t>(length)) !=
      static_cast<int64_t>(length))
    return length;
  uint64_t wrong = 0;
  for (uint64_t i = 0; i < length; ++i) wrong += read[i] != ByteAt(offset + i);
  return wrong;
}

TEST(DecodedEntryReads, TheReadAfterAFailedOneGivesTheFilesBytes) {
  const struct {
    const char* what;
    uint64_t offset, length;
  } nextReads[] = {
      {"among the bytes kept", (uint64_t{1} << 20) - 100'000, 200'000},
      {"where the read failed", uint64_t{1} << 20, uint64_t{1} << 20},
      {"at the start", 0, 1000},
  };
  testing_support::TempFolder spool;
  const std::pair<const char*, fs::path> keptWhere[] = {{"on disk: ", spool.path()}, {"in memory: ", {}}};
  for (const auto& [kept, spoolFolder] : keptWhere) {
    for (const Failure failure : {Failure::Stop, Failure::ReadFailed}) {
      for (const auto& next : nextReads) {
        SCOPED_TRACE(std::string(kept) +
                     (failure == Failure::Stop ? "a stop, then a read " : "an archive read failed, then a read ") +
                     next.what);
        int decodes = 0;
        const DecodedEntrySource::Restart restart = PatternDecode(failure == Failure::ReadFailed, decodes);
        const DecodedEntrySource source(restart, kDecodedSize, spoolFolder);
        ASSERT_TRUE(source.Start());
        std::vector<uint8_t> read(kDecodedSize);
        int asked = 0;
        if (failure == Failure::Stop) {
          platform::InstallTerminationHandlers();
          platform::WatchSteps([&asked](platform::StoppableWork work) {
            if (work == platform::StoppableWork::ArchiveDecode && ++asked == 2) raise(SIGTERM);
          });
        }
        ASSERT_EQ(source.ReadAt(0, read.data(), static_cast<int64_t>(kDecodedSize)), -1);
        platform::WatchSteps({});
        platform::ForgetTerminationRequest();
        const auto length = static_cast<int64_t>(next.length);
        ASSERT_EQ(source.ReadAt(static_cast<int64_t>(next.offset), read.data(), length), length);
        uint64_t wrong = 0;
        for (uint64_t i = 0; i < next.length; ++i) wrong += read[i] != ByteAt(next.offset + i);
        EXPECT_EQ(wrong, 0u);
      }
    }
  }
}

// A decode started again from the start, once let go as idle or after an
// archive read that failed, that goes on past the end of what the file on
// disk holds: it writes there only what the file lacks, where it belongs,
// so that later reads behind (a loop back) and a second stream read the
// file's own bytes. The file holds [0, 1.5 MiB) when the decode starts
// again for a read of [2, 2.5 MiB).
TEST(DecodedEntryReads, ADecodeStartedAgainPastTheKeptFileKeepsTheFilesBytes) {
  const uint64_t mib = uint64_t{1} << 20;
  testing_support::TempFolder spool;
  for (const bool letGo : {true, false}) {
    SCOPED_TRACE(letGo ? "let go as idle" : "after an archive read that failed");
    int decodes = 0;
    const auto source =
        std::make_shared<DecodedEntrySource>(PatternDecode(!letGo, decodes), kDecodedSize, spool.path());
    ASSERT_TRUE(source->Start());
    ASSERT_TRUE(source->Spooled());
    const auto first = DecodedEntrySource::Reader(source);
    if (letGo) {
      EXPECT_EQ(WrongBytes(*first, 0, kDamagedAt), 0u);
      source->LetGoOfDecode();
    } else {
      std::vector<uint8_t> read(kDecodedSize);
      ASSERT_EQ(first->ReadAt(0, read.data(), static_cast<int64_t>(kDecodedSize)), -1);
    }
    ASSERT_EQ(source->KeptBytes(), kDamagedAt);
    EXPECT_EQ(WrongBytes(*first, 2 * mib, mib / 2), 0u);
    EXPECT_EQ(decodes, 2);
    EXPECT_EQ(WrongBytes(*first, kDamagedAt, mib), 0u) << "a loop back across the kept file's old end";
    const auto second = DecodedEntrySource::Reader(source);
    EXPECT_EQ(WrongBytes(*second, 0, 5 * mib / 2), 0u) << "a second stream";
    EXPECT_EQ(decodes, 2);
  }
}

}  // namespace
}  // namespace archive::test
