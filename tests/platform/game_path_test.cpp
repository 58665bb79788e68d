/*
 * Checks how the text of a game path becomes a list of parts and how such a list is placed
 * relative to the game folder. AbsoluteGamePath puts relative paths under the folder and resolves
 * dots and separators, PartsBelow then tells what remains beneath the folder, and PartsOfFolder
 * makes parts from a disk path. The tests create no files, and the folders they name need not
 * exist.
 */
#include "platform/files/game_path.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Stands for /home/player/game. The root has no part of its own, so an empty list means "/".
const PathParts kGameFolder{"home", "player", "game"};

struct SplitCase {
  const char* name;
  std::string gamePath;
  PathParts parts;
};

// Names the case in test listings (the value itself may be long or binary).
void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.name; }

class AbsoluteGamePathTable : public ::testing::TestWithParam<SplitCase> {};

TEST_P(AbsoluteGamePathTable, SplitsAndNormalises) {
  const auto& c = GetParam();
  const auto parts = AbsoluteGamePath(c.gamePath, kGameFolder);
  ASSERT_TRUE(parts.has_value());
  EXPECT_EQ(*parts, c.parts);
}

// Splitting does not confine: "..\other.txt" yields a path beside the game folder, and PartsBelow
// is what tells the two apart. At the root there is nothing left to remove, so "/../../x" becomes
// just x.
INSTANTIATE_TEST_SUITE_P(
    Paths, AbsoluteGamePathTable,
    ::testing::Values(
        SplitCase{"RelativeWithBackslashes", "Data\\map\\TOWN.MPS", {"home", "player", "game", "Data", "map", "TOWN.MPS"}},
        SplitCase{"MixedSeparators", "Data/map\\a.txt", {"home", "player", "game", "Data", "map", "a.txt"}},
        SplitCase{"DotsAndEmptyPartsSkipped", ".\\Data//./a.txt", {"home", "player", "game", "Data", "a.txt"}},
        SplitCase{"DotDotGoesUpLexically", "Data/none/../a.txt", {"home", "player", "game", "Data", "a.txt"}},
        SplitCase{"DotDotLeavesTheGameFolder", "..\\other.txt", {"home", "player", "other.txt"}},
        SplitCase{"DotDotStopsAtTheRoot", "/../../x", {"x"}},
        SplitCase{"AbsoluteSlash", "/srv/game/a.txt", {"srv", "game", "a.txt"}},
        SplitCase{"AbsoluteBackslash", "\\srv\\a.txt", {"srv", "a.txt"}},
        SplitCase{"EmptyIsTheGameFolder", "", {"home", "player", "game"}},
        SplitCase{"RootOnly", "/", {}},
        SplitCase{"DoubleBackslash", "\\\\", {}},
        SplitCase{"TrailingSeparator", "Data\\", {"home", "player", "game", "Data"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The lengths are given so that the NUL bytes become part of the strings instead of ending them.
TEST(AbsoluteGamePath, RefusesAPathWithANulByte) {
  EXPECT_FALSE(AbsoluteGamePath(std::string("Data\0/x", 8), kGameFolder).has_value());
  EXPECT_FALSE(AbsoluteGamePath(std::string("\0", 1), kGameFolder).has_value());
}

// Parts are compared whole, so "games" does not match "game". The folder itself yields an empty
// list, which is a match, while a path outside it or above it yields no value.
TEST(PartsBelow, MatchesTheFolderWithoutRegardToCase) {
  EXPECT_EQ(PartsBelow({"HOME", "Player", "game", "Data"}, kGameFolder), PathParts{"Data"});
  EXPECT_EQ(PartsBelow(kGameFolder, kGameFolder), PathParts{});
  EXPECT_FALSE(PartsBelow({"home", "player"}, kGameFolder).has_value());
  EXPECT_FALSE(PartsBelow({"home", "player", "games", "a"}, kGameFolder).has_value());
}

TEST(PartsOfFolder, NormalisesADiskPath) {
  EXPECT_EQ(PartsOfFolder("/home/./player/x/../game/"), kGameFolder);
  EXPECT_EQ(PartsOfFolder("/"), PathParts{});
}

}  // namespace
}  // namespace platform
