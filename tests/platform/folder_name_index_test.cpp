// A folder listed once (alone, or among the listings a file system keeps)
// answers every look-up as a fresh search of the folder would: the exact
// spelling first, then the first name in byte order that differs only in
// case, of the kind asked for.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/files/folder_name_cache.h"
#include "platform/files/path_lookup.h"
#include "temp_folder.h"

namespace platform {
namespace {

struct NameCase {
  const char* name;
  EntryKind kind;
  std::optional<std::string> found;
};

class FolderNameIndexTest : public ::testing::TestWithParam<NameCase> {
 protected:
  FolderNameIndexTest() {
    temp.Write("List.data", "a");
    temp.Write("LIST.DATA", "b");
    temp.Write("list.Data", "c");
    temp.Write("Vizu.bin", "d");
    std::filesystem::create_directories(temp.path() / "Vizu.pak");
    temp.Write("vizu.PAK", "e");
  }
  testing_support::TempFolder temp;
};

TEST_P(FolderNameIndexTest, FindsWhatASearchOfTheFolderFinds) {
  const NameCase& c = GetParam();
  const FolderNameIndex index(temp.path());
  EXPECT_EQ(index.Find(c.name, c.kind), c.found);
  EXPECT_EQ(FindEntryIgnoringCase(temp.path(), c.name, c.kind), c.found);
  FolderNameCache cache;
  EXPECT_EQ(cache.Matching(temp.path(), c.name), NamesMatchingIgnoringCase(temp.path(), c.name));
}

INSTANTIATE_TEST_SUITE_P(
    Names, FolderNameIndexTest,
    ::testing::Values(NameCase{"list.Data", EntryKind::File, "list.Data"},      // the exact spelling wins
                      NameCase{"list.data", EntryKind::File, "LIST.DATA"},      // else the first in byte order
                      NameCase{"VIZU.BIN", EntryKind::File, "Vizu.bin"},
                      NameCase{"Vizu.pak", EntryKind::File, "vizu.PAK"},        // a folder is no file
                      NameCase{"VIZU.PAK", EntryKind::Folder, "Vizu.pak"},
                      NameCase{"Vizu.data", EntryKind::Any, std::nullopt},
                      NameCase{"", EntryKind::Any, std::nullopt},
                      NameCase{"..", EntryKind::Any, std::nullopt},
                      NameCase{"x/List.data", EntryKind::Any, std::nullopt}));

TEST(FolderNameIndex, AFolderThatCannotBeReadHoldsNoNames) {
  testing_support::TempFolder temp;
  const FolderNameIndex index(temp.path() / "missing");
  EXPECT_EQ(index.Find("List.data", EntryKind::Any), std::nullopt);
}

}  // namespace
}  // namespace platform
