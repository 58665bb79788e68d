// Files with no name for bytes kept while the program runs: whichever way
// they are made, nothing of them is left named on disk, and they read back
// what was written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/files/unnamed_file.h"
#include "temp_folder.h"

namespace platform {
namespace {

class UnnamedFiles : public testing::TestWithParam<UnnamedFileWay> {};

TEST_P(UnnamedFiles, LeaveNothingNamedAndReadBackWhatWasWritten) {
  testing_support::TempFolder folder;
  std::string error;
  auto file = CreateUnnamedFile(folder.path(), error, GetParam());
  ASSERT_TRUE(file) << error;
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
  struct stat info {};
  ASSERT_EQ(::fstat(file->get(), &info), 0);
  EXPECT_EQ(info.st_nlink, 0u);
  const std::string bytes = "kept for the run";
  ASSERT_EQ(::pwrite(file->get(), bytes.data(), bytes.size(), 1 << 20), static_cast<ssize_t>(bytes.size()));
  std::string read(bytes.size(), '\0');
  ASSERT_EQ(::pread(file->get(), read.data(), read.size(), 1 << 20), static_cast<ssize_t>(read.size()));
  EXPECT_EQ(read, bytes);
}

INSTANTIATE_TEST_SUITE_P(Ways, UnnamedFiles,
                         testing::Values(UnnamedFileWay::Unnamed, UnnamedFileWay::NamedThenUnlinked));

TEST(UnnamedFile, IsRefusedWithTheReasonWhereNoFileCanBeMade) {
  testing_support::TempFolder folder;
  std::string error;
  EXPECT_FALSE(CreateUnnamedFile(folder.path() / "missing", error));
  EXPECT_FALSE(error.empty());
  error.clear();
  EXPECT_FALSE(CreateUnnamedFile(folder.path() / "missing", error, UnnamedFileWay::NamedThenUnlinked));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace platform
