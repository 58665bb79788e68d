#pragma once
// The packets of one logical Ogg stream, put together from its pages by
// their lacing values. Each packet carries the offset of the page it begins
// on and how many packets began on that page before it, so that a reader
// started afresh at that page finds the same packet again: a player seeks by
// reading the file again from there instead of keeping it.
//
// As with any Ogg reader, a packet cut by a missing page is dropped, and the
// continued start of a page with nothing before it is skipped. A packet
// longer than the assembler's bound is given with its length and first byte
// but without its bytes (`complete` false). The first page an assembler is
// given may continue a packet begun before it: that end of a packet is
// skipped.
#include <ogg/ogg.h>

#include <cstdint>
#include <deque>
#include <vector>

namespace platform {

struct OggPacket {
  std::vector<uint8_t> bytes;  // empty when the assembler keeps none
  int64_t length = 0;
  uint8_t firstByte = 0;      // 0 for an empty packet
  int64_t beginPage = 0;      // offset of the page the packet begins on
  int ordinal = 0;            // packets begun on that page before this one
  bool complete = true;       // false when the bytes were past the bound
  // As a decoder of the codec is told: the page's granule position on the
  // last packet completed on a page (-1 on the others), the end of the
  // stream on the packet that ends its last page, and the packet's number
  // in the stream, a gap counted where a missing page cut packets.
  int64_t granule = -1;
  bool endOfStream = false;
  int64_t sequence = 0;
};

class OggPacketAssembler {
 public:
  // Packets of stream `serial`; with `largest` 0 no bytes are kept, only
  // lengths and first bytes.
  OggPacketAssembler(int serial, int64_t largest) : serial_(serial), largest_(largest) {}

  int Serial() const { return serial_; }
  // How many bytes of a packet are kept from now on (0: none).
  void KeepUpTo(int64_t largest) { largest_ = largest; }
  // Adds a page of the file; pages of other streams are ignored.
  void AddPage(const ogg_page& page, int64_t pageOffset);
  // The oldest packet completed and not taken yet; false when there is none.
  bool Take(OggPacket& out);

 private:
  void Begin(int64_t pageOffset);
  void Append(const unsigned char* data, int length);

  int serial_;
  int64_t largest_;
  bool inPacket_ = false;
  bool havePage_ = false;
  long lastPageNumber_ = 0;
  int64_t lastBeginPage_ = -1;
  int nextOrdinal_ = 0;
  int64_t nextSequence_ = 0;
  OggPacket current_;
  std::deque<OggPacket> done_;
};

}  // namespace platform
