#pragma once
// Ogg Vorbis and Opus files paged anew from another file's packets, in the
// shapes real encoders write that a test's encoder does not: audio packets on
// the page the headers end on (its granule position 0, or counting them), a
// stream cut from a longer one (its first granule position past what its
// packets give), a start trimmed by the granule positions, a stream that
// begins on a short or a long block, and another stream multiplexed into the
// link. The packets are the encoder's, untouched; libogg writes the pages and
// their checksums.
#include <ogg/ogg.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace testing_support {

struct OggRepaging {
  // Audio packets put on the page the headers end on (Vorbis only: an Opus
  // stream's headers end their pages).
  int audioOnHeaderPage = 0;
  // That page's granule position counts its audio packets; else it is 0.
  bool headerPageCounts = false;
  // Audio packets left out at the start, their frames still counted by the
  // granule positions (a stream cut from a longer one).
  int dropFirstAudio = 0;
  // Drops audio packets at the start until the first one is a long block
  // (true) or a short one (false); -1 leaves them.
  int firstBlockLong = -1;
  // Added to every granule position after the headers: a stream cut from a
  // longer one when positive, a start trimmed when negative.
  int64_t granuleShift = 0;
  // The last page's granule position, as a damaged file may say it; -1
  // keeps the encoder's.
  int64_t lastGranule = -1;
  int packetsPerPage = 10;
  // The comment and setup headers again, on a page of their own with
  // granule position 0 before the audio (Vorbis only).
  bool headersAgainBeforeAudio = false;
  // Another stream (not of the codec) in the link: its first page before
  // the codec's, or after it.
  enum class Other { None, Before, After };
  Other other = Other::None;
};

// Starts `sync` holding the whole of `bytes`, for libogg to find its pages in
// (ogg_sync_clear lets it go).
void StartOggSync(ogg_sync_state& sync, const std::vector<uint8_t>& bytes);

// Gives each whole page of `bytes` in turn, as libogg finds them.
void ForEachOggPage(const std::vector<uint8_t>& bytes, const std::function<void(ogg_page&)>& take);

// The pages of `bytes` with each put under stream `serial`, their checksums set again.
std::vector<uint8_t> WithSerial(const std::vector<uint8_t>& bytes, int serial);

// The streams of `bytes` (links one after another) each paged anew as
// `paging` says; empty when `bytes` holds no Vorbis or Opus stream or the
// shape cannot be made of it.
std::vector<uint8_t> Repage(const std::vector<uint8_t>& bytes, const OggRepaging& paging);

}  // namespace testing_support
