#pragma once
// An Ogg file whose pages a reader from its start does not all reach: after
// the stream, a false page capture (version 0, 255 lacing values of 255)
// claims 65,307 bytes, more than are left, and the stream comes again within
// the claim. libogg waits at the capture for bytes that never come, so the
// copy is no part of the file as libvorbisfile and libopusfile read it.
#include <cstdint>
#include <vector>

namespace testing_support {

// `stream` (Ogg pages, less than 64 KB), its last page damaged (a byte of
// it changed, so its checksum fails) where asked, then the capture and the
// stream whole again.
std::vector<uint8_t> WithCopyInsideAClaimPastTheEnd(const std::vector<uint8_t>& stream, bool lastPageDamaged);

}  // namespace testing_support
