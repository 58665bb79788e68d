/*
 * Feeds pages to an assembler until it completes a packet. StartAt builds reader and assembler
 * afresh at the entry's page, then reads up to the packet wanted and holds it in pending_. Next
 * gives that one first, then whatever the assembler has queued.
 */
#include "platform/ogg/ogg_packet_cursor.h"

namespace platform {

ogg_packet AsOggPacket(std::vector<uint8_t>& bytes, int64_t number) {
  ogg_packet p{};
  p.packet = bytes.data();
  p.bytes = static_cast<long>(bytes.size());
  p.b_o_s = number == 0 ? 1 : 0;
  p.packetno = number;
  p.granulepos = -1;
  return p;
}

OggPacketCursor::OggPacketCursor(OggByteSource& source, int serial, int64_t largest)
    : source_(source), serial_(serial), largest_(largest) {}

bool OggPacketCursor::StartAt(const RestartIndex::Entry& entry) {
  reader_ = std::make_unique<OggPageReader>(source_, entry.beginPage);
  packets_ = std::make_unique<OggPacketAssembler>(serial_, largest_);
  pending_.reset();
  auto packet = std::make_unique<OggPacket>();
  while (Next(*packet)) {
    // Packets come in the order they begin, so one from another page or with a higher ordinal
    // shows that the entry's will not come.
    if (packet->beginPage != entry.beginPage || packet->ordinal > entry.ordinal) return false;
    if (packet->ordinal == entry.ordinal) {
      pending_ = std::move(packet);
      return true;
    }
  }
  return false;
}

bool OggPacketCursor::Next(OggPacket& out) {
  if (pending_) {
    out = std::move(*pending_);
    pending_.reset();
    return true;
  }
  if (!reader_) return false;
  while (!packets_->Take(out)) {
    ogg_page page;
    int64_t at = 0;
    if (!reader_->Next(page, at)) return false;
    packets_->AddPage(page, at);
  }
  return true;
}

}  // namespace platform
