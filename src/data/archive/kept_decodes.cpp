#include "data/archive/kept_decodes.h"

#include <atomic>
#include <vector>

namespace archive {

// A stream's reader of a kept decode: once it goes, the decodes past the
// bounds are let go (the one it read may now be one of them).
class KeptReader : public platform::ByteSource {
 public:
  KeptReader(KeptDecodes& keeper, std::shared_ptr<const DecodedEntrySource> source)
      : keeper_(keeper), source_(std::move(source)) {}
  ~KeptReader() override {
    source_.reset();
    keeper_.Trim();
  }
  int64_t ReadAt(int64_t offset, void* buffer, int64_t bytes) const override {
    return source_->ReadAt(offset, buffer, bytes);
  }

 private:
  KeptDecodes& keeper_;
  std::shared_ptr<const DecodedEntrySource> source_;
};

KeptDecodes& KeptDecodes::Shared() {
  static KeptDecodes keeper;
  return keeper;
}

uint64_t KeptDecodes::NewOwner() {
  static std::atomic<uint64_t> next = 1;
  return next++;
}

std::unique_ptr<platform::ByteSource> KeptDecodes::Open(uint64_t owner, int entry, const Make& make) {
  const std::lock_guard hold(lock_);
  const Key key{owner, entry};
  order_.remove(key);
  order_.push_back(key);
  auto found = decodes_.find(key);
  if (found == decodes_.end()) {
    // Room is made for one more file on disk first, if an idle one gives it.
    Trim(key, DecodedEntrySource::KeptFiles() + 1);
    auto made = make(DecodedEntrySource::KeptFiles() < kMostFiles);
    if (!made) {
      order_.remove(key);
      return nullptr;
    }
    found = decodes_.emplace(key, std::move(made)).first;
  } else {
    Trim(key, DecodedEntrySource::KeptFiles());
  }
  return std::make_unique<KeptReader>(*this, found->second);
}

void KeptDecodes::Trim() {
  const std::lock_guard hold(lock_);
  Trim({0, -1}, DecodedEntrySource::KeptFiles());
}

void KeptDecodes::Trim(const Key& opened, int filesWanted) {
  // Only the keeper holds an idle decode, and no reader of it can be made
  // while lock_ is held.
  const auto idle = [this](const Key& key) { return decodes_.at(key).use_count() == 1; };
  std::vector<Key> dropped;
  int idleSeen = 0;
  uint64_t idleBytes = 0;
  for (auto at = order_.rbegin(); at != order_.rend(); ++at) {
    if (*at == opened || !idle(*at)) continue;
    const std::shared_ptr<const DecodedEntrySource>& source = decodes_.at(*at);
    ++idleSeen;
    idleBytes += source->KeptBytes();
    if (idleSeen > kIdleKept || idleBytes > kIdleBytesKept) {
      dropped.push_back(*at);
    } else if (idleSeen > kIdleDecodesHeld && source->DecodeHeld()) {
      source->LetGoOfDecode();
    }
  }
  const auto drop = [this, &filesWanted](const Key& key) {
    if (decodes_.at(key)->Spooled()) --filesWanted;
    decodes_.erase(key);
    order_.remove(key);
  };
  for (const Key& key : dropped) drop(key);
  for (auto at = order_.begin(); at != order_.end() && filesWanted > kMostFiles;) {
    const Key key = *at++;
    if (key != opened && idle(key) && decodes_.at(key)->Spooled()) drop(key);
  }
}

void KeptDecodes::Forget(uint64_t owner) {
  std::vector<std::shared_ptr<const DecodedEntrySource>> going;  // let go of outside the lock
  const std::lock_guard hold(lock_);
  for (auto at = decodes_.begin(); at != decodes_.end();) {
    if (at->first.first != owner) {
      ++at;
      continue;
    }
    going.push_back(std::move(at->second));
    order_.remove(at->first);
    at = decodes_.erase(at);
  }
}

size_t KeptDecodes::Held() {
  const std::lock_guard hold(lock_);
  return decodes_.size();
}

}  // namespace archive
