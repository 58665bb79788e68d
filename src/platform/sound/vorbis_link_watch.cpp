#include "platform/sound/vorbis_link_watch.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "platform/sound/vorbis_setup_bounds.h"

namespace platform {
namespace {

// The header packets of one Vorbis stream, joined from its first page on.
// Only the page that comes next in the stream's numbering is joined, as the
// reader joins them: a page of the stream read elsewhere in the file (the
// reader looks for a link's end before it reads its headers) is passed by.
struct HeaderRead {
  explicit HeaderRead(const ogg_page& first) : serial(ogg_page_serialno(&first)) {
    ogg_stream_init(&stream, serial);
  }
  ~HeaderRead() { ogg_stream_clear(&stream); }
  HeaderRead(const HeaderRead&) = delete;
  HeaderRead& operator=(const HeaderRead&) = delete;

  int serial;
  ogg_stream_state stream;
  long nextPage = 0;
  int packets = 0;
};

bool StartsVorbisStream(const ogg_page& page) {
  return ogg_page_bos(&page) != 0 && page.body_len >= 7 && std::memcmp(page.body, "\x01vorbis", 7) == 0;
}

}  // namespace

struct VorbisLinkWatch::Pages {
  Pages() { ogg_sync_init(&sync); }
  ~Pages() { ogg_sync_clear(&sync); }
  Pages(const Pages&) = delete;
  Pages& operator=(const Pages&) = delete;

  // Takes the page at `offset` of the file; sets `error` to refuse the file.
  void Take(ogg_page& page, int64_t offset, std::string& error);

  ogg_sync_state sync;
  int64_t pageAt = 0;  // the file's offset of the first byte in `sync` not yet made a page
  std::vector<int64_t> links;  // offsets of the first pages of the Vorbis streams seen
  // At most one a link: a stream's first page read again starts its read again.
  std::vector<std::unique_ptr<HeaderRead>> reads;
};

VorbisLinkWatch::VorbisLinkWatch() : pages_(std::make_unique<Pages>()) {}

VorbisLinkWatch::~VorbisLinkWatch() = default;

void VorbisLinkWatch::Restart() { next_ = -1; }

bool VorbisLinkWatch::Take(int64_t offset, const uint8_t* bytes, size_t size) {
  if (Refused()) return false;
  if (size == 0) return true;
  ogg_sync_state& sync = pages_->sync;
  if (offset != next_) {
    ogg_sync_reset(&sync);
    pages_->pageAt = offset;
  }
  next_ = offset + static_cast<int64_t>(size);
  char* buffer = ogg_sync_buffer(&sync, static_cast<long>(size));
  if (buffer == nullptr) {
    error_ = "the Ogg Vorbis file could not be read: out of memory";
    return false;
  }
  std::memcpy(buffer, bytes, size);
  ogg_sync_wrote(&sync, static_cast<long>(size));
  ogg_page page;
  for (long got; (got = ogg_sync_pageseek(&sync, &page)) != 0;) {
    if (got > 0) pages_->Take(page, pages_->pageAt, error_);
    pages_->pageAt += got > 0 ? got : -got;
    if (Refused()) return false;
  }
  return true;
}

void VorbisLinkWatch::Pages::Take(ogg_page& page, int64_t offset, std::string& error) {
  const int serial = ogg_page_serialno(&page);
  auto read = std::find_if(reads.begin(), reads.end(),
                           [serial](const std::unique_ptr<HeaderRead>& r) { return r->serial == serial; });
  if (StartsVorbisStream(page)) {
    if (std::find(links.begin(), links.end(), offset) == links.end()) {
      if (static_cast<int>(links.size()) == kMostLinks) {
        error = "damaged Ogg Vorbis file: more than " + std::to_string(kMostLinks) + " streams are chained in it";
        return;
      }
      links.push_back(offset);
    }
    if (read != reads.end()) reads.erase(read);
    reads.push_back(std::make_unique<HeaderRead>(page));
    read = reads.end() - 1;
  } else if (read == reads.end() || ogg_page_pageno(&page) != (*read)->nextPage) {
    return;
  }
  HeaderRead& header = **read;
  header.nextPage = ogg_page_pageno(&page) + 1;
  if (ogg_stream_pagein(&header.stream, &page) != 0) {
    reads.erase(read);
    return;
  }
  ogg_packet packet;
  for (int got; header.packets < 3 && (got = ogg_stream_packetout(&header.stream, &packet)) != 0;) {
    if (got < 0 || ++header.packets < 3) continue;
    CheckVorbisSetup(std::span<const uint8_t>(packet.packet, static_cast<size_t>(packet.bytes)), error);
  }
  if (header.packets == 3) reads.erase(read);
}

}  // namespace platform
