#pragma once
// The faces opened so far, each opened once and numbered from 1; font
// handles and the glyph cache name a face by its number. Faces stay open for
// the life of the store (a removed private font keeps its file open while
// its face is open).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/font/loaded_face.h"

namespace platform {

class FaceStore {
 public:
  explicit FaceStore(const FreeTypeLibrary& library) : library_(library) {}

  // The number of the face, opening it on first use; 0 with a reason in
  // `error` when it cannot be opened.
  uint32_t Open(const FaceSource& source, std::string& error);
  const LoadedFace* Find(uint32_t id) const;
  size_t Count() const { return faces_.size(); }

 private:
  const FreeTypeLibrary& library_;
  std::vector<std::unique_ptr<LoadedFace>> faces_;  // number n at n - 1
  std::unordered_map<std::string, uint32_t> byKey_;
};

}  // namespace platform
