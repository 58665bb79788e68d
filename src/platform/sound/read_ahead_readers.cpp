#include "platform/sound/read_ahead_readers.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/sound/read_ahead_source.h"
#include "platform/system/memory_refusal.h"

namespace platform {
namespace {

// A wake-up can only be missed by a voice closed or changed on another
// thread at the very moment; each reader looks again after this long anyway.
constexpr auto kLookAgain = std::chrono::milliseconds(50);
// How long ending waits for the readers to end before it leaves those still
// held in a read behind. A read that answers ends well within it.
constexpr auto kLeaveBehindAfter = std::chrono::milliseconds(300);

}  // namespace

// What the mixer and its readers share: each reader holds it, so it lives
// as long as the last of them.
struct ReadAheadReaders::Shared {
  std::mutex lock;
  std::condition_variable wake;
  std::condition_variable ended;  // a reader ended
  std::condition_variable rested;  // a reader ended a round of work
  std::atomic<bool> stopping{false};  // set under `lock`
  bool pending = false;  // something may need reading; taken by the reader that wakes
  std::vector<std::shared_ptr<ReadAheadSource>> sources;
  size_t readers = 0;               // started and not ended
  size_t working = 0;               // of them, those in a round of work (holding voices taken)
  size_t reading = 0;               // of them, those reading a voice now
  // The files on disk being read now, one entry a reading reader. A read
  // that never returns keeps its file here: no other reader reads that
  // file (a voice started on it again), so each file that hangs holds one
  // reader at most.
  std::vector<FileIdentity> filesInRead;

