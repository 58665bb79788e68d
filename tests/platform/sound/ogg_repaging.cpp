/*
 * Takes an Ogg file apart into the packets of its streams and lays the same packets out on new
 * pages. Repage gathers them with ReadStreams, then hands each stream to RepageStream, which gets
 * running sample counts from Positions, turns them into granule positions and appends its pages to
 * one shared output. Packets queue in a libogg stream state, so the order of the calls and the
 * places where Flush is called decide what shares a page. One stream that cannot take the asked
 * shape empties the whole result.
 */
#include "ogg_repaging.h"

#include <ogg/ogg.h>
#include <opus/opus.h>
#include <vorbis/codec.h>

#include <cstring>
#include <memory>

namespace testing_support {
namespace {

struct Stream {
  int serial = 0;
  bool opus = false;
  std::vector<std::vector<uint8_t>> packets;  // headers first
  int64_t endGranule = -1;                    // of its last page
};

std::vector<Stream> ReadStreams(const std::vector<uint8_t>& bytes) {
  std::vector<Stream> streams;
  ogg_stream_state state;
  bool open = false;
  ForEachOggPage(bytes, [&](ogg_page& page) {
    if (ogg_page_bos(&page)) {
      // Frees the storage of the stream before, which the init below would otherwise leak.
      if (open) ogg_stream_clear(&state);
      ogg_stream_init(&state, ogg_page_serialno(&page));
      open = true;
      Stream s;
      s.serial = ogg_page_serialno(&page);
      s.opus = page.body_len >= 8 && std::memcmp(page.body, "OpusHead", 8) == 0;
      streams.push_back(s);
    }
    // Pages before the first beginning page, or of a serial other than the newest stream's, are
    // passed over.
    if (!open || ogg_page_serialno(&page) != streams.back().serial) return;
    ogg_stream_pagein(&state, &page);
    ogg_packet packet;
    while (ogg_stream_packetout(&state, &packet) == 1)
      streams.back().packets.emplace_back(packet.packet, packet.packet + packet.bytes);
    // A page on which no packet ends has position -1, and must not replace the last real one.
    if (ogg_page_granulepos(&page) >= 0) streams.back().endGranule = ogg_page_granulepos(&page);
  });
  if (open) ogg_stream_clear(&state);
  return streams;
}

// The packet borrows `bytes`, which must live until ogg_stream_packetin has copied them. Number 0
// marks the beginning of the stream; callers set e_o_s themselves.
ogg_packet AsPacket(std::vector<uint8_t>& bytes, int64_t number, int64_t granule) {
  ogg_packet p{};
  p.packet = bytes.data();
  p.bytes = static_cast<long>(bytes.size());
  p.b_o_s = number == 0;
  p.packetno = number;
  p.granulepos = granule;
  return p;
}

// The granule position each audio packet ends at, counted from the first
// one; its block size (Vorbis) in `blocks`. False when the headers are not read.
bool Positions(Stream& s, std::vector<int64_t>& ends, std::vector<long>& blocks) {
  const size_t headers = s.opus ? 2 : 3;
  if (s.packets.size() <= headers) return false;
  ends.clear();
  blocks.clear();
  int64_t at = 0;
  if (s.opus) {
    for (size_t i = headers; i < s.packets.size(); ++i) {
      const int n =
          opus_packet_get_nb_samples(s.packets[i].data(), static_cast<opus_int32>(s.packets[i].size()), 48000);
      // A packet libopus cannot count adds nothing, but still gets an entry, so that `ends` and
      // `blocks` stay indexed by audio packet.
      at += n > 0 ? n : 0;
      ends.push_back(at);
      blocks.push_back(0);
    }
    return true;
  }
  vorbis_info info;
  vorbis_comment comment;
  vorbis_info_init(&info);
  vorbis_comment_init(&comment);
  bool read = true;
  for (size_t i = 0; i < headers && read; ++i) {
    // The number matters: libvorbis takes the identification header only from a packet marked as
    // the stream's first.
    ogg_packet p = AsPacket(s.packets[i], static_cast<int64_t>(i), 0);
    read = vorbis_synthesis_headerin(&info, &comment, &p) == 0;
  }
  long previous = -1;
  for (size_t i = headers; read && i < s.packets.size(); ++i) {
    ogg_packet p = AsPacket(s.packets[i], static_cast<int64_t>(i), -1);
    const long block = vorbis_packet_blocksize(&info, &p);
    // A Vorbis packet completes a quarter of the previous block plus a quarter of its own, and the
    // first completes none: blocks of 256, 2048 and 2048 end at 0, 576 and 1600.
    if (previous > 0 && block > 0) at += (previous + block) / 4;
    if (block > 0) previous = block;
    ends.push_back(at);
    blocks.push_back(block);
  }
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return read;
}

void Flush(ogg_stream_state& state, std::vector<uint8_t>& out) {
  ogg_page page;
  // What is queued may need more than one page; each is copied out before the next call reuses its
  // memory.
  while (ogg_stream_flush(&state, &page) != 0) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  }
}

// A stream of no codec's: a first page, one page of data, a last page.
void OtherStreamPage(int serial, int which, std::vector<uint8_t>& out) {
  ogg_stream_state state;
  ogg_stream_init(&state, serial);
  std::vector<uint8_t> bytes = {'o', 't', 'h', 'e', 'r', 0, 1, 2, 3, 4, 5, 6, 7};
  bytes.push_back(static_cast<uint8_t>(which));
  ogg_packet p = AsPacket(bytes, which, which == 0 ? 0 : which);
  p.e_o_s = which == 2;
  // The page sequence numbers follow the packets: one page each.
  state.pageno = which;
  state.packetno = which;
  // The state is new at each call, so libogg must be told that the beginning page has gone out, or
  // it would mark this one as a beginning too.
  if (which > 0) state.b_o_s = 1;
  ogg_stream_packetin(&state, &p);
  Flush(state, out);
  ogg_stream_clear(&state);
}

bool RepageStream(Stream& s, const OggRepaging& paging, std::vector<uint8_t>& out) {
  std::vector<int64_t> ends;
  std::vector<long> blocks;
  if (!Positions(s, ends, blocks)) return false;
  const size_t headers = s.opus ? 2 : 3;
  size_t first = static_cast<size_t>(paging.dropFirstAudio);
  if (paging.firstBlockLong >= 0) {
    long shortest = blocks.empty() ? 0 : blocks[0];
    // Long means longer than the shortest block of the stream. With blocks 2048, 2048, 256, asking
    // for a short start gives `first` = 2; with blocks all of one size, asking for a long start
    // runs to the end and fails below.
    for (long b : blocks) shortest = std::min(shortest, b);
    while (first < blocks.size() && (blocks[first] > shortest) != (paging.firstBlockLong == 1)) ++first;
  }
  if (first >= ends.size()) return false;
  // The XOR with a nonzero value gives a serial that differs from the codec stream's and is the
  // same for all three pages.
  const int otherSerial = s.serial ^ 0x5a5a;
  if (paging.other == OggRepaging::Other::Before) OtherStreamPage(otherSerial, 0, out);
  ogg_stream_state state;
  ogg_stream_init(&state, s.serial);
  int64_t number = 0;
  ogg_packet id = AsPacket(s.packets[0], number++, 0);
  ogg_stream_packetin(&state, &id);
  // The first header gets a page of its own, and the other stream's beginning page must come
  // before any further page of this one.
  Flush(state, out);
  if (paging.other == OggRepaging::Other::After) OtherStreamPage(otherSerial, 0, out);
  for (size_t i = 1; i < headers; ++i) {
    ogg_packet p = AsPacket(s.packets[i], number++, 0);
    ogg_stream_packetin(&state, &p);
  }
  const size_t audio = ends.size();
  size_t next = first;
  const int onHeaderPage = s.opus ? 0 : paging.audioOnHeaderPage;
  // A given `lastGranule` is taken as it is, without the shift. Otherwise the encoder's own end is
  // used and not the packet count, which keeps any trimming of the last packet.
  const int64_t endGranule = paging.lastGranule >= 0 ? paging.lastGranule : s.endGranule + paging.granuleShift;
  for (int i = 0; i < onHeaderPage && next < audio; ++i, ++next) {
    // The stream may end on the page: all its audio is there.
    const bool endOfStream = next + 1 == audio;
    const bool last = i + 1 == onHeaderPage || endOfStream;
    // A page carries the position of the last packet ending on it, so the earlier ones get -1.
    // With ends 0, 576, 1600, three packets and no shift, the last gets 1600 when the page counts
    // them, else 0.
    int64_t granule = !last ? -1 : paging.headerPageCounts ? ends[next] + paging.granuleShift : 0;
    if (endOfStream) granule = endGranule;
    ogg_packet p = AsPacket(s.packets[headers + next], number++, granule);
    p.e_o_s = endOfStream;
    ogg_stream_packetin(&state, &p);
  }
  Flush(state, out);
  if (paging.headersAgainBeforeAudio && !s.opus) {
    for (size_t i = 1; i < headers; ++i) {
      // The numbers run on from the packets already written; only the last header carries the
      // page's position of 0.
      ogg_packet p = AsPacket(s.packets[i], number++, i + 1 == headers ? 0 : -1);
      ogg_stream_packetin(&state, &p);
    }
    Flush(state, out);
  }
  if (paging.other != OggRepaging::Other::None) OtherStreamPage(otherSerial, 1, out);
  // Nothing is left here if the header page took all the audio. `packetsPerPage` must be at least
  // 1, as `next` advances only in the inner loop.
  while (next < audio) {
    for (int i = 0; i < paging.packetsPerPage && next < audio; ++i, ++next) {
      const bool endOfStream = next + 1 == audio;
      int64_t granule = ends[next] + paging.granuleShift;
      if (endOfStream) granule = endGranule;
      ogg_packet p = AsPacket(s.packets[headers + next], number++, granule);
      p.e_o_s = endOfStream;
      ogg_stream_packetin(&state, &p);
    }
    Flush(state, out);
  }
  ogg_stream_clear(&state);
  if (paging.other != OggRepaging::Other::None) OtherStreamPage(otherSerial, 2, out);
  return true;
}

}  // namespace

