/*
 * Opens faces on demand and numbers them by their place in a vector, with a map from source key to
 * number so that a second request finds the first one's face.
 */
#include "platform/font/face_store.h"

namespace platform {

uint32_t FaceStore::Open(const FaceSource& source, std::string& error) {
  const std::string key = source.Key();
  if (const auto it = byKey_.find(key); it != byKey_.end()) return it->second;
  std::unique_ptr<LoadedFace> face = LoadedFace::Open(library_, source, error);
  // A failure is not recorded, so the next request for the same source tries again.
  if (!face) return 0;
  faces_.push_back(std::move(face));
  // Counted after the push, so the first face is 1 and 0 stays free to mean failure.
  const auto id = static_cast<uint32_t>(faces_.size());
  byKey_.emplace(key, id);
  return id;
}

const LoadedFace* FaceStore::Find(uint32_t id) const {
  return id >= 1 && id <= faces_.size() ? faces_[id - 1].get() : nullptr;
}

}  // namespace platform
