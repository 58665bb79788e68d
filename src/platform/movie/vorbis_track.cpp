#include "platform/movie/vorbis_track.h"

#include <algorithm>
#include <climits>

#include "platform/ogg/ogg_packet_cursor.h"
#include "platform/sound/vorbis_block_size.h"
#include "platform/sound/vorbis_setup_bounds.h"

namespace platform {

VorbisTrackScan::VorbisTrackScan(int serial)
    : track_(std::make_shared<VorbisTrack>()), packets_(serial, VorbisTrack::kLargestHeaderPacket) {
  track_->serial = serial;
  vorbis_info_init(&info_);
  vorbis_comment_init(&comment_);
}

VorbisTrackScan::~VorbisTrackScan() {
  vorbis_comment_clear(&comment_);
  vorbis_info_clear(&info_);
}

void VorbisTrackScan::AddPage(const ogg_page& page, int64_t pageOffset) {
  if (broken_ || ogg_page_serialno(&page) != track_->serial) return;
  packets_.AddPage(page, pageOffset);
  OggPacket packet;
  while (!broken_ && packets_.Take(packet)) {
    if (headersRead_ < 3) {
      TakeHeader(packet);
    } else {
      TakeAudio(packet);
    }
  }
  if (headersRead_ == 3 && ogg_page_granulepos(&page) >= 0) lastGranule_ = ogg_page_granulepos(&page);
}

void VorbisTrackScan::TakeHeader(OggPacket& packet) {
  // The setup header's books are checked before the library sizes its tables by them.
  if (packet.complete && headersRead_ == 2 && !CheckVorbisSetup(packet.bytes, info_.channels, fault_)) {
    broken_ = true;
    return;
  }
  ogg_packet p = AsOggPacket(packet.bytes, headersRead_);
  if (!packet.complete || vorbis_synthesis_headerin(&info_, &comment_, &p) != 0) {
    broken_ = true;
    return;
  }
  track_->headers[headersRead_++] = std::move(packet.bytes);
  // From here on only the first byte of a packet is needed: it tells the block size.
  if (headersRead_ == 3) packets_.KeepUpTo(0);
}

void VorbisTrackScan::TakeAudio(const OggPacket& packet) {
  // A packet the decoder refuses gives no sound.
  const long block = VorbisBlockSize(info_, packet);
  if (block <= 0) return;
  if (previousBlock_ > 0) position_ += previousBlock_ / 4 + block / 4;
  previousBlock_ = block;
  // One restart point a page is enough: a seek decodes a page's packets at most.
  if (packet.beginPage == lastRestartPage_) return;
  lastRestartPage_ = packet.beginPage;
  track_->restarts.Add({position_, packet.beginPage, packet.ordinal});
}

std::shared_ptr<const VorbisTrack> VorbisTrackScan::Finish(std::string& error) {
  if (broken_ || headersRead_ < 3 || info_.channels <= 0 || info_.rate <= 0) {
    error = fault_.empty() ? "damaged Ogg Vorbis header" : fault_;
    return nullptr;
  }
  track_->rate = static_cast<int>(std::min<long>(info_.rate, INT_MAX));
  track_->channels = info_.channels;
  track_->frames = position_;
  // The last page's position ends the track a little early: the encoder's
  // last block reaches past its last sample.
  const long largestBlock = vorbis_info_blocksize(&info_, 1);
  if (lastGranule_ >= 0 && lastGranule_ < position_ && position_ - lastGranule_ < largestBlock)
    track_->frames = lastGranule_;
  if (track_->frames <= 0) {
    error = "the sound track holds no sound";
    return nullptr;
  }
  return track_;
}

}  // namespace platform
