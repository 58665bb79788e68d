// The Ogg page reader's pass over bytes held in memory, against a CRC-32 of
// the same bytes (zlib's crc32) in the same run: bytes with no page (zeros),
// false captures ("OggS" 0 0 255 255 255 repeated, a capture every 9 bytes
// whose header passes and claims some 40 KB), and real pages. Reports
// "x_crc32", the reader's time over zlib's, and each one's speed. A capture
// is looked for as memchr looks for a byte and only the bytes a header
// claims go through the checksum, each once: over zeros the reader is
// faster than a CRC-32 of them, over real pages a small multiple of it (a
// checksum of its own, eight bytes a step, against zlib's wider one), over
// false captures (a check of each, about 9 bytes apart) some tens of times
// it. md5sum, for scale, runs at roughly a tenth of zlib's CRC-32: the goal
// is the reader within md5sum's time over zeros and real pages, and within
// four times it over false captures.
#include <benchmark/benchmark.h>
#include <ogg/ogg.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "platform/ogg/ogg_page_reader.h"

namespace {

using Clock = std::chrono::steady_clock;

class MemoryBytes final : public platform::OggByteSource {
 public:
  explicit MemoryBytes(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  int64_t ReadAt(int64_t offset, void* buffer, int64_t bytes) override {
    bytes = std::clamp<int64_t>(static_cast<int64_t>(bytes_.size()) - offset, 0, bytes);
    if (bytes > 0) std::memcpy(buffer, bytes_.data() + offset, static_cast<size_t>(bytes));
    return bytes;
  }

 private:
  const std::vector<uint8_t>& bytes_;
};

enum class Kind { Zeros, FalseCaptures, RealPages };

std::vector<uint8_t> Bytes(Kind kind, size_t size) {
  std::vector<uint8_t> bytes;
  if (kind == Kind::Zeros) {
    bytes.assign(size, 0);
  } else if (kind == Kind::FalseCaptures) {
    const uint8_t capture[] = {'O', 'g', 'g', 'S', 0, 0, 255, 255, 255};
    bytes.reserve(size + sizeof capture);
    while (bytes.size() < size) bytes.insert(bytes.end(), std::begin(capture), std::end(capture));
  } else {
    // Pages of packets of 4 to 16 KB by libogg's writer.
    ogg_stream_state stream;
    ogg_stream_init(&stream, 3);
    std::vector<uint8_t> body;
    uint32_t seed = 1;
    for (int64_t packet = 0; bytes.size() < size; ++packet) {
      body.resize(4096 + (seed = seed * 1103515245u + 12345u) % 12288);
      for (uint8_t& b : body) b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
      ogg_packet in{body.data(), static_cast<long>(body.size()), packet == 0, 0, packet * 1024, packet};
      ogg_stream_packetin(&stream, &in);
      ogg_page page;
      while (ogg_stream_pageout(&stream, &page)) {
        bytes.insert(bytes.end(), page.header, page.header + page.header_len);
        bytes.insert(bytes.end(), page.body, page.body + page.body_len);
      }
    }
    ogg_stream_clear(&stream);
  }
  return bytes;
}

double ReaderSeconds(const std::vector<uint8_t>& bytes, int64_t& pages) {
  MemoryBytes source(bytes);
  const auto start = Clock::now();
  platform::OggPageReader reader(source, 0);
  ogg_page page;
  int64_t at = 0;
  pages = 0;
  while (reader.Next(page, at)) ++pages;
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double Crc32Seconds(const std::vector<uint8_t>& bytes) {
  const auto start = Clock::now();
  uLong crc = crc32(0L, Z_NULL, 0);
  // In 64 KiB pieces, as the reader reads.
  for (size_t at = 0; at < bytes.size(); at += 65536)
    crc = crc32(crc, bytes.data() + at, static_cast<uInt>(std::min<size_t>(65536, bytes.size() - at)));
  benchmark::DoNotOptimize(crc);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Args: the kind of bytes, and MiB of them.
void BM_OggPageReaderPass(benchmark::State& state) {
  const std::vector<uint8_t> bytes = Bytes(static_cast<Kind>(state.range(0)), static_cast<size_t>(state.range(1)) << 20);
  double reader = 0, crc = 0;
  int64_t pages = 0;
  for (auto _ : state) {
    reader += ReaderSeconds(bytes, pages);
    crc += Crc32Seconds(bytes);
  }
  state.counters["x_crc32"] = reader / crc;
  state.counters["reader_MiB_s"] = static_cast<double>(state.range(1)) * static_cast<double>(state.iterations()) / reader;
  state.counters["crc32_MiB_s"] = static_cast<double>(state.range(1)) * static_cast<double>(state.iterations()) / crc;
  state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_OggPageReaderPass)
    ->ArgNames({"kind", "MiB"})
    ->ArgsProduct({{static_cast<int>(Kind::Zeros), static_cast<int>(Kind::FalseCaptures),
                    static_cast<int>(Kind::RealPages)},
                   {64}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
