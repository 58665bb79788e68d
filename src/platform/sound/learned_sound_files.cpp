/*
 * Two containers hold one cache: a hash table of entries and a list of their keys in order of last
 * use, each entry holding an iterator to its own key. Lookups and stores both go through Found,
 * which moves the key to the back. Stores then pass through Counted, which updates the byte total
 * and drops entries from the front.
 */
#include "platform/sound/learned_sound_files.h"

#include <functional>
#include <iterator>

namespace platform {

size_t LearnedSoundFiles::Hash::operator()(const FileIdentity& file) const {
  const std::hash<uint64_t> hash;
  size_t h = hash(file.device);
  h = h * 1000003u ^ hash(file.inode);
  h = h * 1000003u ^ hash(file.entry);
  return h * 1000003u ^ hash(static_cast<uint64_t>(file.stamp.modifiedNs));
}

LearnedSoundFiles::Kept* LearnedSoundFiles::Found(const FileIdentity& file) {
  const auto found = kept_.find(file);
  if (found == kept_.end()) return nullptr;
  // Splicing relinks the node without allocating, so the iterator the entry holds stays valid.
  asked_.splice(asked_.end(), asked_, found->second.asked);
  return &found->second;
}

std::optional<LearnedLength> LearnedSoundFiles::FindLength(const FileIdentity& file) {
  const Kept* kept = Found(file);
  // An entry may exist for a refusal or a scan alone; its length is then still empty.
  return kept ? kept->length : std::nullopt;
}

std::optional<std::string> LearnedSoundFiles::FindRefusal(const FileIdentity& file, RefusedAs as) {
  const Kept* kept = Found(file);
  return kept ? kept->refusals[static_cast<int>(as)] : std::nullopt;
}

LearnedAtOpen LearnedSoundFiles::FindOpen(const FileIdentity& file) {
  const Kept* kept = Found(file);
  return kept ? kept->open : LearnedAtOpen{};
}

LearnedSoundFiles::Kept& LearnedSoundFiles::Entry(const FileIdentity& file) {
  if (Kept* kept = Found(file)) return *kept;
  // The place is made first: should the entry's memory be refused, the
  // place goes with it.
  asked_.push_back(file);
  try {
    return kept_.emplace(file, Kept{.asked = std::prev(asked_.end())}).first->second;
  } catch (...) {
    // Without this the list would hold a key with no entry, and Counted would dereference
    // kept_.end() on reaching it.
    asked_.pop_back();
    throw;
  }
}

void LearnedSoundFiles::KeepLength(const FileIdentity& file, LearnedLength length) {
  Kept& kept = Entry(file);
  kept.length = std::move(length);
  Counted(kept);
}

void LearnedSoundFiles::KeepRefusal(const FileIdentity& file, RefusedAs as, std::string why) {
  Kept& kept = Entry(file);
  kept.refusals[static_cast<int>(as)] = std::move(why);
  Counted(kept);
}

void LearnedSoundFiles::KeepOpen(const FileIdentity& file, LearnedAtOpen learned) {
  Kept& kept = Entry(file);
  kept.open = std::move(learned);
  Counted(kept);
}

size_t LearnedSoundFiles::BytesOf(const Kept& kept) {
  // The entry's own room, its place in the order and in the table.
  size_t bytes = sizeof(Kept) + sizeof(FileIdentity) * 2 + 4 * sizeof(void*);
  if (kept.length) bytes += kept.length->error.capacity();
  for (const auto& refusal : kept.refusals) bytes += refusal ? refusal->capacity() : 0;
  return bytes + kept.open.Bytes();
}

void LearnedSoundFiles::Counted(Kept& kept) {
  ++learned_;
  // A new entry has 0 here; one growing from 300 to 500 bytes takes a total of 1000 to 1200.
  bytes_ -= kept.bytes;
  kept.bytes = BytesOf(kept);
  bytes_ += kept.bytes;
  // `kept` was asked for last: it is the last to go, and it stays.
  while (asked_.size() > 1 && (asked_.size() > kMostKept || bytes_ > kMostBytes)) {
    const auto oldest = kept_.find(asked_.front());
    // The size is read before the erase destroys it.
    bytes_ -= oldest->second.bytes;
    kept_.erase(oldest);
    asked_.pop_front();
  }
}

void LearnedSoundFiles::Clear() {
  kept_.clear();
  // Both go together, as the entries' iterators point into this list.
  asked_.clear();
  bytes_ = 0;
  learned_ = 0;
}

}  // namespace platform
