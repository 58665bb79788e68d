#include "platform/sound/vorbis_decode_room.h"

#include "platform/system/memory_at_hand.h"

namespace platform {
namespace {

// The longest block a stream may have (its block size 1 is at most 8192
// samples): the library keeps a few such buffers a channel.
constexpr size_t kLongestBlock = 8192;
constexpr size_t kBlockBuffers = 4;
// The allocator's own rounding, and what the first packets' blocks ask.
constexpr size_t kSpare = size_t{1} << 20;

}  // namespace

size_t VorbisDecodeRoom(const VorbisSetupCost& cost, int channels) {
  const size_t tables = static_cast<size_t>(cost.heldBytes + cost.decodeBytes);
  const size_t buffers = static_cast<size_t>(channels) * kLongestBlock * kBlockBuffers * sizeof(float);
  return 2 * (tables + buffers) + kSpare;
}

bool CheckVorbisSetupAndRoom(std::span<const uint8_t> setup, int channels, std::string& error,
                             VorbisSetupCost* declared) {
  VorbisSetupCost cost;
  if (!CheckVorbisSetup(setup, channels, error, &cost)) return false;
  if (declared != nullptr) *declared = cost;
  if (MemoryAtHand(VorbisDecodeRoom(cost, channels))) return true;
  error = std::string(kNoRoomToDecodeVorbis);
  return false;
}

int64_t VorbisSetUpWork(const VorbisSetupCost& cost) {
  // Each byte of the tables costs about 2.2 ns to build; a header of
  // nothing costs about what a small one does.
  constexpr int64_t kSetUpWork = 50'000;
  constexpr int64_t kWorkOfAByte = 3;
  return kSetUpWork + kWorkOfAByte * (cost.decodeBytes + cost.heldBytes);
}

}  // namespace platform
