// The drain of the frames libvorbis has decoded: it counts the frames it
// gives and drops in the sound's position, which a damaged stream's granule
// positions can set near the largest count; there the count stays at the
// largest, never wraps.
#include "platform/sound/vorbis_pcm_drain.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "ogg_repaging.h"
#include "vorbis_tones.h"

namespace platform {
namespace {

// libvorbis set up from a tone's headers, fed its audio packets one at a time.
class ToneSynthesis {
 public:
  explicit ToneSynthesis(const std::vector<uint8_t>& stream) {
    ogg_sync_state sync;
    testing_support::StartOggSync(sync, stream);
    ogg_stream_state state;
    ogg_page page;
    bool open = false;
    while (ogg_sync_pageout(&sync, &page) == 1) {
      if (!open) ogg_stream_init(&state, ogg_page_serialno(&page));
      open = true;
      ogg_stream_pagein(&state, &page);
      ogg_packet packet;
      while (ogg_stream_packetout(&state, &packet) == 1)
        packets_.emplace_back(packet.packet, packet.packet + packet.bytes);
    }
    if (open) ogg_stream_clear(&state);
    ogg_sync_clear(&sync);
    vorbis_info_init(&info_);
    vorbis_comment_init(&comment_);
    for (int i = 0; i < 3 && i < static_cast<int>(packets_.size()); ++i) {
      ogg_packet header = Packet(static_cast<size_t>(i));
      headersRead_ += vorbis_synthesis_headerin(&info_, &comment_, &header) == 0 ? 1 : 0;
    }
    if (headersRead_ == 3 && vorbis_synthesis_init(&dsp_, &info_) == 0) {
      vorbis_block_init(&dsp_, &block_);
      ready_ = true;
    }
  }
  ~ToneSynthesis() {
    if (ready_) {
      vorbis_block_clear(&block_);
      vorbis_dsp_clear(&dsp_);
    }
    vorbis_comment_clear(&comment_);
    vorbis_info_clear(&info_);
  }

  bool Ready() const { return ready_; }

  // Drains up to `frames` stereo frames from `position` on, `skip` of them dropped first.
  int Drain(int frames, int64_t& position, int64_t& skip) {
    std::vector<float> stereo(2 * static_cast<size_t>(frames));
    return DrainVorbisPcm(
        dsp_, info_, stereo.data(), frames, position, skip, [] { return std::numeric_limits<int64_t>::max(); },
        [this] { return FeedNext(); });
  }

 private:
  ogg_packet Packet(size_t at) {
    ogg_packet p{};
    p.packet = packets_[at].data();
    p.bytes = static_cast<long>(packets_[at].size());
    p.b_o_s = at == 0;
    p.packetno = static_cast<int64_t>(at);
    p.granulepos = -1;
    return p;
  }

  bool FeedNext() {
    if (next_ >= packets_.size()) return false;
    ogg_packet p = Packet(next_++);
    if (vorbis_synthesis(&block_, &p) == 0) vorbis_synthesis_blockin(&dsp_, &block_);
    return true;
  }

  std::vector<std::vector<uint8_t>> packets_;
  size_t next_ = 3;
  vorbis_info info_{};
  vorbis_comment comment_{};
  vorbis_dsp_state dsp_{};
  vorbis_block block_{};
  int headersRead_ = 0;
  bool ready_ = false;
};

TEST(VorbisPcmDrain, CountsTheFramesGivenAndDroppedUpToTheLargestCountNeverPast) {
  constexpr int64_t kLargest = std::numeric_limits<int64_t>::max();
  const std::vector<uint8_t> tone = testing::VorbisToneStream({440.0, 20000}, 2, 44100);
  const struct {
    const char* what;
    int64_t position, skip;
    int64_t positionAfter;
  } cases[] = {
      {"from the start", 0, 0, 1000},
      {"from the start, some dropped first", 0, 300, 1300},
      {"given past the largest", kLargest - 10, 0, kLargest},
      {"dropped past the largest", kLargest - 10, 300, kLargest},
      {"at the largest", kLargest, 0, kLargest},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ToneSynthesis synthesis(tone);
    ASSERT_TRUE(synthesis.Ready());
    int64_t position = c.position;
    int64_t skip = c.skip;
    EXPECT_EQ(synthesis.Drain(1000, position, skip), 1000);
    EXPECT_EQ(skip, 0);
    EXPECT_EQ(position, c.positionAfter);
  }
}

}  // namespace
}  // namespace platform
