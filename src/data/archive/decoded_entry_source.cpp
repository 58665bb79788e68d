#include "data/archive/decoded_entry_source.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "platform/files/temporary_room_notice.h"
#include "platform/files/unnamed_file.h"
#include "platform/files/write_at.h"
#include "platform/system/step_stops.h"
#include "platform/system/termination_signals.h"

namespace archive {

namespace {

// Decoded between two asks of the stop.
constexpr size_t kStepBytes = size_t{1} << 20;

// The files every source keeps on disk, and the bytes they hold.
std::atomic<int> g_keptFiles = 0;
std::atomic<uint64_t> g_keptBytes = 0;

// The file system of `fd` has room for `bytes` more and `floor` free after
// them (unknown: yes, and the write itself tells).
bool RoomFor(int fd, uint64_t bytes, uint64_t floor) {
  struct statvfs info {};
  if (::fstatvfs(fd, &info) != 0) return true;
  const uint64_t free = uint64_t{info.f_bavail} * info.f_frsize;
  return free >= floor && free - floor >= bytes;
}

class SharedReader : public platform::ByteSource {
 public:
  explicit SharedReader(std::shared_ptr<const DecodedEntrySource> source) : source_(std::move(source)) {}
  int64_t ReadAt(int64_t offset, void* buffer, int64_t bytes) const override {
    return source_->ReadAt(offset, buffer, bytes);
  }
  bool DecodesToReadAhead() const override { return !source_->KeptWhole(); }

