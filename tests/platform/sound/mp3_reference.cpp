/*
 * Decodes MP3 bytes held in memory to interleaved stereo floats through libmpg123, whose reads and
 * seeks go to two callbacks over a shared position. The handle is set up first, then opened and
 * scanned, and read in chunks until the library reports anything but success.
 */
#include "mp3_reference.h"

#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform::testing {
namespace {

// Borrows the bytes, which must outlive the handle; `at` stays within 0 to their size, so the
// subtraction in ReadBytes can't wrap.
struct Source {
  const std::vector<uint8_t>* bytes;
  size_t at = 0;
};

ssize_t ReadBytes(void* handle, void* buffer, size_t size) {
  auto* source = static_cast<Source*>(handle);
  // At the end this is 0, which the library takes as end of file.
  const size_t count = std::min(size, source->bytes->size() - source->at);
  std::memcpy(buffer, source->bytes->data() + source->at, count);
  source->at += count;
  return static_cast<ssize_t>(count);
}

off_t SeekBytes(void* handle, off_t offset, int whence) {
  auto* source = static_cast<Source*>(handle);
  const auto size = static_cast<off_t>(source->bytes->size());
  const off_t at = whence == SEEK_SET ? offset : whence == SEEK_CUR ? static_cast<off_t>(source->at) + offset
                                                                    : size + offset;
  // The size itself is a valid place, as seeking to the end needs; a refused seek leaves the
  // position unmoved.
  if (at < 0 || at > size) return -1;
  source->at = static_cast<size_t>(at);
  return at;
}

}  // namespace

std::vector<float> Mp3Reference(const std::vector<uint8_t>& bytes, Mp3Trimming trimming) {
  Source source{&bytes};
  mpg123_handle* handle = mpg123_new(nullptr, nullptr);
  const long flags = trimming == Mp3Trimming::ByTheLibrary
                         ? MPG123_GAPLESS
                         : MPG123_NO_FRANKENSTEIN | MPG123_IGNORE_STREAMLENGTH;
  // MPG123_FLAGS replaces the whole set, so leaving out MPG123_GAPLESS turns off trimming that is
  // on by default.
  mpg123_param(handle, MPG123_FLAGS, MPG123_QUIET | flags, 0.0);
  mpg123_format_none(handle);
  const long* rates = nullptr;
  size_t count = 0;
  mpg123_rates(&rates, &count);
  for (size_t i = 0; i < count; ++i) mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
  std::vector<float> stereo;
  long rate = 0;
  int channels = 0, encoding = 0;
  // mpg123_seek returns the offset reached, not a status, so 0 is success here.
  if (mpg123_replace_reader_handle(handle, ReadBytes, SeekBytes, nullptr) == MPG123_OK &&
      mpg123_open_handle(handle, &source) == MPG123_OK && mpg123_scan(handle) == MPG123_OK &&
      mpg123_getformat(handle, &rate, &channels, &encoding) == MPG123_OK && mpg123_seek(handle, 0, SEEK_SET) == 0) {
    std::vector<float> chunk(4096);
    for (;;) {
      size_t got = 0;
      const int status =
          mpg123_read(handle, reinterpret_cast<unsigned char*>(chunk.data()), chunk.size() * sizeof(float), &got);
      // Samples are kept before the status is looked at, since a read may deliver some along with
      // it. Of mono, 8 bytes are 2 samples and become 4 floats.
      for (size_t i = 0; i < got / sizeof(float); ++i) {
        stereo.push_back(chunk[i]);
        if (channels == 1) stereo.push_back(chunk[i]);
      }
      if (status != MPG123_OK) break;
    }
  }
  mpg123_delete(handle);
  return stereo;
}

}  // namespace platform::testing
