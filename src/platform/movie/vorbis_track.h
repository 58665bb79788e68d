#pragma once
// A movie's Vorbis sound track as the opening's one reading of the file
// learns it: its three headers, its length in frames and where decoding can
// start again, so that the track is decoded from the movie's file while it
// plays instead of being held. The headers are all it keeps of the track's
// bytes (each within kLargestHeaderPacket); the restart index stays within
// its bound however long the track is.
//
// Positions are counted from the track's first sample as the decoder gives
// them: each audio packet after the first adds a quarter of its block and a
// quarter of the block before it. The length is cut to the last page's
// granule position where that ends the track a little early, as a Vorbis
// encoder marks its last samples.
#include <vorbis/codec.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ogg/ogg_packet_assembler.h"
#include "platform/ogg/restart_index.h"

namespace platform {

struct VorbisTrack {
  static constexpr int64_t kLargestHeaderPacket = 4 * 1024 * 1024;
  // An audio packet longer than this is damage (real ones hold a few KiB).
  static constexpr int64_t kLargestAudioPacket = 1024 * 1024;

  int serial = 0;
  std::vector<uint8_t> headers[3];  // identification, comments, setup
  int rate = 0;
  int channels = 0;
  int64_t frames = 0;
  // The first audio packet begun on each page; an entry's frame is where
  // the output of the packet after it starts.
  RestartIndex restarts;
};

// Takes the pages of the file in order (pages of other streams are left
// alone) and gives the track they make.
class VorbisTrackScan {
 public:
  explicit VorbisTrackScan(int serial);
  ~VorbisTrackScan();
  VorbisTrackScan(const VorbisTrackScan&) = delete;
  VorbisTrackScan& operator=(const VorbisTrackScan&) = delete;

  void AddPage(const ogg_page& page, int64_t pageOffset);
  // The track, or nullptr and the reason in `error` when it has no usable
  // headers or no sound.
  std::shared_ptr<const VorbisTrack> Finish(std::string& error);

 private:
  void TakeHeader(OggPacket& packet);
  void TakeAudio(const OggPacket& packet);

  std::shared_ptr<VorbisTrack> track_;
  OggPacketAssembler packets_;
  vorbis_info info_;
  vorbis_comment comment_;
  int headersRead_ = 0;
  bool broken_ = false;
  std::string fault_;  // why the headers were refused, where our own check refused them
  long previousBlock_ = 0;  // block size of the last audio packet, 0 before the first
  int64_t position_ = 0;    // frames given once the last audio packet is decoded
  int64_t lastGranule_ = -1;
  int64_t lastRestartPage_ = -1;  // the page of the last restart point
};

}  // namespace platform
