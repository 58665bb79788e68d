// Work shared with helper threads: every chunk is worked exactly once,
// after its prepare and with the prepares in order, whatever thread takes
// it; the helpers really take chunks; and the sharing never hangs where
// the helpers cannot come (a Share inside a Share, a forked process).
#include "runtime/helper_threads.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

// What one Share did: each chunk's works and whether its prepare came first.
struct Record {
  explicit Record(size_t count) : works(count), preparedFirst(count), prepared(count) {}
  std::vector<std::atomic<int>> works;
  std::vector<std::atomic<bool>> preparedFirst;
  std::vector<std::atomic<bool>> prepared;
  size_t nextPrepare = 0;
  bool preparesInOrder = true;
  std::atomic<int> onHelpers = 0;
};

void ShareAndRecord(HelperThreads& helpers, Record& record, std::thread::id caller) {
  const size_t count = record.works.size();
  helpers.Share(
      count,
      [&](size_t chunk) {
        record.preparesInOrder = record.preparesInOrder && chunk == record.nextPrepare++;
        record.prepared[chunk].store(true, std::memory_order_relaxed);
      },
      [&](size_t chunk) {
        record.preparedFirst[chunk] = record.prepared[chunk].load(std::memory_order_relaxed);
        record.works[chunk].fetch_add(1);
        if (std::this_thread::get_id() != caller) record.onHelpers.fetch_add(1);
        // A little work, so that helpers wake in time to take some.
        volatile uint32_t spin = 0;
        for (int i = 0; i < 2000; ++i) spin = spin + static_cast<uint32_t>(i);
      });
}

TEST(HelperThreads, EveryChunkIsWorkedOnceAfterItsPrepare) {
  struct Case {
    int helpers;
    size_t count;
  };
  for (const Case c : {Case{0, 5}, Case{2, 0}, Case{2, 1}, Case{2, 2}, Case{2, 1000}, Case{3, 257}}) {
    SCOPED_TRACE(testing::Message() << c.helpers << " helpers, " << c.count << " chunks");
    HelperThreads helpers(c.helpers);
    // Many works in a row: a helper still looking at one must not take
    // chunks of the next.
    for (int round = 0; round < 30; ++round) {
      Record record(c.count);
      ShareAndRecord(helpers, record, std::this_thread::get_id());
      EXPECT_EQ(record.nextPrepare, c.count);
      ASSERT_TRUE(record.preparesInOrder);
      for (size_t chunk = 0; chunk < c.count; ++chunk) {
        ASSERT_EQ(record.works[chunk].load(), 1) << "chunk " << chunk << ", round " << round;
        ASSERT_TRUE(record.preparedFirst[chunk].load()) << "chunk " << chunk << ", round " << round;
      }
      if (c.helpers == 0) ASSERT_EQ(record.onHelpers.load(), 0);
    }
  }
}

TEST(HelperThreads, HelpersTakeChunks) {
  HelperThreads helpers(2);
  // Waking a helper takes a moment; on a busy machine several works may
  // pass before one comes.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int onHelpers = 0;
  while (onHelpers == 0 && std::chrono::steady_clock::now() < giveUp) {
    Record record(500);
    ShareAndRecord(helpers, record, std::this_thread::get_id());
    onHelpers = record.onHelpers.load();
  }
  EXPECT_GT(onHelpers, 0);
}

TEST(HelperThreads, AShareInsideAShareIsDoneAlone) {
  HelperThreads helpers(2);
  std::atomic<int> inner = 0;
  std::atomic<int> outer = 0;
  helpers.Share(
      10, [](size_t) {},
      [&](size_t chunk) {
        outer.fetch_add(1);
        if (chunk == 3) helpers.Share(20, [](size_t) {}, [&](size_t) { inner.fetch_add(1); });
      });
  EXPECT_EQ(outer.load(), 10);
  EXPECT_EQ(inner.load(), 20);
}

TEST(HelperThreads, AForkedProcessWorksAloneAndLetsGo) {
  auto helpers = std::make_unique<HelperThreads>(2);
  Record started(100);
  ShareAndRecord(*helpers, started, std::this_thread::get_id());  // the helpers exist now
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(10);  // a hang ends the child, and the test fails
    Record record(100);
    ShareAndRecord(*helpers, record, std::this_thread::get_id());
    bool once = true;
    for (const auto& works : record.works) once = once && works.load() == 1;
    helpers.reset();  // the helpers stayed in the parent: nothing to wait for
    ::_exit(once && record.onHelpers.load() == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child hung or crashed";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
