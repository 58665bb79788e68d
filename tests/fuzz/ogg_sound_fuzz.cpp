// Fuzz target: a whole Ogg file as a sound. The bytes are opened as a sound
// file (Ogg Vorbis or Opus by their first page), played a while, sought
// near their end and to their loop's start; a refusal must say why. Opened
// as a packed file decoded as it is read is (its end not looked at), a file
// that opens must open too, and where every stream is well formed, play the
// same frames. Small
// inputs are also read page by page by the project's page reader and by
// libogg's, which must find the same pages (libogg takes pages of any
// version and flags, the reader only those of version 0 and the format's
// flags: inputs where libogg found another are not compared).
#include <ogg/ogg.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "decoded_as_read_bytes.h"
#include "platform/files/file_stream.h"
#include "platform/ogg/ogg_page_reader.h"
#include "platform/sound/decoder.h"

namespace {

class Bytes final : public platform::OggByteSource {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(static_cast<int64_t>(size)) {}
  int64_t ReadAt(int64_t offset, void* buffer, int64_t bytes) override {
    bytes = std::clamp<int64_t>(size_ - offset, 0, bytes);
    if (bytes > 0) std::memcpy(buffer, data_ + offset, static_cast<size_t>(bytes));
    return bytes;
  }

 private:
  const uint8_t* data_;
  int64_t size_;
};

using Pages = std::vector<std::pair<int64_t, std::vector<uint8_t>>>;

Pages ReaderPages(const uint8_t* data, size_t size) {
  Bytes bytes(data, size);
  platform::OggPageReader reader(bytes, 0);
  Pages pages;
  ogg_page page;
  int64_t at = 0;
  while (reader.Next(page, at)) {
    std::vector<uint8_t> whole(page.header, page.header + page.header_len);
    whole.insert(whole.end(), page.body, page.body + page.body_len);
    pages.emplace_back(at, std::move(whole));
  }
  return pages;
}

// Every stream's pages are as the format has them: the first says it is,
// and only it; their numbers count up by one and their granule positions
// never go back; the last says it is the last. A link's end is then known
// from its last page, not from what follows it.
bool EveryStreamIsWellFormed(const Pages& pages) {
  struct Stream {
    uint32_t next = 0;
    int64_t granule = 0;
    bool ended = false;
  };
  std::map<uint32_t, Stream> streams;
  for (const auto& page : pages) {
    const uint8_t* header = page.second.data();
    uint32_t serial = 0, sequence = 0;
    int64_t granule = 0;
    std::memcpy(&granule, header + 6, sizeof granule);
    std::memcpy(&serial, header + 14, sizeof serial);
    std::memcpy(&sequence, header + 18, sizeof sequence);
    const bool first = (header[5] & 2) != 0;
    const auto found = streams.find(serial);
    if (first != (found == streams.end() || found->second.ended)) return false;
    Stream& stream = streams[serial];
    if (first) stream = Stream{};
    if (sequence != stream.next || (granule != -1 && granule < stream.granule)) return false;
    stream.next = sequence + 1;
    if (granule != -1) stream.granule = granule;
    stream.ended = (header[5] & 4) != 0;
  }
  return std::all_of(streams.begin(), streams.end(), [](const auto& stream) { return stream.second.ended; });
}

// libogg's pages, as it reads a file from its start (a capture claiming
// bytes past the end is waited on, and ends the pages); false when one of
// them is of a version other than 0 or has flags the format does not have.
bool LibraryPages(const uint8_t* data, size_t size, Pages& pages) {
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  char* buffer = ogg_sync_buffer(&sync, static_cast<long>(size));
  if (size > 0) std::memcpy(buffer, data, size);
  ogg_sync_wrote(&sync, static_cast<long>(size));
  int64_t at = 0;
  bool asTheFormatSays = true;
  for (;;) {
    ogg_page page;
    const long taken = ogg_sync_pageseek(&sync, &page);
    if (taken == 0) break;
    if (taken < 0) {
      at -= taken;
      continue;
    }
    if (page.header[4] != 0 || page.header[5] > 7) asTheFormatSays = false;
    std::vector<uint8_t> whole(page.header, page.header + page.header_len);
    whole.insert(whole.end(), page.body, page.body + page.body_len);
    pages.emplace_back(at, std::move(whole));
    at += taken;
  }
  ogg_sync_clear(&sync);
  return asTheFormatSays;
}

std::vector<float> FirstFrames(platform::Decoder& decoder) {
  std::vector<float> frames;
  std::vector<float> stereo(2 * 4096);
  for (int i = 0; i < 16; ++i) {
    const int got = decoder.Read(stereo.data(), 4096);
    if (got <= 0) break;
    frames.insert(frames.end(), stereo.begin(), stereo.begin() + 2 * got);
  }
  return frames;
}

// The same frames, bit for bit: a hostile setup can decode to NaN, which
// equals no value, itself neither.
bool SameFrames(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

void Play(platform::Decoder& decoder) {
  std::vector<float> stereo(2 * 4096);
  for (int i = 0; i < 16; ++i)
    if (decoder.Read(stereo.data(), 4096) <= 0) break;
  const platform::DecoderInfo& info = decoder.Info();
  if (decoder.Seek(std::max<int64_t>(0, info.frames - 3000))) (void)decoder.Read(stereo.data(), 4096);
  if (decoder.Seek(info.tags.start)) (void)decoder.Read(stereo.data(), 4096);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size <= 64 * 1024) {
    Pages expected;
    if (LibraryPages(data, size, expected) && ReaderPages(data, size) != expected) std::abort();
  }
  std::string error;
  std::unique_ptr<platform::Decoder> decoder =
      platform::OpenDecoder(platform::FileStream::FromMemory(std::vector<uint8_t>(data, data + size)), error);
  if (!decoder) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (decoder->Info().rate <= 0 || decoder->Info().frames <= 0 || decoder->Info().channels <= 0) std::abort();
  auto packed = std::make_unique<fuzzing::DecodedAsReadBytes>(data, size);
  std::unique_ptr<platform::Decoder> asPlayed = platform::OpenDecoder(
      platform::FileStream::FromSource(std::move(packed), static_cast<int64_t>(size)), error,
      platform::SoundLength::AsPlayed);
  if (!asPlayed) std::abort();
  const std::vector<float> played = FirstFrames(*asPlayed);
  if (EveryStreamIsWellFormed(ReaderPages(data, size)) && !SameFrames(played, FirstFrames(*decoder))) std::abort();
  Play(*decoder);
  Play(*asPlayed);
  return 0;
}
