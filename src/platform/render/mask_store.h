#pragma once
// Mask images under kit handles: greyscale pictures that are drawn onto the
// mask screen to say where later drawing may land.
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/handles/handle_registry.h"

namespace platform {

struct MaskImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> grey;  // row by row, 0 black .. 255 white
};

class MaskStore final : public HandleOwner {
 public:
  explicit MaskStore(HandleRegistry& handles) : handles_(handles) {}
  ~MaskStore() override;
  MaskStore(const MaskStore&) = delete;
  MaskStore& operator=(const MaskStore&) = delete;

  // Decodes an image file and keeps its grey levels; -1 with LastError().
  int Decode(std::span<const uint8_t> bytes);
  const MaskImage* Find(int handle) const;
  size_t Count() const { return masks_.size(); }
  bool Release(int handle);
  void ReleaseAll();
  const std::string& LastError() const { return lastError_; }

  void ReleaseHandle(int handle) override { masks_.erase(handle); }

 private:
  HandleRegistry& handles_;
  std::unordered_map<int, MaskImage> masks_;
  std::string lastError_;
};

}  // namespace platform
