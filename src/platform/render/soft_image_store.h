#pragma once
// "Soft images": pixel buffers kept on the CPU side under kit handles, for
// captures that must survive a graphics reset and be turned into images again.
#include <string>
#include <unordered_map>

#include "platform/handles/handle_registry.h"
#include "platform/window/frame.h"

namespace platform {

class SoftImageStore final : public HandleOwner {
 public:
  explicit SoftImageStore(HandleRegistry& handles) : handles_(handles) {}
  ~SoftImageStore() override;
  SoftImageStore(const SoftImageStore&) = delete;
  SoftImageStore& operator=(const SoftImageStore&) = delete;

  int Make(int width, int height);  // opaque black; -1 with LastError() on failure
  FrameBuffer* Find(int handle);
  size_t Count() const { return buffers_.size(); }
  bool Release(int handle);
  void ReleaseAll();
  const std::string& LastError() const { return lastError_; }

  void ReleaseHandle(int handle) override { buffers_.erase(handle); }

 private:
  HandleRegistry& handles_;
  std::unordered_map<int, FrameBuffer> buffers_;
  std::string lastError_;
};

}  // namespace platform
