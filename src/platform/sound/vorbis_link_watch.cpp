#include "platform/sound/vorbis_link_watch.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/sound/vorbis_setup_bounds.h"

namespace platform {
namespace {

// The identification header's bytes up to its channels.
constexpr size_t kIdentificationBytesKept = 12;

// The header packets of one Vorbis stream, cut from its pages from its first
// on, as the reader's stream joins them. Only the page that comes next in the
// stream's numbering is taken, as the reader takes them: a page of the
// stream read elsewhere in the file (the reader looks for a link's end
// before it reads its headers) is passed by.
struct HeaderRead {
  int64_t link = 0;  // the offset of the stream's first page
  long nextPage = 0;
  int packet = 0;       // the header being read: identification, comments, setup
  bool within = false;  // the last segment taken goes on in the next one
  std::vector<uint8_t> identification;
  std::vector<uint8_t> setup;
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
  void Take(const ogg_page& page, int64_t offset, std::string& error);
  // Takes the segments of `page` into `read`; false when the stream can go
  // no further (a gap, which the reader refuses too). Sets `error` to refuse
  // the file.
  bool TakeSegments(HeaderRead& read, const ogg_page& page, std::string& error);
  // The setup header of `read` is whole.
  void CheckSetup(const HeaderRead& read, std::string& error);

  ogg_sync_state sync;
  int64_t pageAt = 0;  // the file's offset of the first byte in `sync` not yet made a page
  // The links seen, by the offset of their first page: whether their setup
  // has been counted.
  std::unordered_map<int64_t, bool> links;
  int counted = 0;
  int64_t heldBytes = 0;
  // By serial: a stream's first page read again starts its read again.
  std::unordered_map<int, HeaderRead> reads;
};

VorbisLinkWatch::VorbisLinkWatch() : pages_(std::make_unique<Pages>()) {}

VorbisLinkWatch::~VorbisLinkWatch() = default;

void VorbisLinkWatch::Restart() { next_ = -1; }

int VorbisLinkWatch::Links() const { return pages_->counted; }

int64_t VorbisLinkWatch::HeldBytes() const { return pages_->heldBytes; }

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

void VorbisLinkWatch::Pages::Take(const ogg_page& page, int64_t offset, std::string& error) {
  const int serial = ogg_page_serialno(&page);
  auto read = reads.find(serial);
  if (StartsVorbisStream(page)) {
    links.try_emplace(offset, false);
    if (read != reads.end()) reads.erase(read);
    read = reads.try_emplace(serial).first;
    read->second.link = offset;
  } else if (read == reads.end() || ogg_page_pageno(&page) != read->second.nextPage) {
    return;
  }
  read->second.nextPage = ogg_page_pageno(&page) + 1;
  if (!TakeSegments(read->second, page, error) || read->second.packet == 3) reads.erase(read);
}

bool VorbisLinkWatch::Pages::TakeSegments(HeaderRead& read, const ogg_page& page, std::string& error) {
  const int segments = page.header[26];
  const uint8_t* lacing = page.header + 27;
  const uint8_t* body = page.body;
  int segment = 0;
  if (ogg_page_continued(&page) == 0) {
    // A packet cut short: the reader's stream drops it and the reader
    // refuses the headers.
    if (read.within) return false;
  } else if (!read.within) {
    // The end of a packet whose start was not read: passed by, as the
    // reader's stream passes it by.
    for (; segment < segments; ++segment) {
      body += lacing[segment];
      if (lacing[segment] < 255) {
        ++segment;
        break;
      }
    }
  }
  for (; segment < segments && read.packet < 3; ++segment) {
    const uint8_t lace = lacing[segment];
    if (read.packet == 0) {
      const size_t room = kIdentificationBytesKept - std::min(kIdentificationBytesKept, read.identification.size());
      const size_t kept = std::min<size_t>(lace, room);
      read.identification.insert(read.identification.end(), body, body + kept);
    } else if (read.packet == 2) {
      if (read.setup.size() + lace > static_cast<size_t>(kMostSetupBytes)) {
        error = "damaged Ogg Vorbis header: a setup header of more than " + std::to_string(kMostSetupBytes >> 20) +
                " MiB";
        return false;
      }
      read.setup.insert(read.setup.end(), body, body + lace);
    }
    body += lace;
    read.within = lace == 255;
    if (read.within) continue;
    if (read.packet == 2) CheckSetup(read, error);
    ++read.packet;
  }
  return error.empty();
}

void VorbisLinkWatch::Pages::CheckSetup(const HeaderRead& read, std::string& error) {
  VorbisSetupCost cost;
  if (!CheckVorbisSetup(read.setup, VorbisChannels(read.identification), error, &cost)) return;
  bool& countedLink = links[read.link];
  if (countedLink) return;
  countedLink = true;
  ++counted;
  heldBytes += cost.heldBytes;
  if (heldBytes > kMostHeldBytesOfAllLinks) {
    error = "damaged Ogg Vorbis file: the setup headers of its first " + std::to_string(counted) +
            " chained streams would take " + std::to_string(heldBytes >> 20) + " MiB to hold (at most " +
            std::to_string(kMostHeldBytesOfAllLinks >> 20) + " MiB)";
  }
}

}  // namespace platform
