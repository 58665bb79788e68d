// Fuzz target: the check of a Vorbis setup header's codebooks, and the watch
// over the bytes of an Ogg Vorbis file that runs it on every link. Bytes that
// start as an Ogg page are a file, read in pieces whose sizes the bytes
// choose, as a reader reads it; other bytes are a setup header. A header the
// check passes has books within every bound; a refusal says why.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/sound/vorbis_link_watch.h"
#include "platform/sound/vorbis_setup_bounds.h"

namespace {

void CheckHeader(std::span<const uint8_t> packet) {
  using Bounds = platform::VorbisSetupBounds;
  std::string error;
  platform::VorbisBooks books;
  if (!platform::CheckVorbisSetup(packet, error, &books)) {
    if (error.empty()) std::abort();
    return;
  }
  if (books.count < 1 || books.count > Bounds::kMostBooks || books.largestBook > Bounds::kMostEntriesInABook ||
      books.entries > Bounds::kMostEntriesInAllBooks || books.lookupValues > Bounds::kMostLookupValues ||
      books.storedValues > Bounds::kMostStoredValues)
    std::abort();
}

void WatchFile(std::span<const uint8_t> file) {
  platform::VorbisLinkWatch watch;
  size_t at = 0;
  // Pieces of 1 to 4096 bytes; after the fourth the file is read again
  // from the start, as a reader seeks back to a link's first page.
  for (int piece = 0; at < file.size(); ++piece) {
    const size_t size = std::min<size_t>(file.size() - at, 1 + (file[at] * 16 + piece * 7) % 4096);
    if (!watch.Take(static_cast<int64_t>(at), file.data() + at, size)) {
      if (watch.Error().empty() || !watch.Refused()) std::abort();
      return;
    }
    at += size;
    if (piece == 3) {
      watch.Restart();
      if (!watch.Take(0, file.data(), std::min<size_t>(file.size(), 512))) return;
      at = std::min<size_t>(file.size(), 512);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  if (size >= 4 && bytes[0] == 'O' && bytes[1] == 'g' && bytes[2] == 'g' && bytes[3] == 'S') {
    WatchFile(bytes);
  } else {
    CheckHeader(bytes);
  }
  return 0;
}
