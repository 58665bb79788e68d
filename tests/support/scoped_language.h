#pragma once
// The language of the runtime's messages set for one scope of a test, and
// the one before put back when it ends.
#include <cstdint>

#include "catalogue/system_language.h"

namespace testing_support {

class ScopedLanguage {
 public:
  explicit ScopedLanguage(int32_t language) : saved_(g_systemLanguage.load()) { SetSystemLanguage(language); }
  ~ScopedLanguage() { SetSystemLanguage(saved_); }
  ScopedLanguage(const ScopedLanguage&) = delete;
  ScopedLanguage& operator=(const ScopedLanguage&) = delete;

 private:
  int32_t saved_;
};

}  // namespace testing_support
