#pragma once
// A kit whose backend records message boxes and keeps the clipboard in
// memory, with a virtual clock; installed for the life of a ScopedFakeKit.
#include <memory>
#include <string>
#include <vector>

#include "platform/kit.h"

namespace runtime_testing {

struct ShownMessageBox {
  std::string text;
  std::string caption;
};

class FakeBackend;

class ScopedFakeKit {
 public:
  ScopedFakeKit();
  ~ScopedFakeKit();
  ScopedFakeKit(const ScopedFakeKit&) = delete;
  ScopedFakeKit& operator=(const ScopedFakeKit&) = delete;

  const std::vector<ShownMessageBox>& messageBoxes() const;
  std::string& clipboard();
  platform::VirtualClock& clock();
  // The next pump of the window reports that the window is being closed.
  void CloseWindowAtNextPump();
  // Makes the clipboard refuse new text.
  void RefuseClipboard();

 private:
  FakeBackend* backend_;
};

}  // namespace runtime_testing
