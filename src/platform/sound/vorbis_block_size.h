#pragma once
// The block size of a Vorbis audio packet, told by the setup `info` from the
// packet's first byte alone: its type and mode fit there (a setup has at
// most 64 modes), so a pass that counts a stream's frames keeps no more of
// each packet. Negative for a packet the decoder refuses.
#include <vorbis/codec.h>

#include "platform/ogg/ogg_packet_assembler.h"

namespace platform {

inline long VorbisBlockSize(vorbis_info& info, const OggPacket& packet) {
  unsigned char first = packet.firstByte;
  ogg_packet p{};
  p.packet = &first;
  p.bytes = packet.length > 0 ? 1 : 0;
  return vorbis_packet_blocksize(&info, &p);
}

}  // namespace platform
