#pragma once
// The threads that read streamed sounds ahead of the mixer: they top up the
// buffer of every streamed voice a piece at a time, so the audio device's
// callback never reads a file. A mixer has up to kMostReaders of them,
// started as streamed voices come, each taking whichever voice wants frames
// and is not being read by another: a file that blocks holds up one reader,
// and the others go on with the other voices.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class ReadAheadSource;

class ReadAheadReaders {
 public:
  static constexpr size_t kMostReaders = 4;

  ReadAheadReaders() = default;
  ~ReadAheadReaders();
  ReadAheadReaders(const ReadAheadReaders&) = delete;
  ReadAheadReaders& operator=(const ReadAheadReaders&) = delete;

  void Add(std::shared_ptr<ReadAheadSource> source);
  // Something may need reading: a voice took frames, moved or closed.
  void Wake();

  // Whether the mixing thread, finding a voice's frames not read yet, reads
  // them itself (an offline mix, where time does not run) or plays silence
  // for that voice until they come (a real device).
  void SetMixingWaits(bool waits) { mixingWaits_.store(waits, std::memory_order_relaxed); }
  bool MixingWaits() const { return mixingWaits_.load(std::memory_order_relaxed); }

 private:
  void Run();

  std::atomic<bool> mixingWaits_{true};
  std::atomic<bool> stopping_{false};
  std::mutex lock_;
  std::condition_variable wake_;
  bool pending_ = false;  // something may need reading; taken by the reader that wakes
  std::vector<std::shared_ptr<ReadAheadSource>> sources_;
  std::vector<std::thread> readers_;
};

}  // namespace platform
