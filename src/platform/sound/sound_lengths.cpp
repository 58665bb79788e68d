#include "platform/sound/sound_lengths.h"

#include <functional>

namespace platform {

size_t SoundLengths::Hash::operator()(const FileIdentity& file) const {
  const std::hash<uint64_t> hash;
  size_t h = hash(file.device);
  h = h * 1000003u ^ hash(file.inode);
  return h * 1000003u ^ hash(file.entry);
}

std::optional<LearnedLength> SoundLengths::Find(const FileIdentity& file) const {
  const auto found = kept_.find(file);
  if (found == kept_.end()) return std::nullopt;
  return found->second;
}

void SoundLengths::Keep(const FileIdentity& file, LearnedLength length) {
  ++learned_;
  const auto [at, added] = kept_.insert_or_assign(file, std::move(length));
  if (!added) return;
  order_.push_back(file);
  if (order_.size() <= kMostKept) return;
  kept_.erase(order_.front());
  order_.pop_front();
}

void SoundLengths::Clear() {
  kept_.clear();
  order_.clear();
  learned_ = 0;
}

}  // namespace platform
