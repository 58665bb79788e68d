#include "platform/sound/opus_packet_work.h"

#include <opus.h>

#include <algorithm>
#include <optional>

namespace platform {
namespace {

constexpr int kOpusRate = 48000;
constexpr int kMostFrameBytes = 1275;
constexpr int kMostPacketFrames = kOpusRate * 120 / 1000;
constexpr int kShortestFrame = kOpusRate * 25 / 10000;

// A stream's packet as its table of contents and lengths tell it.
struct StreamPacket {
  uint8_t toc = 0;
  int frames = 0;     // coded frames in it
  int64_t bytes = 0;  // all it takes of the packet, framing included
};

// Reads a frame length (one byte, or two from 252 on); nullopt past the end.
std::optional<int> ReadLength(std::span<const uint8_t> bytes, size_t& at) {
  if (at >= bytes.size()) return std::nullopt;
  const int first = bytes[at++];
  if (first < 252) return first;
  if (at >= bytes.size()) return std::nullopt;
  return first + 4 * bytes[at++];
}

// The stream packet at the start of `bytes`, framed to tell its own length
// (`selfDelimited`) or taking the rest of them; nullopt for one that is not
// well formed.
std::optional<StreamPacket> ReadStreamPacket(std::span<const uint8_t> bytes, bool selfDelimited) {
  if (bytes.empty()) return std::nullopt;
  StreamPacket packet;
  packet.toc = bytes[0];
  size_t at = 1;
  int64_t frameBytes = 0;
  int64_t padding = 0;
  // For a packet that takes the rest: its frames' bytes that no length gives.
  auto rest = [&](int64_t told) { return static_cast<int64_t>(bytes.size() - at) - told - padding; };
  switch (packet.toc & 3) {
    case 0: {
      packet.frames = 1;
      if (selfDelimited) {
        const auto size = ReadLength(bytes, at);
        if (!size) return std::nullopt;
        frameBytes = *size;
      } else {
        frameBytes = rest(0);
      }
      break;
    }
    case 1: {
      packet.frames = 2;
      if (selfDelimited) {
        const auto size = ReadLength(bytes, at);
        if (!size) return std::nullopt;
        frameBytes = 2 * int64_t{*size};
      } else {
        frameBytes = rest(0);
        if (frameBytes % 2 != 0) return std::nullopt;
      }
      break;
    }
    case 2: {
      packet.frames = 2;
      const auto first = ReadLength(bytes, at);
      if (!first) return std::nullopt;
      if (selfDelimited) {
        const auto second = ReadLength(bytes, at);
        if (!second) return std::nullopt;
        frameBytes = int64_t{*first} + *second;
      } else {
        frameBytes = *first + rest(*first);
      }
      break;
    }
    default: {
      if (at >= bytes.size()) return std::nullopt;
      const uint8_t count = bytes[at++];
      packet.frames = count & 0x3F;
      if (packet.frames == 0) return std::nullopt;
      if ((count & 0x40) != 0) {
        for (;;) {
          if (at >= bytes.size()) return std::nullopt;
          const uint8_t b = bytes[at++];
          padding += b == 255 ? 254 : b;
          if (b != 255) break;
        }
      }
      const bool variable = (count & 0x80) != 0;
      int64_t told = 0;
      if (variable) {
        for (int i = 0; i + 1 < packet.frames; ++i) {
          const auto size = ReadLength(bytes, at);
          if (!size) return std::nullopt;
          told += *size;
        }
      }
      if (selfDelimited) {
        const auto size = ReadLength(bytes, at);
        if (!size) return std::nullopt;
        frameBytes = variable ? told + *size : int64_t{*size} * packet.frames;
      } else if (variable) {
        frameBytes = told + rest(told);
      } else {
        frameBytes = rest(0);
        if (frameBytes % packet.frames != 0) return std::nullopt;
      }
      break;
    }
  }
  if (frameBytes < 0 || frameBytes > int64_t{kMostFrameBytes} * packet.frames) return std::nullopt;
  packet.bytes = static_cast<int64_t>(at) + frameBytes + padding;
  if (packet.bytes > static_cast<int64_t>(bytes.size())) return std::nullopt;
  return packet;
}

// The weights, per mode and for frames coded in mono and in stereo.
struct ModeWeights {
  int64_t perTwentyMs[2];  // a frame's work for each 20 ms it lasts
  int64_t perByte[2];
};
constexpr ModeWeights kSilk{{33'000, 66'000}, {50, 70}};
constexpr ModeWeights kHybrid{{44'000, 88'000}, {50, 70}};
constexpr ModeWeights kCelt{{27'000, 48'000}, {50, 70}};
// Every frame's own: its framing, its decoder's set-up for it, and what a
// frame of 2.5 ms costs beyond its share of 20 ms.
constexpr int64_t kFrameWork = 3'000;
constexpr int64_t kCostliestPerTwentyMs = 88'000;
constexpr int64_t kCostliestPerByte = 70;

const ModeWeights& WeightsOf(uint8_t toc) {
  const int config = toc >> 3;
  if (config < 12) return kSilk;
  if (config < 16) return kHybrid;
  return kCelt;
}

int64_t StreamPacketWork(const StreamPacket& packet) {
  const ModeWeights& weights = WeightsOf(packet.toc);
  const int stereo = (packet.toc & 4) != 0 ? 1 : 0;
  const int64_t frameSamples = opus_packet_get_samples_per_frame(&packet.toc, kOpusRate);
  return packet.frames * (weights.perTwentyMs[stereo] * frameSamples / 960 + kFrameWork) +
         packet.bytes * weights.perByte[stereo];
}

}  // namespace

int64_t OpusPacketWork(std::span<const uint8_t> packet, int streams) {
  int64_t work = 0;
  std::span<const uint8_t> rest = packet;
  for (int stream = 0; stream < streams; ++stream) {
    const auto read = ReadStreamPacket(rest, stream + 1 < streams);
    if (!read) {
      work = -1;
      break;
    }
    work += StreamPacketWork(*read);
    rest = rest.subspan(static_cast<size_t>(read->bytes));
  }
  if (work >= 0) return work;
  const int64_t duration =
      packet.empty()
          ? 0
          : std::clamp(opus_packet_get_nb_samples(packet.data(), static_cast<opus_int32>(packet.size()), kOpusRate), 0,
                       kMostPacketFrames);
  return OpusUnreadPacketWork(streams, duration, static_cast<int64_t>(packet.size()));
}

int64_t OpusUnreadPacketWork(int streams, int64_t frames, int64_t bytes) {
  const int64_t shortFrames = std::max<int64_t>(1, frames / kShortestFrame);
  return int64_t{streams} * (kCostliestPerTwentyMs * frames / 960 + shortFrames * kFrameWork) +
         bytes * kCostliestPerByte;
}

}  // namespace platform
