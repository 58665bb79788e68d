// A compressed file too large to hold, read however its readers read it: the
// decode runs once, and every read behind it is served from what it kept.
// The decodes are counted where they start (the restart) and by the bytes
// they give.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "archive_fixture.h"
#include "builder/lz_encoder.h"
#include "data/archive/byte_order.h"
#include "data/archive/decoded_entry_source.h"
#include "platform/files/temporary_room_notice.h"
#include "platform/files/unnamed_file.h"
#include "platform/system/step_stops.h"
#include "platform/system/termination_signals.h"
#include "temp_folder.h"

namespace archive::test {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kPiece = 64 * 1024;

// Contents of a few decode steps, LZ-coded; `claimed` is the size the table
// (and the LZ header) give, which may say more than the codes hold.
struct CodedEntry {
  std::string contents;
  std::vector<uint8_t> run;
  uint64_t claimed = 0;

  explicit CodedEntry(size_t size, uint64_t claimedSize = 0) {
    std::mt19937 random(5);
    contents = Compressible(size);
    for (size_t i = 0; i < contents.size(); i += 1 + random() % 300) contents[i] = static_cast<char>(random());
    run = builder::EncodeArchiveLz(Bytes(contents));
    claimed = claimedSize == 0 ? size : claimedSize;
    StoreLittleEndian(run.data(), claimed, 4);
  }

  // The contents pulled from their start, as an archive's decode pulls them.
  std::optional<ContentsPull> Pull() const {
    StoredLayout layout;
    layout.lz = true;
    layout.storedLength = run.size();
    const StoredRunReader read = [this](uint64_t offset, std::span<uint8_t> out) {
      std::copy_n(run.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
      return true;
    };
    return PullStoredRun(read, layout, claimed);
  }
};

// A source over `entry` that counts its decodes: how many started and how
// many bytes they gave in all.
struct CountedSource {
  int restarts = 0;
  uint64_t decoded = 0;
  std::shared_ptr<DecodedEntrySource> source;

