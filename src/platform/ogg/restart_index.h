#pragma once
// Where decoding can start again in an Ogg stream, by position: for a
// movie's picture its first frame and its key frames, for its sound track
// its audio packets. Each entry names a packet by where its page begins in
// the file. A stream with very many offers keeps every second entry, as
// often as it takes to stay within kMostEntries: decoding then starts
// further back, never wrong.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class RestartIndex {
 public:
  static constexpr size_t kMostEntries = size_t{1} << 16;

  struct Entry {
    int64_t frame = 0;      // the frame (of pictures, or of sound) decoding stands at once the packet is fed
    int64_t beginPage = 0;  // offset of the page the packet begins on
    int ordinal = 0;        // packets begun on that page before it
  };

  // Frames come in increasing order; the first one offered is always kept.
  void Add(const Entry& entry);
  // The last entry at or before `frame`; nullptr when there is none.
  const Entry* AtOrBefore(int64_t frame) const;
  size_t size() const { return entries_.size(); }

 private:
  std::vector<Entry> entries_;
  int64_t offered_ = 0;  // entries offered after the first
  int64_t stride_ = 1;   // one offered entry in this many is kept
};

}  // namespace platform
