#pragma once
// Threads that help the calling thread through work cut into numbered
// chunks. The calling thread works too and never waits for a helper to
// wake: a helper that comes late finds fewer chunks left, and one that
// never comes leaves them all to the calling thread. Each chunk is done
// exactly once, by whichever thread takes it first, so work whose result
// depends only on the chunk gives the same result however the chunks fall.
//
// The threads start with the first shared work and sleep between works. In
// a process forked from the one that started them they do not exist: the
// calling thread then does every chunk itself.
#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class HelperThreads {
 public:
  // `helpers` threads besides the calling one; 0 does every chunk on the
  // calling thread.
  explicit HelperThreads(int helpers);
  ~HelperThreads();
  HelperThreads(const HelperThreads&) = delete;
  HelperThreads& operator=(const HelperThreads&) = delete;

  // One helper fewer than the machine's cores, at most `most`; none on a
  // single core.
  static int ForThisMachine(int most);

  int HelperCount() const { return helperCount_; }

  // Calls work(i) once for every i < count, on the calling thread or a
  // helper, and returns when every call has returned. Before any thread
  // takes chunk i the calling thread calls prepare(i), in order, a few
  // chunks ahead of the first chunk nobody has taken (so what prepare
  // touches is still in the cache when the chunk is worked). `work` runs on
  // several threads at once, each time for another chunk; neither function
  // may throw. A Share called while another is running (from another
  // thread, or from inside one of its functions) does its chunks alone.
  void Share(size_t count, const std::function<void(size_t)>& prepare, const std::function<void(size_t)>& work);

 private:
  void Start();
  void Run();
  // Takes and works chunks of work `job` until none is left to take, or
  // the work posted is another.
  void TakeChunks(uint64_t job, size_t count, const std::function<void(size_t)>* work);

  int helperCount_;
  std::vector<std::thread> threads_;
  pid_t startedIn_ = 0;  // the process that started the threads

  std::mutex sharing_;  // held by the running Share

  // Guarded by mutex_: the work posted, and the stop.
  std::mutex mutex_;
  std::condition_variable wake_;
  uint64_t job_ = 0;  // number of the work posted last
  size_t count_ = 0;
  const std::function<void(size_t)>* work_ = nullptr;
  bool stopping_ = false;

  // The work's number (high bits) and its first chunk nobody has taken
  // (low bits) in one word: a thread takes a chunk by moving the word on,
  // which fails for a thread still looking at an earlier work.
  std::atomic<uint64_t> claim_{0};
  std::atomic<size_t> prepared_{0};  // chunks prepare has been called for
  std::atomic<size_t> done_{0};      // chunks whose work has returned
};
