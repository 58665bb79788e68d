#pragma once
// The thread that reads streamed sounds ahead of the mixer: it tops up the
// buffer of every streamed voice a piece at a time, so the audio device's
// callback never reads a file. One per mixer, started with its first
// streamed voice.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class ReadAheadSource;

class ReadAheadThread {
 public:
  ReadAheadThread() = default;
  ~ReadAheadThread();
  ReadAheadThread(const ReadAheadThread&) = delete;
  ReadAheadThread& operator=(const ReadAheadThread&) = delete;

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
  bool pending_ = false;
  std::vector<std::shared_ptr<ReadAheadSource>> sources_;
  std::thread thread_;
};

}  // namespace platform
