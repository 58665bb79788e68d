/*
 * Keeps a thinned list of restart points in frame order and searches it by halving.
 */
#include "platform/ogg/restart_index.h"

#include <algorithm>

namespace platform {

void RestartIndex::Add(const Entry& entry) {
  if (!entries_.empty() && offered_++ % stride_ != 0) return;
  entries_.push_back(entry);
  if (entries_.size() <= kMostEntries) return;
  // Every second entry goes, the first one stays.
  size_t kept = 0;
  // 65,537 entries become 32,769, and the doubled stride thins later offers to match.
  for (size_t i = 0; i < entries_.size(); i += 2) entries_[kept++] = entries_[i];
  entries_.resize(kept);
  stride_ *= 2;
}

const RestartIndex::Entry* RestartIndex::AtOrBefore(int64_t frame) const {
  auto after = std::upper_bound(entries_.begin(), entries_.end(), frame,
                                [](int64_t wanted, const Entry& e) { return wanted < e.frame; });
  // Among equal frames the last added is given; the pointer holds only until the next Add.
  return after == entries_.begin() ? nullptr : &*(after - 1);
}

}  // namespace platform
