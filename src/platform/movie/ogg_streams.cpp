/*
 * Parts an Ogg file held in memory by stream. The first Vorbis stream's pages are copied whole,
 * headers included, so they still form an Ogg stream; each other stream's pages go through a
 * libogg state of its own and come out as packets under its serial number. Damaged stretches are
 * skipped, and the split fails only when no page is found.
 */
#include "platform/movie/ogg_streams.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

// A Vorbis stream's first page holds its identification header alone.
bool StartsVorbisStream(const ogg_page& page) {
  return ogg_page_bos(&page) && page.body_len >= 7 && std::memcmp(page.body, "\x01vorbis", 7) == 0;
}

void AppendPage(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

bool SplitOggStreams(std::span<const uint8_t> bytes, OggStreams& out, std::string& error) {
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  std::map<int, ogg_stream_state> streams;
  bool hasVorbis = false;
  int vorbisSerial = 0;
  bool anyPage = false;
  bool damaged = false;
  size_t offset = 0;
  while (true) {
    ogg_page page;
    const int got = ogg_sync_pageout(&sync, &page);
    if (got < 0) {
      damaged = true;  // skipped bytes that were not a page
      continue;
    }
    // Zero asks for more data: 150000 bytes go in as 65536, 65536 and 18928.
    if (got == 0) {
      if (offset >= bytes.size()) break;
      const size_t chunk = std::min<size_t>(bytes.size() - offset, 65536);
      char* buffer = ogg_sync_buffer(&sync, static_cast<long>(chunk));
      std::memcpy(buffer, bytes.data() + offset, chunk);
      ogg_sync_wrote(&sync, static_cast<long>(chunk));
      offset += chunk;
      continue;
    }
    anyPage = true;
    const int serial = ogg_page_serialno(&page);
    // Only a serial not yet seen can become the Vorbis stream, and only once: a second Vorbis
    // stream is split into packets like the rest.
    if (!hasVorbis && !streams.count(serial) && StartsVorbisStream(page)) {
      hasVorbis = true;
      vorbisSerial = serial;
    }
    if (hasVorbis && serial == vorbisSerial) {
      AppendPage(out.vorbisFile, page);
      continue;
    }
    auto it = streams.find(serial);
    if (it == streams.end()) {
      it = streams.emplace(serial, ogg_stream_state{}).first;
      ogg_stream_init(&it->second, serial);
      out.order.push_back(serial);
    }
    ogg_stream_pagein(&it->second, &page);
    ogg_packet packet;
    int result;
    // A page may finish several packets or none; an unfinished one waits in the stream's state for
    // its next page.
    while ((result = ogg_stream_packetout(&it->second, &packet)) != 0) {
      if (result < 0) continue;  // a gap in the stream: lost data
      // Copied because the packet points into memory libogg reuses.
      out.packets[serial].emplace_back(packet.packet, packet.packet + packet.bytes);
    }
  }
  for (auto& [serial, state] : streams) ogg_stream_clear(&state);
  ogg_sync_clear(&sync);
  if (!anyPage) {
    error = damaged ? "damaged movie: no Ogg pages could be read" : "damaged movie: the file is empty";
    return false;
  }
  return true;
}

}  // namespace platform