 private:
  std::shared_ptr<const DecodedEntrySource> source_;
};

}  // namespace

DecodedEntrySource::DecodedEntrySource(Restart restart, uint64_t size,
                                       const std::vector<std::filesystem::path>& spoolFolders, uint64_t freeSpaceFloor)
    : DecodedEntrySource(std::move(restart), size, spoolFolders, freeSpaceFloor, RoomFor) {}

DecodedEntrySource::DecodedEntrySource(Restart restart, uint64_t size,
                                       const std::vector<std::filesystem::path>& spoolFolders, uint64_t freeSpaceFloor,
                                       RoomProbe roomFor)
    : restart_(std::move(restart)), size_(size), freeSpaceFloor_(freeSpaceFloor), roomFor_(std::move(roomFor)),
      end_(size) {
  // A folder without room is told only when no later one has it.
  std::optional<std::filesystem::path> noRoom;
  for (size_t at = 0; at < spoolFolders.size(); ++at) {
    const std::filesystem::path& folder = spoolFolders[at];
    std::string error;
    auto file = platform::CreateUnnamedFile(folder, error);
    const int why = errno;
    if (!file) {
      if ((why == ENOSPC || why == EDQUOT) && !noRoom) noRoom = folder;
      continue;  // missing, not writable: the next folder
    }
    if (!roomFor_(file->get(), 0, freeSpaceFloor_)) {
      if (!noRoom) noRoom = folder;
      continue;
    }
    spool_ = std::move(*file);
    spoolFd_.store(spool_.get(), std::memory_order_release);
    spoolFolder_ = folder;
    laterFolders_.assign(spoolFolders.begin() + static_cast<std::ptrdiff_t>(at) + 1, spoolFolders.end());
    spoolWritable_ = true;
    ++g_keptFiles;
    return;
  }
  if (noRoom) platform::NoteNoRoomForTemporaryFile(*noRoom);
}

DecodedEntrySource::DecodedEntrySource(Restart restart, uint64_t size, const std::filesystem::path& spoolFolder,
                                       uint64_t freeSpaceFloor)
    : DecodedEntrySource(std::move(restart), size,
                         spoolFolder.empty() ? std::vector<std::filesystem::path>{}
                                             : std::vector<std::filesystem::path>{spoolFolder},
                         freeSpaceFloor) {}

DecodedEntrySource::~DecodedEntrySource() {
  if (!spool_.valid()) return;
  --g_keptFiles;
  g_keptBytes -= spooled_.load();
}

int DecodedEntrySource::KeptFiles() { return g_keptFiles.load(); }

uint64_t DecodedEntrySource::AllKeptBytes() { return g_keptBytes.load(); }

std::unique_ptr<platform::ByteSource> DecodedEntrySource::Reader(std::shared_ptr<const DecodedEntrySource> source) {
  return std::make_unique<SharedReader>(std::move(source));
}

bool DecodedEntrySource::Start() const {
  const std::lock_guard hold(lock_);
  if (pull_) return true;
  readFailed_ = false;
  pull_ = restart_(readFailed_);
  return pull_.has_value();
}

void DecodedEntrySource::LetGoOfDecode() const {
  const std::lock_guard hold(lock_);
  pull_.reset();
  std::vector<uint8_t>().swap(kept_);
  position_ = 0;
}

bool DecodedEntrySource::DecodeHeld() const {
  const std::lock_guard hold(lock_);
  return pull_.has_value();
}

std::optional<uint64_t> DecodedEntrySource::KnownEnd() const {
  const uint64_t end = end_.load();
  return end < size_ ? std::optional<uint64_t>(end) : std::nullopt;
}

bool DecodedEntrySource::Spool(std::span<const uint8_t> fresh) const {
  const uint64_t spooled = spooled_.load(std::memory_order_relaxed);
  size_t wrote = 0;
  int why = ENOSPC;
  if (roomFor_(spool_.get(), fresh.size(), freeSpaceFloor_)) {
    wrote = platform::WriteAt(spool_.get(), fresh, spooled);
    why = errno;
  }
  spooled_.store(spooled + wrote, std::memory_order_release);
  g_keptBytes += wrote;
  if (wrote == fresh.size()) return true;
  const bool noRoom = why == ENOSPC || why == EDQUOT;
  // The folder filled while the game plays: the next one with room (/tmp
  // after TMPDIR) takes the file over, and the decode goes on there.
  if (noRoom && MoveToNextFolder(spooled + wrote)) return Spool(fresh.subspan(wrote));
  // The disk is full, or would leave too little: what is on it is still
  // read from there, and the rest is decoded as where there is no file.
  if (noRoom) platform::NoteNoRoomForTemporaryFile(spoolFolder_);
  spoolWritable_ = false;
  return false;
}

bool DecodedEntrySource::MoveToNextFolder(uint64_t bytes) const {
  constexpr size_t kCopyStep = size_t{1} << 20;
  std::vector<uint8_t> buffer;
  while (!laterFolders_.empty()) {
    const std::filesystem::path folder = laterFolders_.front();
    laterFolders_.erase(laterFolders_.begin());
    std::string error;
    auto file = platform::CreateUnnamedFile(folder, error);
    if (!file || !roomFor_(file->get(), bytes, freeSpaceFloor_)) continue;
    buffer.resize(static_cast<size_t>(std::min<uint64_t>(bytes, kCopyStep)));
    bool copied = true;
    for (uint64_t at = 0; copied && at < bytes;) {
      if (platform::TerminationRequested()) return false;
      const auto step = static_cast<size_t>(std::min<uint64_t>(bytes - at, kCopyStep));
      const ssize_t got = ::pread(spool_.get(), buffer.data(), step, static_cast<off_t>(at));
      if (got < 0 && errno == EINTR) continue;
      copied = got > 0 && platform::WriteAt(file->get(), std::span<const uint8_t>(buffer.data(), static_cast<size_t>(got)),
                                            at) == static_cast<size_t>(got);
      at += copied ? static_cast<uint64_t>(got) : 0;
    }
    if (!copied) continue;
    leftFiles_.push_back(std::move(spool_));
    spool_ = std::move(*file);
    spoolFd_.store(spool_.get(), std::memory_order_release);
    spoolFolder_ = folder;
    return true;
  }
  return false;
}

void DecodedEntrySource::Keep(std::span<const uint8_t> pulled) const {
  // `pulled` are the bytes from position_ on. Only those past what is on
  // disk are written (after a decode started again, the first are there).
  if (spoolWritable_) {
    const uint64_t spooled = spooled_.load(std::memory_order_relaxed);
    if (position_ + pulled.size() <= spooled) return;
    if (Spool(pulled.subspan(static_cast<size_t>(spooled - position_)))) return;
  }
  // The last kKeptBehind bytes are kept; the vector is trimmed only once it
  // holds twice that, so each byte is moved about once.
  if (pulled.size() >= kKeptBehind) kept_.clear();
  const size_t from = pulled.size() > kKeptBehind ? pulled.size() - kKeptBehind : 0;
  kept_.insert(kept_.end(), pulled.begin() + static_cast<std::ptrdiff_t>(from), pulled.end());
  if (kept_.size() > 2 * kKeptBehind)
    kept_.erase(kept_.begin(), kept_.end() - static_cast<std::ptrdiff_t>(kKeptBehind));
}

DecodedEntrySource::Pulled DecodedEntrySource::PullInto(std::span<uint8_t> out) const {
  while (!out.empty()) {
    if (platform::StopBeforeStep(platform::StoppableWork::ArchiveDecode)) return Pulled::Stopped;
    const std::span<uint8_t> step = out.first(std::min(out.size(), kStepBytes));
    size_t filled = 0;
    int64_t got = 1;
    while (filled < step.size()) {
      readFailed_ = false;
      got = (*pull_)(step.subspan(filled));
      if (got <= 0) break;
      filled += static_cast<size_t>(got);
    }
    // What the decode gave before it failed is its own: kept like the rest.
    Keep(step.first(filled));
    position_ += filled;
    if (got <= 0) return readFailed_ ? Pulled::ReadFailed : Pulled::CodesEnded;
    out = out.subspan(filled);
  }
  return Pulled::All;
}

DecodedEntrySource::Pulled DecodedEntrySource::SkipTo(uint64_t offset) const {
  std::vector<uint8_t> scratch;
  while (position_ < offset) {
    scratch.resize(static_cast<size_t>(std::min<uint64_t>(offset - position_, kStepBytes)));
    const Pulled pulled = PullInto(scratch);
    if (pulled != Pulled::All) return pulled;
  }
  return Pulled::All;
}

int64_t DecodedEntrySource::ReadSpooled(uint64_t offset, uint8_t* out, uint64_t bytes) const {
  const uint64_t spooled = spooled_.load(std::memory_order_acquire);
  const int spool = spoolFd_.load(std::memory_order_acquire);
  if (spool < 0 || offset >= spooled) return 0;
  const uint64_t count = std::min(bytes, spooled - offset);
  uint64_t done = 0;
  while (done < count) {
    const ssize_t got =
        ::pread(spool, out + done, static_cast<size_t>(count - done), static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return -1;
    done += static_cast<uint64_t>(got);
  }
  return static_cast<int64_t>(count);
}

int64_t DecodedEntrySource::ReadDecoding(uint64_t at, uint8_t* out, uint64_t bytes) const {
  const uint64_t end = end_.load();
  if (at >= end) return 0;
  bytes = std::min(bytes, end - at);
  if (!pull_ || at < position_ - kept_.size()) {
    pull_.reset();
    kept_.clear();
    position_ = 0;
    readFailed_ = false;
    pull_ = restart_(readFailed_);
    if (!pull_) return -1;
  }
  // What lies among the bytes kept in memory is copied from them.
  uint64_t done = 0;
  if (at < position_) {
    const auto behind = static_cast<size_t>(position_ - at);
    done = std::min<uint64_t>(behind, bytes);
    std::memcpy(out, kept_.data() + kept_.size() - behind, static_cast<size_t>(done));
  }
  if (done == bytes) return static_cast<int64_t>(bytes);
  Pulled pulled = SkipTo(at + done);
  if (pulled == Pulled::All) pulled = PullInto(std::span<uint8_t>(out + done, static_cast<size_t>(bytes - done)));
  switch (pulled) {
    case Pulled::All:
      // Once all of it is on disk the decode has nothing more to give.
      if (position_ == end && spooled_.load() == end) pull_.reset();
      return static_cast<int64_t>(bytes);
    case Pulled::Stopped:
      return -1;  // the decode goes on from where it stopped at the next read
    case Pulled::ReadFailed:
      pull_.reset();  // a failed pull cannot go on; the next read starts again
      return -1;
    case Pulled::CodesEnded:
      break;
  }
  // The file ends where its codes do: what was decoded is read, and a read
  // past it gives nothing, decoding nothing again.
  end_.store(position_);
  pull_.reset();
  return position_ > at ? static_cast<int64_t>(std::min(bytes, position_ - at)) : 0;
}

int64_t DecodedEntrySource::ReadAt(int64_t offset, void* buffer, int64_t bytes) const {
  if (offset < 0 || bytes < 0 || static_cast<uint64_t>(offset) > size_ ||
      static_cast<uint64_t>(bytes) > size_ - static_cast<uint64_t>(offset)) {
    return -1;
  }
  // A reader that searches the file (a search from its end steps back a
  // piece at a time, each read short) ends at a stop, as the decode does.
  if (platform::TerminationRequested()) return -1;
  const auto at = static_cast<uint64_t>(offset);
  const auto wanted = static_cast<uint64_t>(bytes);
  auto* out = static_cast<uint8_t*>(buffer);
  // What is on disk is read without waiting for a decode.
  int64_t done = ReadSpooled(at, out, wanted);
  if (done < 0) return -1;
  if (static_cast<uint64_t>(done) == wanted) return done;
  const std::lock_guard hold(lock_);
  try {
    // Another reader may have decoded further while this one waited.
    const int64_t more = ReadSpooled(at + done, out + done, wanted - done);
    if (more < 0) return -1;
    done += more;
    if (static_cast<uint64_t>(done) == wanted) return done;
    const int64_t decoded = ReadDecoding(at + done, out + done, wanted - done);
    return decoded < 0 ? -1 : done + decoded;
  } catch (const std::bad_alloc&) {
    pull_.reset();
    return -1;
  }
}

}  // namespace archive
