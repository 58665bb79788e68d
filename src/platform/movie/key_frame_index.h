#pragma once
// Where decoding can start for any frame of a movie: its first frame and its
// key frames, each with where its packet begins in the file. A movie with
// very many key frames keeps every second one, as often as it takes to stay
// within kMostEntries: decoding then starts further back, never wrong.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class KeyFrameIndex {
 public:
  static constexpr size_t kMostEntries = size_t{1} << 16;

  struct Entry {
    int64_t frame = 0;
    int64_t beginPage = 0;  // offset of the page the frame's packet begins on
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
