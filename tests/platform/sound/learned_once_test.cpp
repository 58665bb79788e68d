// What a load learns of a sound file is learned once a run for the file it
// is (see LearnedSoundFiles): a file refused for what it holds is refused
// again without a decode, as the way it was to be kept, until it changes;
// a refusal for the moment (the program's stop, memory or descriptors run
// out) is tried again at the next load; an MP3 whose info frame counts its
// frames is scanned once, however often it is loaded again and played from
// a position, loose or packed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "decoded_as_read.h"
#include "mixer_test_support.h"
#include "opus_file_writer.h"
#include "platform/files/file_stream.h"
#include "platform/handles/handle_registry.h"
#include "platform/sound/decoder.h"
#include "platform/sound/sound_mixer.h"
#include "platform/system/step_stops.h"
#include "sound_fixtures.h"

namespace platform {
namespace {

constexpr int kRate = 48000;
constexpr int kLoads = 50;

// Where a file's bytes lie: in memory (loose) or decoded as they are read
// (packed).
SoundFile FileOf(const std::vector<uint8_t>& bytes, const FileIdentity& identity, bool packed) {
  std::unique_ptr<FileStream> file = packed ? FileStream::FromSource(std::make_unique<testing::DecodedAsRead>(bytes),
                                                                     static_cast<int64_t>(bytes.size()))
                                            : FileStream::FromMemory(bytes);
  file->SetIdentity(identity);
  return file;
}

class LearnedOnceTest : public ::testing::Test {
 protected:
  HandleRegistry handles;
  SoundMixer mixer{handles, kRate};
};

// Files refused as sound effects for what they hold: each refused as the
// first time, with its reason, without a decoder opened, however often it
// is loaded; played from its file (another way of keeping it) the one
// refused for its decoding's work plays.
struct RefusedCase {
  const char* name;
  std::vector<uint8_t> (*bytes)();
  const char* reason;
  bool streams;  // played from its file all the same
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

std::vector<uint8_t> OggWithDamagedHeader() {
  std::vector<uint8_t> bytes = testing::Fixture("vorbis").bytes;
  // The identification header's fields, past its "\x01vorbis".
  for (size_t at = 28 + 7; at < 28 + 7 + 16 && at < bytes.size(); ++at) bytes[at] = 0xFF;
  return bytes;
}

// 8 channels of 255 streams in two links of a packet each: past the work of
// a second's sound effect (see sound_effect_decode_test.cpp).
std::vector<uint8_t> CostlyOpus() {
  testing_support::OpusPlan plan = testing_support::EightChannelsOf(255);
  plan.packets = 1;
  return testing_support::MakeChainedOpusFile({plan, plan});
}

const RefusedCase kRefused[] = {
    {"NotASound", [] { return std::vector<uint8_t>(3000, 'x'); }, "not a sound file the kit can play", false},
    {"DamagedVorbis", OggWithDamagedHeader, "damaged Ogg Vorbis", false},
    {"PastTheWorkBound", CostlyOpus, "takes more work than the longest sound decoded whole", true},
};

class RefusedFile : public LearnedOnceTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedFile, IsRefusedOnceForEachWayOfKeepingItLooseAndPacked) {
  const RefusedCase& c = GetParam();
  const std::vector<uint8_t> bytes = c.bytes();
  ASSERT_FALSE(bytes.empty());
  mixer.SetLongestDecodedFrames(kRate);
  for (const bool packed : {false, true}) {
    SCOPED_TRACE(packed ? "packed" : "loose");
    const FileIdentity identity{1, packed ? 2u : 3u, packed ? 4u : 0u};
    mixer.SetLoadOptions(SoundStorage::Decoded, true);
    const int64_t opened = DecodersOpened();
    for (int load = 0; load < kLoads; ++load) {
      ASSERT_EQ(mixer.Load(FileOf(bytes, identity, packed)), -1) << load;
      ASSERT_NE(mixer.LastError().find(c.reason), std::string::npos) << mixer.LastError();
      ASSERT_EQ(mixer.LastRefusalWasKnown(), load > 0) << load;
    }
    EXPECT_EQ(DecodersOpened() - opened, 1) << "decoded again";
    EXPECT_TRUE(mixer.KnownRefusal(identity, SoundStorage::Decoded));
    // Another file of the same bytes is another file: it is learned anew.
    EXPECT_EQ(mixer.Load(FileOf(bytes, FileIdentity{1, packed ? 98u : 99u, 0}, packed)), -1);
    EXPECT_FALSE(mixer.LastRefusalWasKnown());

    mixer.SetLoadOptions(SoundStorage::Streamed, true);
    const int music = mixer.Load(FileOf(bytes, identity, packed));
    EXPECT_EQ(music >= 0, c.streams) << mixer.LastError();
    EXPECT_FALSE(mixer.LastRefusalWasKnown() && music < 0) << "refused as the sound effect was";
    mixer.ReleaseAll();
  }
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedFile, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

// A file written again (another size or time of change) is looked at again.
TEST_F(LearnedOnceTest, AFileWrittenAgainIsLoadedAgain) {
  mixer.SetLoadOptions(SoundStorage::Decoded, true);
  const FileIdentity before{5, 6, 0, FileStamp{3000, 10, 10}};
  ASSERT_EQ(mixer.Load(FileOf(std::vector<uint8_t>(3000, 'x'), before, false)), -1);
  FileIdentity after = before;
  after.stamp.modifiedNs = after.stamp.changedNs = 20;
  const std::vector<uint8_t> tone = testing::CountingWav(kRate / 10, kRate);
  const int64_t opened = DecodersOpened();
  EXPECT_GE(mixer.Load(FileOf(tone, after, false)), 0) << mixer.LastError();
  EXPECT_EQ(DecodersOpened() - opened, 1);
}

// Reads of a file that fail, or give nothing, as the system says `error`
// (ENOMEM: a library that could not have the memory it asked for is apt to
// call the file damaged), while `failing`.
class FailingReads final : public ByteSource {
 public:
  FailingReads(std::vector<uint8_t> bytes, const bool& failing, int error)
      : bytes_(std::move(bytes)), failing_(failing), error_(error) {}
  int64_t ReadAt(int64_t offset, void* buffer, int64_t bytes) const override {
    if (failing_) {
      errno = error_;
      return 0;
    }
    std::memcpy(buffer, bytes_.data() + offset, static_cast<size_t>(bytes));
    return bytes;
  }