  CountedSource(const CodedEntry& entry, const fs::path& spoolFolder) {
    source = std::make_shared<DecodedEntrySource>(
        [this, &entry](bool&) -> std::optional<ContentsPull> {
          ++restarts;
          auto pull = entry.Pull();
          if (!pull) return std::nullopt;
          return ContentsPull([this, pull = std::move(*pull)](std::span<uint8_t> out) mutable {
            const int64_t got = pull(out);
            if (got > 0) decoded += static_cast<uint64_t>(got);
            return got;
          });
        },
        entry.claimed, spoolFolder);
    EXPECT_TRUE(source->Start());
  }
};

// Reads `length` bytes at `offset` through `reader` and checks them against
// the contents.
void ExpectRead(const platform::ByteSource& reader, const std::string& contents, int64_t offset, int64_t length) {
  std::string read(static_cast<size_t>(length), '\0');
  ASSERT_EQ(reader.ReadAt(offset, read.data(), length), length) << offset;
  EXPECT_TRUE(read == contents.substr(static_cast<size_t>(offset), static_cast<size_t>(length))) << offset;
}

// How a player's reads go over the file: each with the readers it opens on
// the one source.
struct ReadingCase {
  const char* name;
  std::function<void(const std::shared_ptr<DecodedEntrySource>& source, const std::string& contents)> read;
};

const ReadingCase kReadings[] = {
    {"InOrderThenLoopsBack",
     [](const auto& source, const std::string& contents) {
       const auto reader = DecodedEntrySource::Reader(source);
       const auto size = static_cast<int64_t>(contents.size());
       for (int64_t at = 0; at < size; at += kPiece) ExpectRead(*reader, contents, at, std::min(kPiece, size - at));
       for (int loop = 0; loop < 3; ++loop)
         for (int64_t at = size / 3; at < size; at += kPiece) ExpectRead(*reader, contents, at, std::min(kPiece, size - at));
     }},
    {"SearchFromTheEnd",
     [](const auto& source, const std::string& contents) {
       const auto reader = DecodedEntrySource::Reader(source);
       for (auto at = static_cast<int64_t>(contents.size()) - kPiece; at >= 0; at -= kPiece)
         ExpectRead(*reader, contents, at, kPiece);
     }},
    {"TwoVoices",
     [](const auto& source, const std::string& contents) {
       const auto first = DecodedEntrySource::Reader(source);
       const auto second = DecodedEntrySource::Reader(source);
       const auto size = static_cast<int64_t>(contents.size());
       for (int64_t at = 0; at < size; at += kPiece) {
         ExpectRead(*first, contents, at, std::min(kPiece, size - at));
         ExpectRead(*second, contents, at / 2, kPiece);
       }
     }},
    {"StartedAgain",
     [](const auto& source, const std::string& contents) {
       const auto size = static_cast<int64_t>(contents.size());
       for (int start = 0; start < 3; ++start) {
         const auto reader = DecodedEntrySource::Reader(source);
         for (int64_t at = 0; at < size * (start + 1) / 3; at += kPiece)
           ExpectRead(*reader, contents, at, std::min(kPiece, size - at));
       }
     }},
};

class DecodedOnce : public testing::TestWithParam<ReadingCase> {
 protected:
  testing_support::TempFolder spool;
};

TEST_P(DecodedOnce, EveryReadBehindComesFromWhatTheOneDecodeKept) {
  const CodedEntry entry(size_t{3} << 20 | 12345);
  CountedSource counted(entry, spool.path());
  ASSERT_TRUE(counted.source->Spooled());
  GetParam().read(counted.source, entry.contents);
  EXPECT_EQ(counted.restarts, 1);
  EXPECT_LE(counted.decoded, entry.contents.size());
  EXPECT_TRUE(fs::is_empty(spool.path())) << "the kept bytes have a name on disk";
}

// Where no file can be made for them, the source keeps only the last bytes
// in memory and decodes again for a read further back, and reads right.
TEST_P(DecodedOnce, WithoutAFolderToKeepThemItDecodesAgainAndReadsRight) {
  const CodedEntry entry(size_t{3} << 20 | 12345);
  CountedSource counted(entry, spool.path() / "missing");
  EXPECT_FALSE(counted.source->Spooled());
  GetParam().read(counted.source, entry.contents);
  EXPECT_GT(counted.restarts, 1);
}

INSTANTIATE_TEST_SUITE_P(Readings, DecodedOnce, testing::ValuesIn(kReadings),
                         [](const testing::TestParamInfo<ReadingCase>& info) { return std::string(info.param.name); });

// A disk that fills while the decode writes to it (a limit on the size of
// files the process writes stands in for it; the signal it sends is
// ignored, as the program ignores it): what is on disk is still read from
// there, and the rest is decoded as where there is no file, right.
TEST(DecodedEntrySource, ADiskThatFillsKeepsWhatItHoldsAndTheRestReadsRight) {
  testing_support::TempFolder spool;
  const CodedEntry entry(size_t{3} << 20);
  CountedSource counted(entry, spool.path());
  const auto reader = DecodedEntrySource::Reader(counted.source);
  const auto size = static_cast<int64_t>(entry.contents.size());
  struct sigaction ignore {}, before{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &before);
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  const rlimit unlimited = limit;
  limit.rlim_cur = 3 << 19;  // a MiB and a half
  setrlimit(RLIMIT_FSIZE, &limit);
  for (int64_t at = 0; at < size; at += kPiece) ExpectRead(*reader, entry.contents, at, std::min(kPiece, size - at));
  setrlimit(RLIMIT_FSIZE, &unlimited);
  sigaction(SIGXFSZ, &before, nullptr);
  EXPECT_EQ(counted.restarts, 1);
  ExpectRead(*reader, entry.contents, 0, 3 << 19);  // on disk
  EXPECT_EQ(counted.restarts, 1);
  ExpectRead(*reader, entry.contents, 2 << 20, kPiece);  // neither on disk nor among the last bytes
  EXPECT_EQ(counted.restarts, 2);
  ExpectRead(*reader, entry.contents, size - kPiece, kPiece);
}

// A folder that fills while the decode writes there (TMPDIR filled by
// something else while the game plays; here a look at the free space that
// says so): the next folder with room (/tmp) takes the file over, what the
// first held copied there, so that every byte is kept and a read behind
// decodes nothing again, and nothing is noted. With no later folder the
// file stops growing where the first filled, and the folder is noted.
TEST(DecodedEntrySource, AFolderThatFillsHandsTheFileToTheNextWithRoom) {
  const CodedEntry entry(size_t{2} << 20);
  const auto size = static_cast<int64_t>(entry.contents.size());
  for (const bool nextFolder : {true, false}) {
    SCOPED_TRACE(nextFolder ? "a folder after it" : "no folder after it");
    platform::ForgetNoRoomNotes();
    testing_support::TempFolder first, second;
    bool firstFull = false;
    const auto inFirst = [&first](int fd) {
      std::error_code error;
      const fs::path file = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
      return file.string().starts_with(first.path().string() + "/");
    };
    int restarts = 0;
    std::vector<fs::path> folders{first.path()};
    if (nextFolder) folders.push_back(second.path());
    const auto source = std::make_shared<DecodedEntrySource>(
        [&](bool&) {
          ++restarts;
          return entry.Pull();
        },
        entry.claimed, folders, 0, [&](int fd, uint64_t, uint64_t) { return !(firstFull && inFirst(fd)); });
    ASSERT_TRUE(source->Start());
    const auto reader = DecodedEntrySource::Reader(source);
    for (int64_t at = 0; at < size / 2; at += kPiece) ExpectRead(*reader, entry.contents, at, kPiece);
    firstFull = true;
    for (int64_t at = size / 2; at < size; at += kPiece) ExpectRead(*reader, entry.contents, at, std::min(kPiece, size - at));
    EXPECT_EQ(source->KeptBytes(), nextFolder ? entry.contents.size() : entry.contents.size() / 2);
    ExpectRead(*reader, entry.contents, size / 2 + kPiece, kPiece);  // behind the decode
    EXPECT_EQ(restarts, nextFolder ? 1 : 2);
    EXPECT_EQ(platform::TakeNoRoomForTemporaryFile().has_value(), !nextFolder);
  }
  platform::ForgetNoRoomNotes();
}

// Runs `work` in a child process that sees at `folder` a file system of
// `size` bytes of its own (a tmpfs, mounted in user and mount namespaces of
// the child's, gone with it): the child's exit status, or nullopt where the
// system lets no process make those namespaces.
std::optional<int> ExitOfRunOnASmallDisk(const fs::path& folder, const std::string& size,
                                         const std::function<int()>& work) {
  const uid_t user = ::getuid();
  const gid_t group = ::getgid();
  constexpr int kNoNamespaces = 125;
  const pid_t child = ::fork();
  if (child == 0) {
    const auto write = [](const char* file, const std::string& text) {
      const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
      const bool wrote = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
      if (fd >= 0) ::close(fd);
      return wrote;
    };
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !write("/proc/self/setgroups", "deny") ||
        !write("/proc/self/uid_map", "0 " + std::to_string(user) + " 1") ||
        !write("/proc/self/gid_map", "0 " + std::to_string(group) + " 1") ||
        ::mount("none", folder.c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0)
      ::_exit(kNoNamespaces);
    ::_exit(work());
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return std::nullopt;
  if (!WIFEXITED(status)) return 128 + WTERMSIG(status);
  if (WEXITSTATUS(status) == kNoNamespaces) return std::nullopt;
  return WEXITSTATUS(status);
}

// A folder that fills in the middle of a write (its free space looked at
// just before, by a program that took it meanwhile; here a small disk and a
// look that always finds room): the part of the bytes it took stays, the
// next folder takes the file over, and the rest of those bytes go after
// them, once. Read back from the file, every byte is the decode's.
TEST(DecodedEntrySource, AFolderThatFillsWithinAWriteHandsTheRestOfItToTheNext) {
  const CodedEntry entry(size_t{2} << 20);
  const auto size = static_cast<int64_t>(entry.contents.size());
  testing_support::TempFolder first, second;
  // Not a whole number of the reads' pieces: the disk fills within one.
  constexpr int64_t kSmallDisk = 1000 * 1024;
  static_assert(kSmallDisk % kPiece != 0);
  enum Outcome { Right, ReadWrong, NotAllKept, KeptWrong, NoDecode, SmallDiskNotFilled };
  const auto run = [&]() -> int {
    const auto source = std::make_shared<DecodedEntrySource>(
        [&](bool&) { return entry.Pull(); }, entry.claimed, std::vector<fs::path>{first.path(), second.path()}, 0,
        [](int, uint64_t, uint64_t) { return true; });
    if (!source->Start()) return NoDecode;
    const auto reader = DecodedEntrySource::Reader(source);
    std::string read(static_cast<size_t>(kPiece), '\0');
    for (int64_t at = 0; at < size; at += kPiece) {
      const int64_t length = std::min(kPiece, size - at);
      const auto bytes = static_cast<size_t>(length);
      if (reader->ReadAt(at, read.data(), length) != length ||
          read.compare(0, bytes, entry.contents, static_cast<size_t>(at), bytes) != 0)
        return ReadWrong;
    }
    if (!source->KeptWhole() || source->KeptBytes() != entry.contents.size()) return NotAllKept;
    struct statvfs disk {};
    if (::statvfs(first.path().c_str(), &disk) != 0 || disk.f_bavail != 0) return SmallDiskNotFilled;
    // Read behind the decode: from the file the second folder holds.
    std::string again(entry.contents.size(), '\0');
    if (reader->ReadAt(0, again.data(), size) != size || again != entry.contents) return KeptWrong;
    return Right;
  };
  const std::optional<int> outcome = ExitOfRunOnASmallDisk(first.path(), std::to_string(kSmallDisk), run);
  if (!outcome) GTEST_SKIP() << "this system lets no process mount a small disk of its own";
  EXPECT_EQ(*outcome, Right) << "0 right, 1 a read wrong, 2 not all kept, 3 what was kept wrong, 4 no decode, "
                                "5 the small disk not filled";
}

// The decoded bytes are kept in the first folder of those given that can
// hold a file (a TMPDIR that is missing leaves them to /tmp), and never
// where the disk would keep less free space than the floor: there they
// stay in memory, read right all the same, and the folder is noted, once,
// for the error log.
TEST(DecodedEntrySource, KeptInTheFirstFolderThatHasRoomAboveTheFloor) {
  testing_support::TempFolder spool;
  const CodedEntry entry(size_t{2} << 20);
  const fs::path missing = spool.path() / "missing";
  const struct {
    const char* what;
    std::vector<fs::path> folders;
    uint64_t floor;
    bool onDisk;
  } cases[] = {
      {"a missing folder first", {missing, spool.path()}, DecodedEntrySource::kFreeSpaceFloor, true},
      {"a floor above the free space", {spool.path()}, uint64_t{1} << 62, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::ForgetNoRoomNotes();
    int restarts = 0;
    const auto source = std::make_shared<DecodedEntrySource>(
        [&](bool&) {
          ++restarts;
          return entry.Pull();
        },
        entry.claimed, c.folders, c.floor);
    ASSERT_TRUE(source->Start());
    EXPECT_EQ(source->Spooled(), c.onDisk);
    const auto reader = DecodedEntrySource::Reader(source);
    ExpectRead(*reader, entry.contents, 0, static_cast<int64_t>(entry.contents.size()));
    ExpectRead(*reader, entry.contents, 1000, kPiece);
    EXPECT_EQ(restarts, c.onDisk ? 1 : 2);
    EXPECT_EQ(source->KeptBytes(), c.onDisk ? entry.contents.size() : 0u);
    const auto noted = platform::TakeNoRoomForTemporaryFile();
    EXPECT_EQ(noted.has_value(), !c.onDisk);
    if (noted) {
      EXPECT_EQ(*noted, spool.path());
    }
    EXPECT_FALSE(platform::TakeNoRoomForTemporaryFile()) << "noted twice";
  }
  platform::ForgetNoRoomNotes();
  EXPECT_TRUE(fs::is_empty(spool.path()));
}

// The lack of room is told once a run: later decodes that meet it, before
// the notice is taken or after, add nothing; once the notes are forgotten
// (a new run, for the tests), the next lack is told again.
TEST(DecodedEntrySource, TheFolderWithNoRoomIsNoticedOnceARun) {
  testing_support::TempFolder spool;
  const CodedEntry entry(size_t{1} << 20);
  const auto decodeWithNoRoom = [&] {
    const auto source = std::make_shared<DecodedEntrySource>(
        [&](bool&) { return entry.Pull(); },
        entry.claimed, std::vector<fs::path>{spool.path()}, uint64_t{1} << 62);
    EXPECT_TRUE(source->Start());
    EXPECT_FALSE(source->Spooled());
  };
  platform::ForgetNoRoomNotes();
  decodeWithNoRoom();
  decodeWithNoRoom();
  EXPECT_EQ(platform::TakeNoRoomForTemporaryFile(), spool.path());
  EXPECT_FALSE(platform::TakeNoRoomForTemporaryFile()) << "two decodes, one notice";
  decodeWithNoRoom();
  EXPECT_FALSE(platform::TakeNoRoomForTemporaryFile()) << "a later decode told it again";
  platform::ForgetNoRoomNotes();
  decodeWithNoRoom();
  EXPECT_EQ(platform::TakeNoRoomForTemporaryFile(), spool.path()) << "forgotten, the lack is told again";
  platform::ForgetNoRoomNotes();
}

// TMPDIR names the folder tried first; /tmp comes after it, for a TMPDIR
// that is missing, full or not writable.
TEST(TemporaryFolders, AreTmpdirThenTmp) {
  const char* before = std::getenv("TMPDIR");
  const std::string kept = before ? before : "";
  setenv("TMPDIR", "/nonexistent", 1);
  EXPECT_EQ(platform::TemporaryFolders(), (std::vector<fs::path>{"/nonexistent", "/tmp"}));
  setenv("TMPDIR", "relative", 1);
  EXPECT_EQ(platform::TemporaryFolders(), (std::vector<fs::path>{"/tmp"}));
  if (before) {
    setenv("TMPDIR", kept.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}

// A table (and LZ header) that says more than the codes give: the decode
// finds the real end once, the read that reaches it gives what is there, and
// every read past it ends at once, decoding nothing again.
TEST(DecodedEntrySource, AReadPastTheRealEndEndsAtOnce) {
  testing_support::TempFolder spool;
  const size_t real = size_t{2} << 20 | 777;
  const CodedEntry entry(real, uint64_t{real} + (size_t{5} << 20));
  CountedSource counted(entry, spool.path());
  const auto reader = DecodedEntrySource::Reader(counted.source);
  std::vector<uint8_t> read(kPiece);
  const auto claimed = static_cast<int64_t>(entry.claimed);
  EXPECT_EQ(reader->ReadAt(claimed - kPiece, read.data(), kPiece), 0);
  EXPECT_EQ(counted.source->KnownEnd(), real);
  const uint64_t decoded = counted.decoded;
  EXPECT_LE(decoded, real);
  for (int64_t at = claimed - kPiece; at > static_cast<int64_t>(real); at -= kPiece)
    ASSERT_EQ(reader->ReadAt(at, read.data(), kPiece), 0) << at;
  const auto straddling = static_cast<int64_t>(real) - 100;
  EXPECT_EQ(reader->ReadAt(straddling, read.data(), kPiece), 100);
  EXPECT_TRUE(std::equal(read.begin(), read.begin() + 100, entry.contents.end() - 100));
  ExpectRead(*reader, entry.contents, 0, kPiece);
  EXPECT_EQ(counted.decoded, decoded);
  EXPECT_EQ(counted.restarts, 1);
}

// A reader is told that a read ahead costs a decode up to it until every
// byte is kept on disk; with nowhere to keep them, it always is.
TEST(DecodedEntrySource, AReadAheadDecodesUpToItUntilAllIsKept) {
  testing_support::TempFolder spool;
  const size_t real = size_t{1} << 20 | 333;
  struct Case {
    const char* name;
    uint64_t claimed;
    bool kept;
  } cases[] = {{"kept on disk", real, true},
               {"codes that end before the size claimed", uint64_t{real} + (size_t{3} << 20), true},
               {"nowhere to keep it", real, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CodedEntry entry(real, c.claimed);
    CountedSource counted(entry, c.kept ? spool.path() : fs::path());
    const auto reader = DecodedEntrySource::Reader(counted.source);
    EXPECT_TRUE(reader->DecodesToReadAhead());
    ExpectRead(*reader, entry.contents, 0, static_cast<int64_t>(real) / 2);
    EXPECT_TRUE(reader->DecodesToReadAhead()) << "half of it decoded";
    std::vector<uint8_t> rest(static_cast<size_t>(c.claimed));
    reader->ReadAt(static_cast<int64_t>(real) / 2, rest.data(), static_cast<int64_t>(c.claimed - real / 2));
    EXPECT_EQ(reader->DecodesToReadAhead(), !c.kept);
  }
}

// A long decode asks the program's stop between its steps; the read that a
// stop ends fails, and the next one goes on from where the decode stopped.
TEST(DecodedEntrySource, AStopEndsTheReadAndTheDecodeGoesOnFromThere) {
  testing_support::TempFolder spool;
  const CodedEntry entry(size_t{6} << 20);
  CountedSource counted(entry, spool.path());
  const auto reader = DecodedEntrySource::Reader(counted.source);
  platform::InstallTerminationHandlers();
  int asked = 0;
  platform::WatchSteps([&asked](platform::StoppableWork work) {
    if (work == platform::StoppableWork::ArchiveDecode && ++asked == 3) raise(SIGTERM);
  });
  std::vector<uint8_t> read(entry.contents.size());
  const int64_t got = reader->ReadAt(0, read.data(), static_cast<int64_t>(read.size()));
  platform::WatchSteps({});
  platform::ForgetTerminationRequest();
  EXPECT_EQ(got, -1);
  EXPECT_EQ(asked, 3) << "the decode went on after the stop";
  ExpectRead(*reader, entry.contents, 0, static_cast<int64_t>(entry.contents.size()));
  EXPECT_EQ(counted.restarts, 1);
  EXPECT_EQ(counted.decoded, entry.contents.size());
  // Bytes already decoded are refused at a stop too, and read once it is gone.
  raise(SIGTERM);
  EXPECT_EQ(reader->ReadAt(0, read.data(), kPiece), -1);
  platform::ForgetTerminationRequest();
  ExpectRead(*reader, entry.contents, 0, kPiece);
}

}  // namespace
}  // namespace archive::test
