#include "save/save_file_pass.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <utility>

#include "data/data_scramble.h"
#include "runtime/helper_threads.h"
#include "save/save_format.h"

namespace {

// The threads that help with every save file read, started with the first
// read and kept, asleep, for the next. Two helpers: the unscramble costs
// about as much as the read, and more threads add waking for little.
HelperThreads& SaveReadHelpers() {
  static HelperThreads helpers(HelperThreads::ForThisMachine(2));
  return helpers;
}

std::function<void()>& ReadStartHook() {
  static std::function<void()> hook;
  return hook;
}

// An opened file that did not come whole: its bytes are not the file's.
UnscrambledSaveFile NotReadWhole() {
  UnscrambledSaveFile result;
  result.readWhole = false;
  return result;
}

}  // namespace

void SetSaveReadStartHook(std::function<void()> hook) { ReadStartHook() = std::move(hook); }

uint8_t UnscrambleSaveBody(std::vector<uint8_t>& file) {
  if (file.size() < static_cast<size_t>(SAVE_HEADER_SIZE)) return 0;
  const uint8_t seeds[3] = {file[SAVE_SEED_A_OFFSET], file[SAVE_SEED_B_OFFSET], file[SAVE_SEED_C_OFFSET]};
  // One pass unscrambles the body and sums it for the check.
  return ScrambleAndSum(file, SAVE_HEADER_SIZE, static_cast<int64_t>(file.size()), seeds, false);
}

UnscrambledSaveFile ReadAndUnscramble(const platform::FileStream& file) {
  if (ReadStartHook()) ReadStartHook()();
  const int64_t size = file.Size();
  if (size < 0) return NotReadWhole();
  // Nothing is allocated for a file larger than any save: it reads as one
  // cut short, which fails to load as damaged.
  if (size > SAVE_LARGEST_FILE) return UnscrambledSaveFile{};
  UnscrambledSaveFile result;
  std::vector<uint8_t>& bytes = result.bytes;
  try {
    // Room for the whole file at once: the chunks' bytes stay where they
    // are while the vector grows into it.
    bytes.reserve(static_cast<size_t>(size));
  } catch (const std::exception&) {  // out of memory, or longer than a vector may be
    return NotReadWhole();
  }
  const size_t headerSize = std::min(static_cast<size_t>(size), static_cast<size_t>(SAVE_HEADER_SIZE));
  bytes.resize(headerSize);
  if (file.ReadAt(0, bytes.data(), static_cast<int64_t>(headerSize)) != static_cast<int64_t>(headerSize))
    return NotReadWhole();

  std::atomic<bool> failed = false;
  std::atomic<uint32_t> sum = 0;
  if (headerSize == static_cast<size_t>(SAVE_HEADER_SIZE)) {
    const uint8_t seeds[3] = {bytes[SAVE_SEED_A_OFFSET], bytes[SAVE_SEED_B_OFFSET], bytes[SAVE_SEED_C_OFFSET]};
    const ChunkedScramble body(seeds, false, static_cast<size_t>(size) - headerSize);
    uint8_t* const bodyBytes = bytes.data() + headerSize;
    SaveReadHelpers().Share(
        body.ChunkCount(),
        [&](size_t chunk) {
          // Within the room reserved: the vector is not moved.
          bytes.resize(headerSize + ChunkedScramble::ChunkStart(chunk) + body.ChunkLength(chunk));
        },
        [&](size_t chunk) {
          uint8_t* const at = bodyBytes + ChunkedScramble::ChunkStart(chunk);
          const int64_t length = static_cast<int64_t>(body.ChunkLength(chunk));
          if (file.ReadAt(static_cast<int64_t>(headerSize + ChunkedScramble::ChunkStart(chunk)), at, length) != length) {
            failed.store(true, std::memory_order_relaxed);
            return;
          }
          sum.fetch_add(body.ScrambleChunk(chunk, at), std::memory_order_relaxed);
        });
  }
  // A short chunk: the file got shorter. A size changed since it was
  // opened: it got longer (or was cut and refilled) while it was read.
  if (failed.load() || file.SizeNow() != size) return NotReadWhole();
  result.bodySum = static_cast<uint8_t>(sum.load());
  return result;
}
