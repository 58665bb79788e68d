// The SDL backend refuses to start where there is no display to show the
// window on, rather than running unseen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/sdl/sdl_backend.h"

namespace platform {
namespace {

// Unsets the variables for the test's life and puts them back after.
class ScopedUnset {
 public:
  explicit ScopedUnset(std::vector<const char*> variables) {
    for (const char* variable : variables) {
      const char* value = std::getenv(variable);
      saved_.push_back({variable, value ? std::optional<std::string>(value) : std::nullopt});
      unsetenv(variable);
    }
  }
  ~ScopedUnset() {
    for (const auto& [variable, value] : saved_) {
      if (value) setenv(variable, value->c_str(), 1);
    }
  }

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(SdlSession, WithoutADisplayTheBackendDoesNotStart) {
  ScopedUnset unset({"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"});
  std::string error;
  EXPECT_EQ(MakeSdlBackend(error), nullptr);
  EXPECT_EQ(error, "no display");
}

}  // namespace
}  // namespace platform
