#pragma once
// Every descriptor the process may open taken, for as long as the object
// lives: its limit of open files lowered to a little over what it holds now,
// and the rest filled with descriptors of no file. The limit and the
// descriptors are given back when it goes.
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <unistd.h>

#include <vector>

namespace testing_support {

class DescriptorsFilled {
 public:
  DescriptorsFilled() {
    if (getrlimit(RLIMIT_NOFILE, &before_) != 0) return;
    // The lowest free descriptor bounds what is open now from above.
    const int next = eventfd(0, EFD_CLOEXEC);
    if (next < 0) return;
    close(next);
    rlimit lowered = before_;
    lowered.rlim_cur = static_cast<rlim_t>(next) + kSpare;
    if (lowered.rlim_cur > before_.rlim_cur || setrlimit(RLIMIT_NOFILE, &lowered) != 0) return;
    lowered_ = true;
    for (int fd; (fd = eventfd(0, EFD_CLOEXEC)) >= 0;) taken_.push_back(fd);
  }
  ~DescriptorsFilled() {
    for (const int fd : taken_) close(fd);
    if (lowered_) setrlimit(RLIMIT_NOFILE, &before_);
  }
  DescriptorsFilled(const DescriptorsFilled&) = delete;
  DescriptorsFilled& operator=(const DescriptorsFilled&) = delete;

  // Whether every descriptor is taken.
  bool Full() const { return lowered_ && !taken_.empty(); }

 private:
  static constexpr rlim_t kSpare = 64;
  rlimit before_{};
  bool lowered_ = false;
  std::vector<int> taken_;
};

}  // namespace testing_support
