#include "platform/sound/read_ahead_readers.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>

#include "platform/sound/read_ahead_source.h"

namespace platform {
namespace {

// A wake-up can only be missed by a voice closed or changed on another
// thread at the very moment; each reader looks again after this long anyway.
constexpr auto kLookAgain = std::chrono::milliseconds(50);

}  // namespace

ReadAheadReaders::~ReadAheadReaders() {
  {
    std::lock_guard lock(lock_);
    stopping_.store(true);
  }
  wake_.notify_all();
  for (std::thread& reader : readers_) reader.join();
}

void ReadAheadReaders::Add(std::shared_ptr<ReadAheadSource> source) {
  {
    std::lock_guard lock(lock_);
    std::erase_if(sources_, [](const std::shared_ptr<ReadAheadSource>& s) { return s->Closed(); });
    sources_.push_back(std::move(source));
    pending_ = true;
    // One reader per voice, up to the most.
    if (readers_.size() < std::min(sources_.size(), kMostReaders)) readers_.emplace_back(&ReadAheadReaders::Run, this);
  }
  wake_.notify_one();
}

void ReadAheadReaders::Wake() {
  {
    std::lock_guard lock(lock_);
    pending_ = true;
  }
  // A reader that waits: one held up by a file is not waiting.
  wake_.notify_one();
}

void ReadAheadReaders::Run() {
  // Named, so that the reads of a sound's file are told apart from the
  // device's in the system's tools.
  pthread_setname_np(pthread_self(), "vizu-read-ahead");
  std::vector<std::shared_ptr<ReadAheadSource>> sources;
  for (;;) {
    {
      std::unique_lock lock(lock_);
      wake_.wait_for(lock, kLookAgain, [this] { return pending_ || stopping_.load(); });
      if (stopping_.load()) return;
      pending_ = false;
      std::erase_if(sources_, [](const std::shared_ptr<ReadAheadSource>& source) { return source->Closed(); });
      sources = sources_;
    }
    // A piece for each voice that wants one and that no other reader is
    // reading, round after round, until all are full or taken.
    for (bool worked = true; worked && !stopping_.load();) {
      worked = false;
      for (const auto& source : sources) worked = source->FillIfFree() || worked;
    }
    sources.clear();
  }
}

}  // namespace platform
