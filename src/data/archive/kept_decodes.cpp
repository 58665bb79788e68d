#include "data/archive/kept_decodes.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <new>
#include <vector>

namespace archive {

// A stream's reader of a kept decode. Quiet long enough, it gives the
// decode back (the keeper parks it) and takes it again, or a new one, at
// its next read. Once it goes, the decodes past the bounds are let go (the
// one it read may now be one of them).
class KeptReader : public platform::ByteSource {
 public:
  KeptReader(KeptDecodes& keeper, KeptDecodes::Key key, KeptDecodes::Make make,
             std::shared_ptr<const DecodedEntrySource> source, int64_t now)
      : keeper_(keeper), key_(std::move(key)), make_(std::move(make)), source_(std::move(source)), lastRead_(now) {}
  ~KeptReader() override { keeper_.Leave(*this); }
  int64_t ReadAt(int64_t offset, void* buffer, int64_t bytes) const override {
    lastRead_.store(keeper_.clock_());
    std::shared_ptr<const DecodedEntrySource> source = Source();
    if (!source) {
      try {
        source = keeper_.Resume(*this);
      } catch (const std::bad_alloc&) {
        return -1;  // a read fails for want of memory, as the decode's own does
      }
    }
    return source ? source->ReadAt(offset, buffer, bytes) : -1;
  }

  bool DecodesAgainBehind() const override {
    const auto source = Source();
    return source && !source->Spooled();
  }
  // A decode given back may come back as a new one, from the start.
  bool DecodesToReadAhead() const override {
    const auto source = Source();
    return !source || !source->KeptWhole();
  }

  const KeptDecodes::Key& Which() const { return key_; }
  const KeptDecodes::Make& Maker() const { return make_; }
  int64_t LastRead() const { return lastRead_.load(); }
  std::shared_ptr<const DecodedEntrySource> Source() const {
    const std::lock_guard hold(lock_);
    return source_;
  }
  // Gives the decode back (nullptr), or takes one.
  void SetSource(std::shared_ptr<const DecodedEntrySource> source) const {
    const std::lock_guard hold(lock_);
    source_ = std::move(source);
  }

 private:
  KeptDecodes& keeper_;
  const KeptDecodes::Key key_;
  const KeptDecodes::Make make_;
  mutable std::mutex lock_;  // source_; never held while the keeper's lock is taken
  mutable std::shared_ptr<const DecodedEntrySource> source_;
  mutable std::atomic<int64_t> lastRead_;
};

namespace {

int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

KeptDecodes::KeptDecodes() : KeptDecodes(SteadyMs, Bounds{}) {}

KeptDecodes::KeptDecodes(Clock clock, Bounds bounds) : clock_(std::move(clock)), bounds_(bounds) {}

KeptDecodes::~KeptDecodes() = default;

KeptDecodes& KeptDecodes::Shared() {
  static KeptDecodes keeper;
  return keeper;
}

uint64_t KeptDecodes::NewOwner() {
  static std::atomic<uint64_t> next = 1;
  return next++;
}

std::shared_ptr<const DecodedEntrySource> KeptDecodes::Take(const Key& key, const Make& make) {
  order_.remove(key);
  order_.push_back(key);
  auto found = decodes_.find(key);
  // An idle decode that found no file on disk keeps only its last bytes:
  // it is made anew where a file may now be kept.
  if (found != decodes_.end() && found->second.use_count() == 1 && !found->second->Spooled() &&
      DecodedEntrySource::KeptFiles() < bounds_.mostFiles) {
    decodes_.erase(found);
    found = decodes_.end();
  }
  if (found != decodes_.end()) {
    Trim(key, DecodedEntrySource::KeptFiles());
    return found->second;
  }
  // Room is made for one more file on disk first, if an idle one gives it.
  Trim(key, DecodedEntrySource::KeptFiles() + 1);
  std::shared_ptr<DecodedEntrySource> made;
  try {
    made = make(DecodedEntrySource::KeptFiles() < bounds_.mostFiles);
  } catch (...) {  // a want of memory, for the caller to refuse its work
    order_.remove(key);
    throw;
  }
  if (!made) {
    order_.remove(key);
    return nullptr;
  }
  return decodes_.emplace(key, std::move(made)).first->second;
}

std::unique_ptr<platform::ByteSource> KeptDecodes::Open(uint64_t owner, int entry, const Make& make) {
  const std::lock_guard hold(lock_);
  const Key key{owner, entry};
  ParkQuiet(key);
  auto source = Take(key, make);
  if (!source) return nullptr;
  auto reader = std::make_unique<KeptReader>(*this, key, make, std::move(source), clock_());
  readers_.push_back(reader.get());
  return reader;
}

std::shared_ptr<const DecodedEntrySource> KeptDecodes::Resume(const KeptReader& reader) {
  const std::lock_guard hold(lock_);
  auto source = Take(reader.Which(), reader.Maker());
  reader.SetSource(source);
  return source;
}

void KeptDecodes::Leave(KeptReader& reader) {
  // Let go of outside the lock: the last share of a decode whose archive
  // was forgotten closes its file.
  std::shared_ptr<const DecodedEntrySource> going = reader.Source();
  reader.SetSource(nullptr);
  {
    const std::lock_guard hold(lock_);
    readers_.erase(std::find(readers_.begin(), readers_.end(), &reader));
  }
  going.reset();
  const std::lock_guard hold(lock_);
  Trim({0, -1}, DecodedEntrySource::KeptFiles());
}

void KeptDecodes::ParkQuiet(const Key& opened) {
  const int64_t now = clock_();
  for (KeptReader* reader : readers_) {
    if (reader->Which() != opened && now - reader->LastRead() >= kQuietMs) reader->SetSource(nullptr);
  }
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
    if (idleSeen > bounds_.idleKept || idleBytes > bounds_.idleBytesKept) {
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
  for (auto at = order_.begin(); at != order_.end() && filesWanted > bounds_.mostFiles;) {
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

size_t KeptDecodes::Idle() {
  const std::lock_guard hold(lock_);
  return static_cast<size_t>(
      std::count_if(decodes_.begin(), decodes_.end(), [](const auto& held) { return held.second.use_count() == 1; }));
}

}  // namespace archive