void StartOggSync(ogg_sync_state& sync, const std::vector<uint8_t>& bytes) {
  ogg_sync_init(&sync);
  char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
  // libogg owns the buffer, so `bytes` need not outlive this call.
  std::memcpy(buffer, bytes.data(), bytes.size());
  ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
}

// The page points into the sync state's buffer: `take` may change it in place, but must copy what
// it keeps.
void ForEachOggPage(const std::vector<uint8_t>& bytes, const std::function<void(ogg_page&)>& take) {
  ogg_sync_state sync;
  StartOggSync(sync, bytes);
  ogg_page page;
  while (ogg_sync_pageout(&sync, &page) == 1) take(page);
  ogg_sync_clear(&sync);
}

std::vector<uint8_t> WithSerial(const std::vector<uint8_t>& bytes, int serial) {
  std::vector<uint8_t> out;
  ForEachOggPage(bytes, [&](ogg_page& page) {
    // The serial lies at bytes 14 to 17 of the page header, lowest byte first: 0x0102 is written
    // as 02 01 00 00. The checksum covers these bytes, so it is set afterwards.
    for (int b = 0; b < 4; ++b) page.header[14 + b] = static_cast<unsigned char>(static_cast<uint32_t>(serial) >> (8 * b));
    ogg_page_checksum_set(&page);
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  });
  return out;
}

std::vector<uint8_t> Repage(const std::vector<uint8_t>& bytes, const OggRepaging& paging) {
  std::vector<Stream> streams = ReadStreams(bytes);
  std::vector<uint8_t> out;
  if (streams.empty()) return {};
  for (Stream& s : streams) {
    // Pages of earlier streams may already be in `out`; they are dropped too, so a caller never
    // gets part of a file.
    if (!RepageStream(s, paging, out)) return {};
  }
  return out;
}

}  // namespace testing_support
