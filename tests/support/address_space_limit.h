#pragma once
// For a death test whose child process runs work under a limit on its memory
// (RLIMIT_AS), to see that a request for memory that fails is a refusal and
// not the end of the program. AddressSanitizer reserves terabytes of address
// space for its shadow memory at start-up and ends the program itself when
// an allocation fails, so under it no such limit can be set: the tests skip.
// Elsewhere their death tests run in a fresh process (the test program
// started again for that test alone): memory that the tests before freed
// stays in a process's address space, and work under the limit would take
// it instead of new memory.
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>

#include <gtest/gtest.h>

#include "live_temp_folders.h"
#include "private_font_config.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VIZU_TESTS_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VIZU_TESTS_UNDER_ASAN 1
#endif

#ifdef VIZU_TESTS_UNDER_ASAN
inline constexpr bool kAddressSpaceCanBeLimited = false;
#else
inline constexpr bool kAddressSpaceCanBeLimited = true;
#endif

// Limits this process's address space to what it holds now and `headroom`
// bytes more; false when its size cannot be read or the limit set.
inline bool LimitAddressSpace(size_t headroom) {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return false;
  unsigned long pages = 0;
  const bool read = std::fscanf(statm, "%lu", &pages) == 1;
  std::fclose(statm);
  if (!read) return false;
  const rlim_t held = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
  const rlimit limit{held + headroom, held + headroom};
  return setrlimit(RLIMIT_AS, &limit) == 0;
}

// Ends a limited child whose checks held. The child is the test program
// started again, with fixtures of its own: their temporary folders go first,
// as the child ends by _exit and never destroys them.
[[noreturn]] inline void EndLimitedChild() {
  testing_support::RemoveLiveTempFolders();
  _exit(0);
}

// Opens a test that limits its child's address space. The child (the test
// program started again) finds its fonts through a configuration of the
// program's own, so that no font cache but the program's is written under
// the limit.
#define OPEN_ADDRESS_SPACE_LIMIT_TEST()                                                        \
  do {                                                                                          \
    if (!kAddressSpaceCanBeLimited)                                                             \
      GTEST_SKIP() << "no limit on the address space can be set under AddressSanitizer";        \
    ASSERT_TRUE(testing_support::UsePrivateFontConfig()) << "no font configuration of its own"; \
    GTEST_FLAG_SET(death_test_style, "threadsafe");                                            \
  } while (false)