 private:
  std::vector<uint8_t> bytes_;
  const bool& failing_;
  int error_;
};

// Descriptors run out for the life of the object: the process's limit of
// open files lowered to what it has open, and the rest taken.
class NoDescriptorsLeft {
 public:
  NoDescriptorsLeft() {
    getrlimit(RLIMIT_NOFILE, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = 0;
    for (int fd = 0; fd < 4096; ++fd)
      if (fcntl(fd, F_GETFD) != -1) lowered.rlim_cur = static_cast<rlim_t>(fd) + 4;
    setrlimit(RLIMIT_NOFILE, &lowered);
    for (int fd; (fd = eventfd(0, EFD_CLOEXEC)) >= 0;) taken_.push_back(fd);
  }
  ~NoDescriptorsLeft() {
    for (const int fd : taken_) close(fd);
    setrlimit(RLIMIT_NOFILE, &saved_);
  }
  NoDescriptorsLeft(const NoDescriptorsLeft&) = delete;
  NoDescriptorsLeft& operator=(const NoDescriptorsLeft&) = delete;

 private:
  rlimit saved_{};
  std::vector<int> taken_;
};

namespace closing {
bool Heard() { return true; }
}  // namespace closing

// A refusal for the moment is not the file's: the next load tries it again
// and plays it. A file that read nothing with nothing else the matter is
// refused for good (the case that shows the others are told apart).
TEST_F(LearnedOnceTest, ARefusalForTheMomentIsTriedAgainAtTheNextLoad) {
  const std::vector<uint8_t> tone = testing::CountingWav(kRate / 10, kRate);
  mixer.SetLoadOptions(SoundStorage::Decoded, true);
  const struct {
    const char* what;
    int error;  // errno of the failing reads
    bool noDescriptors;
    bool stop;
    bool triedAgain;
  } cases[] = {
      {"memory ran out", ENOMEM, false, false, true},
      {"descriptors ran out", 0, true, false, true},
      {"the program's stop", 0, false, true, true},
      {"nothing the matter", 0, false, false, false},
  };
  uint64_t inode = 100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bool failing = true;
    const FileIdentity identity{8, ++inode, 0};
    const auto file = [&] {
      std::unique_ptr<FileStream> stream = FileStream::FromSource(
          std::make_unique<FailingReads>(tone, failing, c.error), static_cast<int64_t>(tone.size()));
      stream->SetIdentity(identity);
      return SoundFile(std::move(stream));
    };
    {
      std::unique_ptr<NoDescriptorsLeft> noDescriptors;
      if (c.noDescriptors) noDescriptors = std::make_unique<NoDescriptorsLeft>();
      if (c.stop) HearWindowClose(&closing::Heard);
      EXPECT_EQ(mixer.Load(file()), -1);
      HearWindowClose(nullptr);
    }
    failing = false;
    const int64_t opened = DecodersOpened();
    const int handle = mixer.Load(file());
    EXPECT_EQ(handle >= 0, c.triedAgain) << mixer.LastError();
    EXPECT_EQ(DecodersOpened() - opened, c.triedAgain ? 1 : 0);
    EXPECT_EQ(mixer.LastRefusalWasKnown(), !c.triedAgain);
  }
}

// An MP3 whose info frame counts its frames, loaded again and again and
// played from a position each time (as a game resumes its field music), is
// scanned once, loose and packed, and every later play seeks by what the
// scan learned: it sounds from the position as the first play did.
TEST_F(LearnedOnceTest, AnMp3PlayedAgainFromAPositionIsScannedOnce) {
  const std::vector<uint8_t>& mp3 = testing::Fixture("mp3").bytes;
  mixer.SetLoadOptions(SoundStorage::Streamed, true);
  for (const bool packed : {false, true}) {
    SCOPED_TRACE(packed ? "packed" : "loose");
    const FileIdentity identity{11, 12, packed ? 13u : 0u};
    const int64_t scans = WholeFileScans();
    std::vector<float> first;
    for (int play = 0; play < 20; ++play) {
      const int handle = mixer.Load(FileOf(mp3, identity, packed));
      ASSERT_GE(handle, 0) << mixer.LastError();
      ASSERT_TRUE(mixer.SetPositionMs(handle, 250));
      ASSERT_TRUE(mixer.Play(handle, PlayMode::Once, false));
      const std::vector<float> heard = testing::RenderLeft(mixer, 2000);
      if (play == 0) {
        first = heard;
        ASSERT_GT(testing::SoundingFrames(first), 0);
      } else {
        ASSERT_TRUE(heard == first) << "play " << play << " from the position";
      }
      handles.Release(handle);
    }
    EXPECT_EQ(WholeFileScans() - scans, 1) << "scanned again";
  }
}

}  // namespace
}  // namespace platform
