#pragma once
// Ogg Opus files that cost far more to decode than their size, for the
// sound benchmarks: links of many streams joined one after another.
#include <ogg/ogg.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "opus_file_writer.h"

namespace bench_opus {

// `link` `links` times, each under a serial of its own (libogg sets the
// pages' checksums again).
inline std::vector<uint8_t> Chained(const std::vector<uint8_t>& link, int links) {
  std::vector<uint8_t> out;
  out.reserve(link.size() * static_cast<size_t>(links));
  for (int i = 0; i < links; ++i) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(link.size()));
    std::memcpy(buffer, link.data(), link.size());
    ogg_sync_wrote(&sync, static_cast<long>(link.size()));
    ogg_page page;
    while (ogg_sync_pageout(&sync, &page) == 1) {
      for (int b = 0; b < 4; ++b) page.header[14 + b] = static_cast<unsigned char>((100 + i) >> (8 * b));
      ogg_page_checksum_set(&page);
      out.insert(out.end(), page.header, page.header + page.header_len);
      out.insert(out.end(), page.body, page.body + page.body_len);
    }
    ogg_sync_clear(&sync);
  }
  return out;
}

// One link of 8 channels drawn from 255 streams, of one 20 ms packet.
inline const std::vector<uint8_t>& ManyStreamsLink() {
  static const std::vector<uint8_t> link = [] {
    testing_support::OpusPlan plan = testing_support::EightChannelsOf(255);
    plan.packets = 1;
    return testing_support::MakeOpusFile(plan);
  }();
  return link;
}

}  // namespace bench_opus
