#pragma once
// Another run of the game in the same folder, for the tests of what two
// runs share: a child process forked from the test, which runs its part and
// ends with its result as exit code. The child and the test meet at two
// points: the child says it is ready, and waits until the test lets it go on.
#include <sys/types.h>

#include <functional>

namespace net_testing {

class OtherRun {
 public:
  // Forks the child, which runs `part` and ends with what it returns,
  // without running the test's exit handlers. Fork before the test starts
  // threads of its own: only the forking thread lives on in the child.
  explicit OtherRun(const std::function<int(OtherRun&)>& part);
  // Lets the child go on and waits for its end.
  ~OtherRun();
  OtherRun(const OtherRun&) = delete;
  OtherRun& operator=(const OtherRun&) = delete;

  // In the child: tells the test it is ready.
  void SayReady();
  // In the child: waits until the test lets it go on.
  void WaitToGoOn();

  // In the test: waits up to 20 s until the child is ready; false when it
  // ended first or took longer.
  bool WaitUntilReady();
  // In the test: lets the child go on and waits up to 20 s for its end (it
  // is killed then). Its exit code; -1 when it did not end by itself.
  int Finish();

 private:
  pid_t child_ = -1;
  int ready_[2] = {-1, -1};   // child to test
  int goOn_[2] = {-1, -1};    // test to child
  int exitCode_ = -1;
};

}  // namespace net_testing
