#pragma once
// The bytes of a compressed archived file too large to hold, decoded as they
// are read: reads go forward through the decode, which costs what has been
// read of the file and a few MiB, whatever its size. A read a little behind
// the last one comes from the bytes kept of it; one further back decodes
// again from the start (a sound that loops goes back once a loop). Reads
// from several threads take turns. A long decode asks the program's stop
// between pieces; a stop, like damage, fails the read.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "data/archive/stored_contents.h"
#include "platform/files/file_stream.h"

namespace archive {

class DecodedEntrySource : public platform::ByteSource {
 public:
  // `restart` gives the contents' pull from their start (nullopt when the
  // run is damaged); `size` is the file's size.
  using Restart = std::function<std::optional<ContentsPull>()>;
  DecodedEntrySource(Restart restart, uint64_t size);

  int64_t ReadAt(int64_t offset, void* buffer, int64_t bytes) const override;

  // Bytes kept of what was read last, so that a step back within them
  // decodes nothing again.
  static constexpr size_t kKeptBehind = size_t{256} << 10;

 private:
  // Pulls the next bytes into `out`, keeping the last of them; false on
  // damage, at a stop, or at the end.
  bool PullInto(std::span<uint8_t> out) const;
  bool SkipTo(uint64_t offset) const;

  Restart restart_;
  uint64_t size_;
  mutable std::mutex lock_;
  mutable std::optional<ContentsPull> pull_;
  mutable uint64_t position_ = 0;      // bytes pulled since the start
  mutable std::vector<uint8_t> kept_;  // the last bytes pulled, up to position_
};

}  // namespace archive
