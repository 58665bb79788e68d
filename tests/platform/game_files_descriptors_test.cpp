// A game file looked for while the program can open no more files is told
// as that, by every way of looking a file up, not as a file missing; once
// descriptors are free again the same file is found.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "descriptors_filled.h"
#include "game_files_fixture.h"
#include "platform/files/descriptors_run_out.h"
#include "platform/files/file_stream.h"

namespace platform::test {
namespace {

const std::string kFile = "Data/Sub/a.txt";
const std::string kNoDescriptorLeft =
    "cannot open: the program has run out of open files (file descriptors): " + kFile;

struct LookupRow {
  const char* name;
  // Looks kFile up; whether it was found.
  std::function<bool(GameFiles&)> look;
};

void PrintTo(const LookupRow& row, std::ostream* out) { *out << row.name; }

const LookupRow kLookupRows[] = {
    {"FileExists", [](GameFiles& files) { return files.FileExists(kFile); }},
    {"ReadWhole", [](GameFiles& files) { return files.ReadWhole(kFile, UINT64_MAX).has_value(); }},
    {"Open", [](GameFiles& files) { return files.Open(kFile) > 0; }},
    {"OpenStream", [](GameFiles& files) { return files.OpenStream(kFile) != nullptr; }},
};

class NoDescriptorLeft : public GameFolderFixture, public ::testing::WithParamInterface<LookupRow> {};

TEST_P(NoDescriptorLeft, IsToldAsSuchAndTheFileIsFoundOnceDescriptorsAreFree) {
  Write(kFile, "a");
  // A file found and one missing elsewhere with descriptors to spare: what
  // the first look at anything costs is paid before the descriptors run out.
  Write("Other/w.txt", "w");
  ASSERT_TRUE(files->FileExists("Other/w.txt"));
  ASSERT_FALSE(files->FileExists("Other/none.txt"));
  EXPECT_FALSE(DescriptorsRunOut());
  {
    const testing_support::DescriptorsFilled filled;
    ASSERT_TRUE(filled.Full());
    EXPECT_TRUE(DescriptorsRunOut());
    EXPECT_FALSE(GetParam().look(*files));
    EXPECT_EQ(files->LastError(), kNoDescriptorLeft);
    EXPECT_EQ(files->NoDescriptorFor(), kFile);
    EXPECT_EQ(files->MissingFile(), "") << "not told as missing";
  }
  EXPECT_FALSE(DescriptorsRunOut());
  EXPECT_TRUE(GetParam().look(*files)) << files->LastError();
  EXPECT_EQ(files->NoDescriptorFor(), "");
}

// A file missing while descriptors are to spare is missing, whichever way
// it is looked up.
TEST_P(NoDescriptorLeft, ButAFileMissingWithDescriptorsToSpareIsMissing) {
  EXPECT_FALSE(GetParam().look(*files));
  EXPECT_EQ(files->LastError(), "file not found: " + kFile);
  EXPECT_EQ(files->MissingFile(), kFile);
  EXPECT_EQ(files->NoDescriptorFor(), "");
}

INSTANTIATE_TEST_SUITE_P(EveryLookup, NoDescriptorLeft, ::testing::ValuesIn(kLookupRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform::test
