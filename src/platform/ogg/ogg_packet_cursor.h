#pragma once
// The packets of one stream of an Ogg file, read on from a packet named
// by a restart index entry: a page reader and an assembler put together, so
// that a decoder can jump to any restart point and read on from there.
#include <memory>
#include <vector>

#include <ogg/ogg.h>

#include "platform/ogg/ogg_byte_source.h"
#include "platform/ogg/ogg_packet_assembler.h"
#include "platform/ogg/ogg_page_reader.h"
#include "platform/ogg/restart_index.h"

namespace platform {

// The packet of `bytes` as libogg's decoders take it: number `number` of its
// stream (the first begins the stream), placed by the decoder's own count.
ogg_packet AsOggPacket(std::vector<uint8_t>& bytes, int64_t number);

class OggPacketCursor {
 public:
  // Packets of stream `serial` of `source` (which must outlive the cursor),
  // each kept whole up to `largest` bytes.
  OggPacketCursor(OggByteSource& source, int serial, int64_t largest);

  // Reads again from the packet `entry` names: the next packet given is
  // that one. False when it is not where the entry says.
  bool StartAt(const RestartIndex::Entry& entry);
  // The next packet of the stream; false at the end of the source, or
  // before any StartAt.
  bool Next(OggPacket& out);

 private:
  OggByteSource& source_;
  int serial_;
  int64_t largest_;
  std::unique_ptr<OggPageReader> reader_;
  std::unique_ptr<OggPacketAssembler> packets_;
  std::unique_ptr<OggPacket> pending_;  // the packet StartAt found, not given yet
};

}  // namespace platform
