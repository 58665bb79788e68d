/*
 * Joins the segments of one stream's pages into packets. AddPage walks a page's lacing values,
 * opening a packet through Begin and growing it through Append, and queues it in done_ once it
 * ends. A packet still open stays in current_ for the next call, so pages must come in file order.
 */
#include "platform/ogg/ogg_packet_assembler.h"

namespace platform {

void OggPacketAssembler::Begin(int64_t pageOffset) {
  // Ordinals restart only when the page changes: three packets begun on one page get 0, 1 and 2.
  if (pageOffset != lastBeginPage_) {
    lastBeginPage_ = pageOffset;
    nextOrdinal_ = 0;
  }
  current_ = OggPacket{};
  current_.beginPage = pageOffset;
  current_.ordinal = nextOrdinal_++;
  inPacket_ = true;
}

void OggPacketAssembler::Append(const unsigned char* data, int length) {
  if (length > 0 && current_.length == 0) current_.firstByte = data[0];
  current_.length += length;
  if (largest_ == 0 || !current_.complete) return;  // lengths only, or already past the bound
  // Once past the bound, later pieces only add to the length.
  if (current_.length > largest_) {
    current_.complete = false;
    current_.bytes = {};
    return;
  }
  current_.bytes.insert(current_.bytes.end(), data, data + length);
}

void OggPacketAssembler::AddPage(const ogg_page& page, int64_t pageOffset) {
  if (ogg_page_serialno(&page) != serial_) return;
  const long number = ogg_page_pageno(&page);
  // A page missing before this one cuts the packet it held.
  if (havePage_ && number != lastPageNumber_ + 1) {
    inPacket_ = false;
    // The gap takes one number, however many pages are missing.
    ++nextSequence_;
  }
  havePage_ = true;
  lastPageNumber_ = number;
  const bool continued = ogg_page_continued(&page) != 0;
  if (!continued) inPacket_ = false;  // a packet left open before is cut
  const int segments = page.header[26];
  const unsigned char* lacing = page.header + 27;
  const unsigned char* body = page.body;
  int segment = 0;
  const size_t doneBefore = done_.size();
  if (continued && !inPacket_) {
    // The end of a packet whose start is not here: skipped.
    while (segment < segments) {
      const int length = lacing[segment++];
      body += length;
      if (length < 255) break;
    }
  }
  for (; segment < segments; ++segment) {
    const int length = lacing[segment];
    if (!inPacket_) Begin(pageOffset);
    Append(body, length);
    body += length;
    // A value of 255 means more follows, so a packet of 510 bytes is laced 255, 255, 0.
    if (length < 255) {
      current_.sequence = nextSequence_++;
      done_.push_back(std::move(current_));
      current_ = OggPacket{};
      inPacket_ = false;
    }
  }
  if (done_.size() > doneBefore) {
    done_.back().granule = ogg_page_granulepos(&page);
    // After a last value of 255 a packet is still open, so the one completed before it does not
    // end the stream.
    if (ogg_page_eos(&page) && segments > 0 && lacing[segments - 1] < 255) done_.back().endOfStream = true;
  }
}

bool OggPacketAssembler::Take(OggPacket& out) {
  if (done_.empty()) return false;
  out = std::move(done_.front());
  done_.pop_front();
  return true;
}

}  // namespace platform
