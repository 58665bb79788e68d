// Finding files of the game: letter case, separators, absolute paths,
// missing files and paths that name nothing.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "game_files_fixture.h"

namespace platform::test {
namespace {

namespace fs = std::filesystem;

// One spelling of a path as the game might ask for it, with the bytes of the file it must lead to.
struct LookupCase {
  const char* name;
  std::string gamePath;
  std::string content;
};

// Names the case in test listings (the value itself may be long or binary).
void PrintTo(const LookupCase& c, std::ostream* out) { *out << c.name; }

class CaseInsensitiveLookup : public GameFolderFixture, public ::testing::WithParamInterface<LookupCase> {
 protected:
  // Runs anew for each case, after the base fixture has been built, so every spelling is looked up
  // among the same three files.
  CaseInsensitiveLookup() {
    Write("data/Map/Town.mps", "town");
    Write("BasicData/Vizu.dat", "basic");
    // The literal is split after \x9C because a hex escape takes in every hex digit that follows
    // it, and the "b" and "e" of "ber" are such digits.
    Write("\xC3\x9C" "ber/\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0.txt", "tree");  // Über/Ёлка.txt
  }
};

// Asks for the same path by reading, by existence and by handle, so the ways of finding a file
// cannot disagree on a spelling. The size is checked against the content to show that the handle
// belongs to the right file.
TEST_P(CaseInsensitiveLookup, FindsTheFile) {
  const auto& c = GetParam();
  EXPECT_EQ(Text(c.gamePath), c.content);
  EXPECT_TRUE(files->FileExists(c.gamePath));
  const int handle = files->Open(c.gamePath);
  ASSERT_GT(handle, 0) << files->LastError();
  EXPECT_EQ(files->Size(handle), static_cast<int64_t>(c.content.size()));
}

// Nowhere does not exist on the disk, so the case that passes through it works only if ".." is
// taken off the text before any folder is looked up. The last case needs letter case to be matched
// beyond ASCII: ü against Ü, and Cyrillic letters in both directions.
INSTANTIATE_TEST_SUITE_P(
    Paths, CaseInsensitiveLookup,
    ::testing::Values(LookupCase{"ExactSlashes", "data/Map/Town.mps", "town"},
                      LookupCase{"OtherCaseBackslashes", "Data\\map\\TOWN.MPS", "town"},
                      LookupCase{"AllUpper", "DATA/MAP/TOWN.MPS", "town"},
                      LookupCase{"MixedSeparators", "dAtA\\map/town.Mps", "town"},
                      LookupCase{"DotAndEmptyParts", ".\\Data//./Map\\\\Town.mps", "town"},
                      LookupCase{"DotDotThroughAMissingFolder", "Data/Nowhere/../Map/Town.mps", "town"},
                      LookupCase{"SecondFile", "basicdata\\VIZU.DAT", "basic"},
                      LookupCase{"NonAsciiLetters", "\xC3\xBC" "BER/\xD1\x91\xD0\x9B\xD0\x9A\xD0\x90.TXT", "tree"}),
    [](const auto& info) { return std::string(info.param.name); });

using GameFilesLookup = GameFolderFixture;

// The message repeats the game's own spelling, backslashes and capitals included, not the path
// that was searched on disk. The two counts at the end show that a failed open leaves no handle
// behind, neither in the files object nor in the shared registry.
TEST_F(GameFilesLookup, AMissingFileIsNamedAsTheGameGaveIt) {
  Write("data/Map/Town.mps", "town");
  EXPECT_EQ(files->Open("Data\\map\\NOPE.MPS"), -1);
  EXPECT_EQ(files->LastError(), "file not found: Data\\map\\NOPE.MPS");
  EXPECT_FALSE(files->ReadWhole("Data\\Missing\\Town.mps", UINT64_MAX).has_value());
  EXPECT_EQ(files->LastError(), "file not found: Data\\Missing\\Town.mps");
  // A name that merely begins with an existing file's name is no match.
  EXPECT_FALSE(files->FileExists("data/Map/Town.mps.bak"));
  EXPECT_EQ(files->OpenCount(), 0u);
  EXPECT_EQ(handles.LiveCount(), 0u);
}

// Each kind is asked for as the other, in another letter case, so the refusal comes from the kind
// of entry and not from a name that was not found.
TEST_F(GameFilesLookup, AFolderIsNoFileAndAFileIsNoFolder) {
  Write("Data/Map/Town.mps", "town");
  EXPECT_EQ(files->Open("data/map"), -1);
  EXPECT_FALSE(files->FileExists("DATA"));
  EXPECT_TRUE(files->FolderExists("DATA\\MAP"));
  EXPECT_FALSE(files->FolderExists("data/map/town.mps"));
  EXPECT_TRUE(files->FolderExists(""));  // the game folder itself
}

// The three files can exist side by side only on a disk that tells letter case apart. Each content
// is its own file's name, so a wrong pick shows in the text.
TEST_F(GameFilesLookup, AnExactMatchWinsOverOtherCases) {
  Write("Town.mps", "Town");
  Write("town.mps", "town");
  Write("TOWN.mps", "TOWN");
  EXPECT_EQ(Text("town.mps"), "town");
  EXPECT_EQ(Text("Town.mps"), "Town");
  EXPECT_EQ(Text("TOWN.mps"), "TOWN");
}

// Capitals have lower byte values than small letters, so the choice does not depend on the order
// in which the disk lists the names. The same rule picks folders: "Map" comes before "map", for
// reading and for FindOnDisk alike.
TEST_F(GameFilesLookup, WithoutAnExactMatchTheFirstNameInByteOrderWins) {
  Write("town.mps", "lower");
  Write("Town.mps", "capital");
  Write("TOWN.mps", "upper");
  Write("map/a.txt", "lower folder");
  Write("Map/a.txt", "capital folder");
  EXPECT_EQ(Text("tOWN.MPS"), "upper");  // "TOWN.mps" < "Town.mps" < "town.mps"
  EXPECT_EQ(Text("MAP/a.txt"), "capital folder");
  EXPECT_EQ(files->FindOnDisk("mAP"), game() / "Map");
}

// DATA comes before data in byte order, but it is a file and cannot hold a.txt, so a part with
// more path after it must skip it. When the name is the last part, the file is a candidate again
// and wins.
TEST_F(GameFilesLookup, AFolderOnThePathIsChosenAmongFoldersOnly) {
  Write("DATA", "a file that sorts first");
  Write("data/a.txt", "in the folder");
  EXPECT_EQ(Text("Data/a.txt"), "in the folder");
  EXPECT_EQ(Text("Data"), "a file that sorts first");
}

TEST_F(GameFilesLookup, AbsolutePathsAreResolvedTheSameWay) {
  Write("data/Map/Town.mps", "town");
  const std::string folder = game().native();
  EXPECT_EQ(Text(folder + "/DATA/map/town.MPS"), "town");

  std::string backslashed = folder + "\\Data\\Map\\Town.mps";
  // The fixture's folder is written with forward slashes, so they are turned as well, leaving a
  // path with backslashes alone.
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  EXPECT_EQ(Text(backslashed), "town");

  std::string upperFolder = folder;
  // The byte goes through unsigned char because toupper is undefined for a negative value, which a
  // plain char can hold. With the folder's own part in capitals, the game folder itself must be
  // matched without regard to case.
  std::transform(upperFolder.begin(), upperFolder.end(), upperFolder.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  EXPECT_EQ(Text(upperFolder + "/data/map/town.mps"), "town");
}

TEST_F(GameFilesLookup, PathsThatLeaveTheGameFolderNameNothing) {
  // This file really exists next to the game folder, so the lookups below fail because the path
  // leaves the folder and not because there is nothing to find.
  temp.Write("Beside.txt", "beside");
  EXPECT_EQ(Text("..\\BESIDE.TXT"), "<missing>");
  EXPECT_EQ(files->LastError(), "file not found: ..\\BESIDE.TXT");
  EXPECT_EQ(Text(temp.path().native() + "/beside.txt"), "<missing>");
  EXPECT_EQ(files->FindOnDisk("../beside.TXT"), std::nullopt);
  // An empty path is how PathForWriting refuses, where FindOnDisk gives no value.
  EXPECT_EQ(files->PathForWriting("../beside.TXT"), fs::path());
}

TEST_F(GameFilesLookup, ARelativeGameFolderIsMadeAbsoluteOnce) {
  Write("Data/a.txt", "a");
  const fs::path before = fs::current_path();
  // The current directory is changed only while the object is constructed and put back before
  // anything is looked up. A folder kept as relative text would then point to the wrong place, and
  // the read below would fail.
  fs::current_path(temp.path());
  GameFiles relative("game/./", handles);
  fs::current_path(before);
  EXPECT_EQ(relative.GameFolder(), game());
  const auto bytes = relative.ReadWhole("data/A.TXT", UINT64_MAX);
  ASSERT_TRUE(bytes.has_value()) << relative.LastError();
  EXPECT_EQ(bytes->size(), 1u);
}

// The result carries the spelling found on disk for every part, not the one asked for, and it
// works for folders as well as files.
TEST_F(GameFilesLookup, FindOnDiskGivesTheNameOnDisk) {
  Write("Data/Map/Town.mps", "town");
  EXPECT_EQ(files->FindOnDisk("DATA\\MAP\\TOWN.MPS"), game() / "Data/Map/Town.mps");
  EXPECT_EQ(files->FindOnDisk("data"), game() / "Data");
  EXPECT_FALSE(files->FindOnDisk("data/none").has_value());
}

// Parts are matched to the disk for as long as they exist, and from the first missing one on they
// are kept as given. So "save\New\Deeper\x.txt" takes the disk's Save and then adds
// New/Deeper/x.txt unchanged.
TEST_F(GameFilesLookup, PathForWritingMatchesWhatExistsAndKeepsTheRest) {
  MakeFolder("Save");
  Write("Data/Old.sav", "old");
  EXPECT_EQ(files->PathForWriting("SAVE\\SaveData01.sav"), game() / "Save/SaveData01.sav");
  EXPECT_EQ(files->PathForWriting("save\\New\\Deeper\\x.txt"), game() / "Save/New/Deeper/x.txt");
  EXPECT_EQ(files->PathForWriting("NewFolder/f.txt"), game() / "NewFolder/f.txt");
  // An existing file is written over rather than doubled in another case.
  EXPECT_EQ(files->PathForWriting("data/OLD.SAV"), game() / "Data/Old.sav");
  EXPECT_EQ(files->PathForWriting(game().native() + "\\SAVE\\a"), game() / "Save/a");
  // The length is given because a string made from the literal alone would end at the NUL. The
  // eight bytes are "Save/a", the NUL and "b", and such a path is refused with an empty result.
  EXPECT_EQ(files->PathForWriting(std::string("Save/a\0b", 8)), fs::path());
}

// The current directory belongs to the whole process, so a lookup that changed it would alter
// every relative path used elsewhere. Lookups that succeed and lookups that fail are both tried.
TEST_F(GameFilesLookup, NothingChangesTheCurrentDirectory) {
  Write("Data/Map/Town.mps", "town");
  const fs::path before = fs::current_path();
  Text("data/map/town.mps");
  files->List("DATA");
  files->FolderExists("data\\MAP");
  files->PathForWriting("Save/x");
  files->Close(files->Open("Data/Map/Town.mps"));
  files->Open("missing");
  EXPECT_EQ(fs::current_path(), before);
}

struct HostileCase {
  const char* name;
  std::string gamePath;
};

// Names the case in test listings (the value itself may be long or binary).
void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

class HostilePaths : public GameFolderFixture, public ::testing::WithParamInterface<HostileCase> {};

// The file secret.txt gives a sloppy lookup something to find, for instance if a path were cut at
// its NUL. Opening, reading and FileExists must all refuse.
TEST_P(HostilePaths, NameNoFileAndNeverCrash) {
  Write("secret.txt", "secret");
  const std::string& path = GetParam().gamePath;
  EXPECT_EQ(files->Open(path), -1);
  EXPECT_FALSE(files->ReadWhole(path, UINT64_MAX).has_value());
  EXPECT_FALSE(files->FileExists(path));
  EXPECT_FALSE(files->LastError().empty());
  // The results of these four calls are not checked, since some of the paths do name a folder: the
  // empty path, for one, is the game folder itself. They only have to return.
  files->FolderExists(path);
  files->List(path);
  files->FindOnDisk(path);
  files->PathForWriting(path);
  EXPECT_EQ(files->OpenCount(), 0u);
}

// The length 15 covers the 10 bytes of "secret.txt", the NUL and the 4 bytes of ".png". The
// overlong name is 5000 bytes in a single part, far above the 255 that common Linux file systems
// allow.
INSTANTIATE_TEST_SUITE_P(
    Paths, HostilePaths,
    ::testing::Values(HostileCase{"Empty", ""}, HostileCase{"Root", "/"}, HostileCase{"TwoBackslashes", "\\\\"},
                      HostileCase{"NetworkShare", "\\\\server\\share\\x"},
                      HostileCase{"NulAfterARealName", std::string("secret.txt\0.png", 15)},
                      HostileCase{"NulAlone", std::string("\0", 1)},
                      HostileCase{"ClimbsAboveTheRoot", "..\\..\\..\\..\\..\\..\\..\\..\\..\\.."},
                      HostileCase{"OnlyDots", "./././."}, HostileCase{"WindowsDrive", "C:\\Game\\secret.txt"},
                      HostileCase{"ReservedCharacters", "se*ret?.t<>|\"x"},
                      HostileCase{"OverlongName", std::string(5000, 'a')},
                      HostileCase{"OverlongPath", [] {
                                    std::string deep;
                                    // Each part is short and valid by itself. Only the whole is
                                    // too long: 2000 times 3 bytes plus 10 makes 6010, above
                                    // Linux's usual limit of 4096 for a path.
                                    for (int i = 0; i < 2000; ++i) deep += "ab\\";
                                    return deep + "secret.txt";
                                  }()}),
    [](const auto& info) { return std::string(info.param.name); });

// The pipe is asked for in another letter case and by its absolute path, so both ways of naming it
// must end in a refusal.
TEST_F(GameFilesLookup, ANamedPipeIsNoFile) {
  const fs::path pipe = game() / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_EQ(files->Open("PIPE"), -1);  // must not block waiting for a writer
  EXPECT_FALSE(files->ReadWhole(pipe.native(), UINT64_MAX).has_value());
}

}  // namespace
}  // namespace platform::test
