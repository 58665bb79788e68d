#include "platform/sound/read_ahead_thread.h"

#include <chrono>

#include "platform/sound/read_ahead_source.h"

namespace platform {
namespace {

// A wake-up can only be missed by a voice closed or changed on another
// thread at the very moment; the thread looks again after this long anyway.
constexpr auto kLookAgain = std::chrono::milliseconds(50);

}  // namespace

ReadAheadThread::~ReadAheadThread() {
  {
    std::lock_guard lock(lock_);
    stopping_.store(true);
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void ReadAheadThread::Add(std::shared_ptr<ReadAheadSource> source) {
  {
    std::lock_guard lock(lock_);
    sources_.push_back(std::move(source));
    pending_ = true;
    if (!thread_.joinable()) thread_ = std::thread(&ReadAheadThread::Run, this);
  }
  wake_.notify_one();
}

void ReadAheadThread::Wake() {
  {
    std::lock_guard lock(lock_);
    pending_ = true;
  }
  wake_.notify_one();
}

void ReadAheadThread::Run() {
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
    // A piece for each voice that wants one, round after round, until all are full.
    for (bool worked = true; worked && !stopping_.load();) {
      worked = false;
      for (const auto& source : sources) worked = source->Fill() || worked;
    }
    sources.clear();
  }
}

}  // namespace platform
