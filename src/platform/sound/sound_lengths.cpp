/*
 * Pairs a map from file to length with a list ordered by last request. Each map entry holds an
 * iterator to its list node, so the two must change together. Finding or replacing moves the node
 * to the back, and eviction takes the front.
 */
#include "platform/sound/sound_lengths.h"

#include <functional>

namespace platform {

size_t SoundLengths::Hash::operator()(const FileIdentity& file) const {
  const std::hash<uint64_t> hash;
  size_t h = hash(file.device);
  h = h * 1000003u ^ hash(file.inode);
  return h * 1000003u ^ hash(file.entry);
}

std::optional<LearnedLength> SoundLengths::Find(const FileIdentity& file) {
  const auto found = kept_.find(file);
  if (found == kept_.end()) return std::nullopt;
  // Splicing relinks the node without copying it, so the stored iterator stays valid.
  asked_.splice(asked_.end(), asked_, found->second.asked);
  return found->second.length;
}

void SoundLengths::Keep(const FileIdentity& file, LearnedLength length) {
  ++learned_;
  if (const auto found = kept_.find(file); found != kept_.end()) {
    found->second.length = std::move(length);
    asked_.splice(asked_.end(), asked_, found->second.asked);
    return;
  }
  // The place is made first: should the entry's memory be refused, the
  // place goes with it.
  asked_.push_back(file);
  try {
    kept_.emplace(file, Kept{std::move(length), std::prev(asked_.end())});
  } catch (...) {
    asked_.pop_back();
    throw;
  }
  if (asked_.size() <= kMostKept) return;
  // A 1025th file evicts one entry; the map goes first because its key is read from the list's
  // front.
  kept_.erase(asked_.front());
  asked_.pop_front();
}

void SoundLengths::Clear() {
  kept_.clear();
  asked_.clear();
  learned_ = 0;
}

}  // namespace platform
