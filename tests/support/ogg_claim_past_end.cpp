/*
 * Builds the bytes in order: the stream, a false page header, the stream again.
 */
#include "ogg_claim_past_end.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace testing_support {

std::vector<uint8_t> WithCopyInsideAClaimPastTheEnd(const std::vector<uint8_t>& stream, bool lastPageDamaged) {
  std::vector<uint8_t> capture(27 + 255, 255);
  const uint8_t start[] = {'O', 'g', 'g', 'S', 0, 0};
  std::copy(std::begin(start), std::end(start), capture.begin());
  // Byte 26, the count of lacing values, keeps its 255.
  std::fill(capture.begin() + 6, capture.begin() + 26, 0x11);
  // 282 header bytes and 255 * 255 = 65,025 of body make 65,307, so a stream of 65,025 bytes or
  // more is refused.
  const size_t claimed = capture.size() + 255 * 255;
  if (stream.empty() || stream.size() + capture.size() >= claimed) throw std::invalid_argument("no room in the claim");
  std::vector<uint8_t> bytes = stream;
  if (lastPageDamaged) bytes.back() ^= 0x5A;
  bytes.insert(bytes.end(), capture.begin(), capture.end());
  bytes.insert(bytes.end(), stream.begin(), stream.end());
  return bytes;
}

}  // namespace testing_support
