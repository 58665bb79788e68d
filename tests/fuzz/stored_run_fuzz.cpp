// Any bytes as an archived file's stored run, decoded as it is read (the
// stream a large packed file plays from) against the whole decoder on the
// same run: where the whole decode gives the contents, reads at any offset,
// forward, back a little and back to the start, give the same bytes; where
// it finds damage, so do the reads. The input is a flags byte (bit 0 LZ, bit
// 1 Huffman), the Huffman extent in KiB, the file's size and the LZ stream's
// size (u32, little-endian), then the run.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/archive/archive_header.h"
#include "data/archive/archive_index.h"
#include "data/archive/byte_order.h"
#include "data/archive/decoded_entry_source.h"
#include "data/archive/stored_contents.h"
#include "platform/files/unnamed_file.h"

namespace {

constexpr size_t kFieldsSize = 10;
// Contents the whole decoder may be asked to hold.
constexpr uint64_t kLargestContents = uint64_t{1} << 24;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kFieldsSize) return 0;
  archive::ArchiveFileEntry entry;
  const bool lz = data[0] & 1;
  const bool huffman = data[0] & 2;
  const uint8_t extent = data[1];
  entry.size = archive::LoadLittleEndian(data + 2, 4);
  const uint64_t lzSize = archive::LoadLittleEndian(data + 6, 4);
  const std::vector<uint8_t> run(data + kFieldsSize, data + size);
  if (entry.size > kLargestContents) return 0;
  entry.lzSize = lz ? lzSize : archive::kNoValue;
  entry.huffmanSize = archive::kNoValue;
  if (huffman) {
    // The block's size, so that the run is the whole stored run.
    const uint64_t input = lz ? lzSize : entry.size;
    const uint64_t edge = uint64_t{extent} * 1024;
    const bool partial = extent != archive::kHuffmanWhole && input > edge * 2;
    const uint64_t middle = partial ? input - edge * 2 : 0;
    if (middle > run.size()) return 0;
    entry.huffmanSize = run.size() - middle;
  }
  const auto layout = archive::LayoutOf(entry, extent);
  if (!layout || layout->storedLength != run.size()) return 0;

  const auto whole = archive::DecodeStoredRun(run, *layout, entry.size);
  const archive::StoredRunReader read = [&run](uint64_t offset, std::span<uint8_t> out) {
    if (offset > run.size() || out.size() > run.size() - offset) return false;
    std::copy_n(run.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
    return true;
  };
  const archive::DecodedEntrySource::Restart restart = [&](bool&) {
    return archive::PullStoredRun(read, *layout, entry.size);
  };
  const archive::DecodedEntrySource source(restart, entry.size, platform::SystemTemporaryFolder());
  if (!source.Start()) {
    if (whole) std::abort();  // the whole decoder read what the pieces refused
    return 0;
  }
  const int64_t length = static_cast<int64_t>(entry.size);
  std::vector<uint8_t> pieces(entry.size);
  // In order, in reads of uneven sizes; then back a little, and to the start.
  bool failed = false;
  int64_t step = 1;
  for (int64_t at = 0; at < length && !failed; at += step, step = step * 3 + 1) {
    const int64_t count = std::min(step, length - at);
    failed = source.ReadAt(at, pieces.data() + at, count) != count;
  }
  if (!failed && length > 0) {
    std::vector<uint8_t> again(static_cast<size_t>(std::min<int64_t>(length, 1000)));
    const int64_t behind = length - static_cast<int64_t>(again.size());
    for (const int64_t at : {behind, int64_t{0}}) {
      if (source.ReadAt(at, again.data(), static_cast<int64_t>(again.size())) != static_cast<int64_t>(again.size()) ||
          std::memcmp(again.data(), pieces.data() + at, again.size()) != 0) {
        std::abort();  // read once, the same bytes read again differ
      }
    }
  }
  if (whole.has_value() == failed) std::abort();  // one decoder refused what the other read
  if (whole && *whole != pieces) std::abort();
  return 0;
}