  // Under `lock`: starts a reader when a voice that nobody reads may find no
  // free reader, up to kMostReaders free ones.
  void StartReaderIfNeeded(const std::shared_ptr<Shared>& self);
  // Whether `source`'s file is being read by a reader now.
  bool FileInRead(const ReadAheadSource& source) const;
  // Takes `source` for a read: false when its file is being read (by a
  // reader that may be held there for good).
  bool BeginRead(ReadAheadSource& source);
  void EndRead(const ReadAheadSource& source);
  // Under `lock`: no reader at work, no voice let go of held, none wanting a read.
  bool Settled() const;
  static void Run(const std::shared_ptr<Shared>& self);
};

bool ReadAheadReaders::Shared::Settled() const {
  return working == 0 && std::none_of(sources.begin(), sources.end(), [](const auto& source) {
           return source->Closed() || source->WantsReading();
         });
}

void ReadAheadReaders::Shared::StartReaderIfNeeded(const std::shared_ptr<Shared>& self) {
  // Closed voices are counted out, not dropped: the last share of a voice
  // is let go on the game's thread or a reader's, never the mixing one.
  // A voice whose file is being read waits for that read, not for a reader.
  const auto readable = static_cast<size_t>(std::count_if(sources.begin(), sources.end(), [this](const auto& source) {
    return !source->Closed() && !FileInRead(*source);
  }));
  // The readers reading a voice that is no file on disk (a file in memory)
  // read one of the readable voices.
  const size_t busy = std::min(reading, readers);
  const size_t readingOthers = busy - std::min(filesInRead.size(), busy);
  const size_t unread = readable - std::min(readingOthers, readable);
  if (readers - busy >= std::min(unread, kMostReaders)) return;
  try {
    std::thread(&Shared::Run, self).detach();
    ++readers;
  } catch (const std::system_error&) {
    // No thread to be had now: the readers there are serve, and the next
    // wake-up tries again. With none at all, nothing would read the voices
    // (an offline mix would wait for them for ever): a thread's stack is
    // memory, and they are refused as a read without its memory is.
    if (readers == 0) {
      for (const auto& source : sources)
        if (!source->Closed()) source->RefuseForWantOfMemory();
    }
  }
}

bool ReadAheadReaders::Shared::FileInRead(const ReadAheadSource& source) const {
  // The file however it changed since: a read of it that hangs hangs its
  // later bytes too.
  return source.File() && std::any_of(filesInRead.begin(), filesInRead.end(),
                                      [&](const FileIdentity& file) { return file.SameFile(*source.File()); });
}

bool ReadAheadReaders::Shared::BeginRead(ReadAheadSource& source) {
  std::lock_guard guard(lock);
  if (FileInRead(source)) return false;
  if (source.File() && !RanWithinMemory([&] { filesInRead.push_back(*source.File()); })) {
    // No memory to note the read by: it is refused as a read without its
    // memory is.
    source.RefuseForWantOfMemory();
    return false;
  }
  ++reading;
  return true;
}

void ReadAheadReaders::Shared::EndRead(const ReadAheadSource& source) {
  // A voice that waited for this file's read is read at the next look.
  std::lock_guard guard(lock);
  if (source.File()) filesInRead.erase(std::find(filesInRead.begin(), filesInRead.end(), *source.File()));
  --reading;
}

void ReadAheadReaders::Shared::Run(const std::shared_ptr<Shared>& self) {
  // Named, so that the reads of a sound's file are told apart from the
  // device's in the system's tools.
  pthread_setname_np(pthread_self(), "vizu-read-ahead");
  Shared& shared = *self;
  std::vector<std::shared_ptr<ReadAheadSource>> taken;
  for (;;) {
    {
      std::unique_lock lock(shared.lock);
      shared.wake.wait_for(lock, kLookAgain, [&shared] { return shared.pending || shared.stopping; });
      if (shared.stopping) {
        --shared.readers;
        shared.ended.notify_all();
        return;
      }
      shared.pending = false;
      std::erase_if(shared.sources, [](const std::shared_ptr<ReadAheadSource>& source) { return source->Closed(); });
      // No memory for the list of this round: the next wake-up tries again.
      if (!RanWithinMemory([&] { taken = shared.sources; })) continue;
      ++shared.working;
    }
    // A piece for each voice that wants one and that no other reader is
    // reading, round after round, until all are full or taken.
    for (bool worked = true; worked;) {
      worked = false;
      for (const auto& source : taken) {
        if (shared.stopping.load()) break;
        if (!shared.BeginRead(*source)) continue;
        worked = source->FillIfFree() || worked;
        shared.EndRead(*source);
      }
    }
    taken.clear();
    {
      std::lock_guard lock(shared.lock);
      --shared.working;
    }
    shared.rested.notify_all();
  }
}

ReadAheadReaders::ReadAheadReaders() : shared_(std::make_shared<Shared>()) {}

ReadAheadReaders::~ReadAheadReaders() {
  std::unique_lock lock(shared_->lock);
  shared_->stopping.store(true);
  shared_->wake.notify_all();
  shared_->ended.wait_for(lock, kLeaveBehindAfter, [this] { return shared_->readers == 0; });
}

void ReadAheadReaders::Add(std::shared_ptr<ReadAheadSource> source) {
  {
    std::lock_guard lock(shared_->lock);
    std::erase_if(shared_->sources, [](const std::shared_ptr<ReadAheadSource>& s) { return s->Closed(); });
    shared_->sources.push_back(std::move(source));
    shared_->pending = true;
    shared_->StartReaderIfNeeded(shared_);
  }
  shared_->wake.notify_one();
}

void ReadAheadReaders::Wake() {
  {
    std::lock_guard lock(shared_->lock);
    shared_->pending = true;
    // Every reader may be held in a read: one more for the voices left.
    shared_->StartReaderIfNeeded(shared_);
  }
  // A reader that waits: one held up by a file is not waiting.
  shared_->wake.notify_one();
}

size_t ReadAheadReaders::ReaderCount() const {
  std::lock_guard lock(shared_->lock);
  return shared_->readers;
}

size_t ReadAheadReaders::SourcesHeld() const {
  std::lock_guard lock(shared_->lock);
  return shared_->sources.size();
}

void ReadAheadReaders::WaitUntilSettled() {
  std::unique_lock lock(shared_->lock);
  for (;;) {
    // Dropped here, on the game's thread, as Add does: there may be no
    // reader to drop them.
    std::erase_if(shared_->sources, [](const std::shared_ptr<ReadAheadSource>& s) { return s->Closed(); });
    if (shared_->Settled()) return;
    // A reader wakes to read what is wanted and to drop the voices let go of.
    shared_->pending = true;
    shared_->StartReaderIfNeeded(shared_);
    shared_->wake.notify_one();
    shared_->rested.wait(lock);
  }
}

}  // namespace platform
