// The file system lists each folder it searches for another spelling once,
// not at every lookup, and still finds what the folder holds now: a file
// written since, by the game or by another program, is found at once in any
// spelling, and a file removed is not.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>

#include "fake_archive.h"
#include "platform/files/whole_file_writer.h"

namespace platform::test {
namespace {

namespace fs = std::filesystem;

// Counts the listings of one folder: each time the folder itself is opened.
class ListingCounter {
 public:
  explicit ListingCounter(const fs::path& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    ::inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_ONLYDIR);
  }
  ~ListingCounter() { ::close(fd_); }
  int Count() {
    alignas(inotify_event) char buffer[4096];
    for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;) {
      for (char* at = buffer; at < buffer + got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if ((event->mask & IN_OPEN) && (event->mask & IN_ISDIR) && event->len == 0) ++count_;
        at += sizeof(inotify_event) + event->len;
      }
    }
    return count_;
  }

 private:
  int fd_;
  int count_ = 0;
};

// Waits until the changes made so far lie further back than the file
// system's time step, so that a listing made now is kept.
void LetSettle() { std::this_thread::sleep_for(std::chrono::milliseconds(60)); }

class FolderIndex : public GameFilesArchives {
 protected:
  FolderIndex() {
    Write("Data/Picture/Title.png", "title");
    UseArchives(true);
  }
};

// Each lookup of a file looks for the archive of every folder on its way
// ("Data.tesk" in the game folder, "Picture.tesk" in the data folder), which
// neither folder holds in any spelling.
TEST_F(FolderIndex, AFolderIsListedOnceForManyLookups) {
  LetSettle();
  ListingCounter gameFolder(game());
  ListingCounter dataFolder(game() / "Data");
  for (int i = 0; i < 20; ++i) ASSERT_EQ(Text("Data/Picture/Title.png"), "title");
  EXPECT_LE(gameFolder.Count(), 1);
  EXPECT_LE(dataFolder.Count(), 1);
}

// Writes `content` to `file`, its folder made as needed.
void WriteFile(const fs::path& file, std::string_view content) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << content;
}

struct ChangeCase {
  const char* what;
  // Made after the folder was listed; `game` is the game folder.
  std::function<void(const fs::path& game, GameFiles& files)> change;
  const char* gamePath;
  const char* expected;
  friend void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.what; }
};

class FolderIndexChangeTest : public FolderIndex, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(FolderIndexChangeTest, FindsWhatTheFolderHoldsNow) {
  Write("Data/Picture/Old.png", "old");
  LetSettle();
  ASSERT_EQ(Text("data/picture/TITLE.PNG"), "title");  // the picture folder listed and kept
  GetParam().change(game(), *files);
  EXPECT_EQ(Text(GetParam().gamePath), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FolderIndexChangeTest,
    ::testing::Values(
        ChangeCase{"None", [](const fs::path&, GameFiles&) {}, "DATA/PICTURE/old.PNG", "old"},
        ChangeCase{"WrittenFromOutside",
                   [](const fs::path& game, GameFiles&) { WriteFile(game / "Data/Picture/New.png", "new"); },
                   "data/picture/NEW.PNG", "new"},
        ChangeCase{"WrittenByTheGame",
                   [](const fs::path&, GameFiles& files) {
                     std::string reason;
                     ASSERT_TRUE(WriteWholeFileBytes(files.PathForWriting("Data/Picture/Made.png"), "made", reason))
                         << reason;
                   },
                   "data/PICTURE/MADE.png", "made"},
        ChangeCase{"RemovedFromOutside",
                   [](const fs::path& game, GameFiles&) { fs::remove(game / "Data/Picture/Old.png"); },
                   "data/picture/OLD.PNG", "<missing>"},
        ChangeCase{"RenamedFromOutside",
                   [](const fs::path& game, GameFiles&) {
                     fs::rename(game / "Data/Picture/Old.png", game / "Data/Picture/Moved.png");
                   },
                   "data/picture/MOVED.PNG", "old"},
        ChangeCase{"FolderReplacedByAFile",
                   [](const fs::path& game, GameFiles&) {
                     fs::remove_all(game / "Data/Picture");
                     WriteFile(game / "Data/PICTURE", "now a file");
                   },
                   "data/picture", "now a file"}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace platform::test
