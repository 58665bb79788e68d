// MP3 through libmpg123, read from the sound file through callbacks. The whole
// stream is scanned at open, so the length is exact and seeks are
// sample-accurate (gapless decoding drops the encoder's delay and padding).
//
// A packed file decoded as it is read and opened to be played
// (SoundLength::AsPlayed) is not scanned, nor asked for its last bytes (an
// ID3v1 tag): that would decode all of it. It ends where its frames run out,
// and its seeks read its frame headers forward as far as they go, indexing
// them as the scan does, so it plays and seeks to the same samples. One
// thing of the scan's it cannot have: a stream found to hold fewer frames
// than its info frame counts is played untrimmed. So a file shorter than
// the bytes its info frame counts is scanned all the same.
#include <mpg123.h>

#include <algorithm>
#include <vector>

#include "platform/sound/decoder.h"
#include "platform/sound/mp3_info_frame.h"
#include "platform/sound/stream_cursor.h"
#include "platform/sound/stereo_frames.h"

namespace platform {
namespace {

// Six MPEG frames of the largest size: enough decoded ahead of a seek target.
constexpr int64_t kSeekPrerollFrames = 6 * 1152;

ssize_t ReadCallback(void* source, void* buffer, size_t bytes) {
  return static_cast<ssize_t>(static_cast<StreamCursor*>(source)->Read(buffer, bytes));
}

off_t SeekCallback(void* source, off_t offset, int whence) {
  auto* cursor = static_cast<StreamCursor*>(source);
  if (!cursor->Seek(offset, whence)) return -1;
  return static_cast<off_t>(cursor->Tell());
}

class Mp3Decoder final : public Decoder {
 public:
  explicit Mp3Decoder(SoundFile file) : cursor_(std::move(file)) {}
  ~Mp3Decoder() override {
    if (handle_ != nullptr) {
      mpg123_close(handle_);
      mpg123_delete(handle_);
    }
  }

  enum class Opened { Yes, No, OnlyScanned };

  // Opens the stream, scanned for its length or, with `scan` false, left to
  // learn it as it plays; OnlyScanned when a stream left unscanned might
  // not play as the scanned one does.
  Opened Open(bool scan, std::string& error) {
    int status = MPG123_OK;
    handle_ = mpg123_new(nullptr, &status);
    if (handle_ == nullptr) {
      error = "the MP3 decoder could not start";
      return Opened::No;
    }
    // One stream of one format: decoding ends where the info frame says the
    // stream does and where its MPEG header changes (other files joined on).
    // The library overruns its buffers on hostile streams whose format
    // changes while they are decoded. ID3v2 tags are passed over unread:
    // read, each would cost the memory its header claims (up to 256 MiB).
    long flags = MPG123_QUIET | MPG123_GAPLESS | MPG123_NO_FRANKENSTEIN | MPG123_SKIP_ID3V2;
    // Unscanned, the stream is still seekable: a seek back finds its frame
    // in the index of those read so far.
    if (!scan) flags |= MPG123_NO_PEEK_END | MPG123_FORCE_SEEKABLE;
    mpg123_param(handle_, MPG123_FLAGS, flags, 0.0);
    mpg123_format_none(handle_);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
      mpg123_format(handle_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    if (mpg123_replace_reader_handle(handle_, ReadCallback, SeekCallback, nullptr) != MPG123_OK ||
        mpg123_open_handle(handle_, &cursor_) != MPG123_OK || (scan && mpg123_scan(handle_) != MPG123_OK)) {
      error = "damaged MP3 file";
      return Opened::No;
    }
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels <= 0 ||
        encoding != MPG123_ENC_FLOAT_32) {
      error = "damaged MP3 file";
      return Opened::No;
    }
    mpg123_format_none(handle_);
    mpg123_format(handle_, rate, channels, MPG123_ENC_FLOAT_32);
    info_.rate = static_cast<int>(rate);
    info_.channels = channels;
    if (scan) {
      const off_t length = mpg123_length(handle_);
      info_.frames = length > 0 ? length : 0;
      return Opened::Yes;
    }
    // A length known before any scan comes of a count at the stream's
    // start, its info frame's: the trimming by it holds only where the file
    // has every byte that frame counts (where it can be read, else the scan
    // decides).
    if (mpg123_length(handle_) > 0) {
      const int64_t end = Mp3InfoFrameStreamEnd(cursor_.File());
      if (end < 0 || end > cursor_.Size()) return Opened::OnlyScanned;
    }
    // The scan ends with a seek back to the start, which sets the synthesis
    // up afresh: without it, an MPEG-2 or 2.5 stream trimmed by its info
    // frame would come out a rounding apart from the scanned one's.
    if (mpg123_seek(handle_, 0, SEEK_SET) != 0) {
      error = "damaged MP3 file";
      return Opened::No;
    }
    info_.frames = kLengthNotYetKnown;
    info_.lengthKnown = false;
    return Opened::Yes;
  }

  int Read(float* stereo, int frames) override {
    int written = 0;
    int errors = 0;
    while (written < frames) {
      buffer_.resize(static_cast<size_t>(frames - written) * info_.channels);
      size_t bytes = 0;
      const int status =
          mpg123_read(handle_, reinterpret_cast<unsigned char*>(buffer_.data()), buffer_.size() * sizeof(float), &bytes);
      const int got = static_cast<int>(bytes / (sizeof(float) * info_.channels));
      ChannelsToStereo(buffer_.data(), info_.channels, got, stereo + 2 * written);
      written += got;
      if (status == MPG123_OK) continue;
      if (status == MPG123_NEW_FORMAT && ++errors < 8) continue;  // the format is pinned; this is a formality
      break;
    }
    return written;
  }

  // The decoder's own seek lands right but hears silence or noise for a frame
  // or two, while the bit reservoir of the frames before is missing. So seek
  // a few frames early and decode up to the target.
  bool Seek(int64_t frame) override {
    const int64_t early = std::max<int64_t>(0, frame - kSeekPrerollFrames);
    if (mpg123_seek(handle_, static_cast<off_t>(early), SEEK_SET) != early) return false;
    std::vector<float> discard(2 * 1024);
    for (int64_t left = frame - early; left > 0;) {
      const int got = Read(discard.data(), static_cast<int>(std::min<int64_t>(left, 1024)));
      if (got <= 0) return false;
      left -= got;
    }
    return true;
  }

 private:
  StreamCursor cursor_;
  mpg123_handle* handle_ = nullptr;
  std::vector<float> buffer_;
};

}  // namespace

std::unique_ptr<Decoder> OpenMp3Decoder(const SoundFile& file, std::string& error, SoundLength length) {
  if (length == SoundLength::AsPlayed && file->DecodesToReadAhead()) {
    auto decoder = std::make_unique<Mp3Decoder>(file);
    switch (decoder->Open(false, error)) {
      case Mp3Decoder::Opened::Yes: return decoder;
      case Mp3Decoder::Opened::No: return nullptr;
      case Mp3Decoder::Opened::OnlyScanned: break;
    }
  }
  auto decoder = std::make_unique<Mp3Decoder>(file);
  if (decoder->Open(true, error) != Mp3Decoder::Opened::Yes) return nullptr;
  return decoder;
}

}  // namespace platform
