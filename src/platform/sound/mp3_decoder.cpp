// MP3 through libmpg123, read from the sound file through callbacks. A
// stream plays to its end while its format stays the same: files of one
// format joined one after another play whole, and the stream ends where its
// MPEG header changes (the library overran its buffers on hostile streams
// whose format changed while they were decoded, so it is held to the first
// frame's format and ends there).
//
// The info frame an encoder writes first trims what the encoder added, as
// the library's own trimming does on a scanned stream played from its
// start: where the stream holds at least the frames it counts, the
// encoder's delay at the start (and the library's own decoder delay of 529
// samples, which the encoder's padding allows for) and its padding in the
// last counted frame, wherever that frame falls; frames past the counted
// ones (another file joined on, or a count too small) play untrimmed after
// it. A start that lies at or past that cut (a count too small to hold the
// delay) has the library jump over the cut, to the start of the frame it
// lands in. A stream holding fewer frames than counted (a file cut short,
// or a count too large), or an info frame counting none, trims nothing. The
// library's own trimming is off, so that a stream left unscanned trims the
// same.
//
// Whether the stream holds the frames its info frame counts is known only
// once it is scanned through: a stream whose info frame counts frames is
// scanned at its open, loose or packed, so that both trim alike. The scan
// asks the program's stop as it reads. What a scan learns (the stream's
// length and the places of its frames, which the library's seeks go by) is
// handed back for the file, and an open given it takes it in place of the
// scan: the library then plays and seeks the stream as it does the scanned
// one. A packed file decoded as it is read
// and opened to be played (SoundLength::AsPlayed) whose info frame counts no
// frames has nothing to trim and is not scanned, nor asked for its last
// bytes (an ID3v1 tag): that would decode all of it. It ends where its
// frames run out, and its seeks read its frame headers forward as far as
// they go, indexing them as the scan does, so it plays and seeks to the same
// samples.
#include <mpg123.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <vector>

#include "platform/sound/decoder.h"
#include "platform/sound/mp3_info_frame.h"
#include "platform/sound/stereo_frames.h"
#include "platform/sound/stream_cursor.h"
#include "platform/system/step_stops.h"

namespace platform {
namespace {

// Six MPEG frames of the largest size: enough decoded ahead of a seek target.
constexpr int64_t kSeekPrerollFrames = 6 * 1152;
// The samples the library's synthesis lags its input by, which an encoder's
// delay and padding allow for.
constexpr int64_t kDecoderDelay = 529;
// Frames decoded at a time.
constexpr int kDecodeChunk = 4096;
constexpr int64_t kNoEnd = std::numeric_limits<int64_t>::max();

// The scan at open asks the program's stop before each this many bytes it
// reads: a long file's scan reads it all.
constexpr int64_t kScanStepBytes = 64 * 1024;

std::atomic<int64_t> wholeFileScans{0};

// The stream the library reads, which asks the stop while it is scanned.
struct ScannedCursor {
  explicit ScannedCursor(SoundFile file) : cursor(std::move(file)) {}
  StreamCursor cursor;
  bool scanning = false;
  bool stopped = false;
  int64_t untilAsked = 0;  // bytes to read before the stop is asked again
};

ssize_t ReadCallback(void* source, void* buffer, size_t bytes) {
  auto& stream = *static_cast<ScannedCursor*>(source);
  if (stream.stopped) return -1;
  if (stream.scanning) {
    if (stream.untilAsked <= 0) {
      if (StopBeforeStep(StoppableWork::SoundDecode)) {
        stream.stopped = true;
        return -1;
      }
      stream.untilAsked = kScanStepBytes;
    }
    stream.untilAsked -= static_cast<int64_t>(bytes);
  }
  const size_t got = stream.cursor.Read(buffer, bytes);
  // A packed file's decode ends its reads at the program's stop, which it
  // may hear before the scan asks: the open ends there as stopped.
  if (got == 0 && stream.cursor.LastReadFailed() && StopRequested()) {
    stream.stopped = true;
    return -1;
  }
  return static_cast<ssize_t>(got);
}

off_t SeekCallback(void* source, off_t offset, int whence) {
  StreamCursor& cursor = static_cast<ScannedCursor*>(source)->cursor;
  if (!cursor.Seek(offset, whence)) return -1;
  return static_cast<off_t>(cursor.Tell());
}

// What the info frame trims, in the stream's samples as the library decodes
// them (from its first frame after the info frame): those before `start`,
// and those from `cutFrom` to `cutTo`.
struct Trimming {
  int64_t start = 0;
  int64_t cutFrom = kNoEnd;
  int64_t cutTo = kNoEnd;
  int64_t countedSamples = -1;  // the samples of the counted frames, -1 when none are counted
};

Trimming TrimmingOf(StreamCursor& cursor) {
  Trimming trimming;
  Mp3InfoFrame info;
  if (!ReadMp3InfoFrame(cursor, info) || info.frames <= 0) return trimming;
  const int64_t counted = info.frames * info.samplesPerFrame;
  trimming.countedSamples = counted;
  // An info frame without the encoder's extension still has the decoder's
  // delay trimmed. The padding cut ends where the counted frames do, or
  // where it starts when the padding is shorter than the decoder's delay
  // (nothing is cut then).
  const int64_t begin = info.delay + kDecoderDelay;
  const int64_t end = counted - info.padding + kDecoderDelay;
  if (begin < end && begin < counted) {
    trimming.start = begin;
    trimming.cutFrom = end;
    trimming.cutTo = std::max(end, counted);
    return trimming;
  }
  // A start at or past the cut's: the library jumps the cut, to the frame
  // after the counted ones or further; there, past the counted frames, it
  // trims nothing of a frame and starts at the one the start falls in.
  const int64_t from = begin < end ? begin : begin + counted - end;
  trimming.start = from / info.samplesPerFrame * info.samplesPerFrame;
  return trimming;
}

// The samples a stream of `total` holds past those its info frame trims.
int64_t TrimmedLength(const Trimming& trimming, int64_t total) {
  const int64_t beforeCut = std::max<int64_t>(0, std::min(total, trimming.cutFrom) - trimming.start);
  return beforeCut + std::max<int64_t>(0, total - trimming.cutTo);
}

class Mp3Decoder final : public Decoder {
 public:
  explicit Mp3Decoder(SoundFile file) : stream_(std::move(file)) {}
  ~Mp3Decoder() override {
    if (handle_ != nullptr) {
      mpg123_close(handle_);
      mpg123_delete(handle_);
    }
  }

  // Opens the stream, scanned for its length or, with `scan` false, left to
  // learn it as it plays where its info frame counts no frames to trim. A
  // scan `learned` holds stands for the scan; one made is added to it.
  bool Open(bool scan, LearnedAtOpen* learned, std::string& error) {
    trimming_ = TrimmingOf(stream_.cursor);
    // Whether the counted frames are there to trim is known from a scan.
    if (trimming_.countedSamples > 0) scan = true;
    const Mp3Scan* known = scan && learned != nullptr && learned->mp3Scan ? &*learned->mp3Scan : nullptr;
    int status = MPG123_OK;
    handle_ = mpg123_new(nullptr, &status);
    if (handle_ == nullptr) {
      error = "the MP3 decoder could not start";
      return false;
    }
    // One format: decoding ends where the MPEG header changes. The info
    // frame is passed over but its count not heeded (the trimming is done
    // here). ID3v2 tags are passed over unread: read, each would cost the
    // memory its header claims (up to 256 MiB).
    long flags = MPG123_QUIET | MPG123_NO_FRANKENSTEIN | MPG123_IGNORE_STREAMLENGTH | MPG123_SKIP_ID3V2;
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
        mpg123_open_handle(handle_, &stream_) != MPG123_OK || (scan && !(known ? TakeScan(*known) : Scan()))) {
      error = OpenFailure();
      return false;
    }
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels <= 0 ||
        encoding != MPG123_ENC_FLOAT_32) {
      error = OpenFailure();
      return false;
    }
    mpg123_format_none(handle_);
    mpg123_format(handle_, rate, channels, MPG123_ENC_FLOAT_32);
    info_.rate = static_cast<int>(rate);
    info_.channels = channels;
    if (scan) {
      const int64_t total = known ? known->samples : std::max<int64_t>(0, mpg123_length(handle_));
      if (!known && learned != nullptr && !KeepScan(total, *learned)) {
        error = "damaged MP3 file";
        return false;
      }
      if (total < trimming_.countedSamples) trimming_ = Trimming{};
      info_.frames = TrimmedLength(trimming_, total);
    } else {
      info_.frames = kLengthNotYetKnown;
      info_.lengthKnown = false;
    }
    // Decoding starts with a seek, which also sets the synthesis up afresh
    // after the scan: a stream decoded on from the scan's end and one from
    // a fresh open would come out a rounding apart.
    if (!Seek(0)) {
      error = OpenFailure();
      return false;
    }
    return true;
  }

  int Read(float* stereo, int frames) override {
    int written = 0;
    while (written < frames) {
      const int64_t held = HeldFrames();
      if (held == 0) {
        if (!DecodeMore()) break;
        continue;
      }
      if (position_ >= trimming_.cutFrom && position_ < trimming_.cutTo) {
        Pass(std::min(held, trimming_.cutTo - position_));
        continue;
      }
      const int64_t beforeCut = position_ < trimming_.cutFrom ? trimming_.cutFrom - position_ : kNoEnd;
      const int64_t taken = std::min({held, int64_t{frames - written}, beforeCut});
      ChannelsToStereo(held_.data() + heldAt_ * info_.channels, info_.channels, static_cast<int>(taken),
                       stereo + 2 * written);
      Pass(taken);
      written += static_cast<int>(taken);
    }
    return written;
  }

  // The decoder's own seek lands right but hears silence or noise for a frame
  // or two, while the bit reservoir of the frames before is missing. So seek
  // a few frames early and decode up to the target.
  bool Seek(int64_t frame) override {
    if (frame < 0 || frame > info_.frames) return false;
    int64_t target = trimming_.start + frame;
    if (target >= trimming_.cutFrom) target += trimming_.cutTo - trimming_.cutFrom;
    const int64_t early = std::max<int64_t>(0, target - kSeekPrerollFrames);
    held_.clear();
    heldAt_ = 0;
    streamEnded_ = false;
    position_ = early;
    if (mpg123_seek(handle_, static_cast<off_t>(early), SEEK_SET) != early) return false;
    while (position_ < target) {
      if (HeldFrames() == 0 && !DecodeMore()) return false;
      Pass(std::min(HeldFrames(), target - position_));
    }
    return true;
  }

 private:
  // Why the open failed: the program's stop, heard by a read, or a stream
  // that is no MP3 the library decodes.
  std::string OpenFailure() const { return stream_.stopped ? std::string(kSoundOpenStopped) : "damaged MP3 file"; }

  // Reads the whole stream for its length, asking the stop as it goes.
  bool Scan() {
    stream_.scanning = true;
    const bool scanned = mpg123_scan(handle_) == MPG123_OK && !stream_.stopped;
    stream_.scanning = false;
    wholeFileScans.fetch_add(1, std::memory_order_relaxed);
    return scanned;
  }

  // Hands the library the places of the frames a scan found, as its scan
  // leaves them.
  bool TakeScan(const Mp3Scan& scan) {
    if (scan.index.empty()) return true;
    std::vector<off_t> index(scan.index.begin(), scan.index.end());
    return mpg123_set_index(handle_, index.data(), static_cast<off_t>(scan.indexStep), index.size()) == MPG123_OK;
  }

  // Adds what the scan learned, `samples` long, to `learned`.
  bool KeepScan(int64_t samples, LearnedAtOpen& learned) {
    off_t* offsets = nullptr;
    off_t step = 0;
    size_t fill = 0;
    if (mpg123_index(handle_, &offsets, &step, &fill) != MPG123_OK) return false;
    Mp3Scan scan;
    scan.samples = samples;
    scan.indexStep = step;
    if (offsets != nullptr) scan.index.assign(offsets, offsets + fill);
    learned.mp3Scan = std::move(scan);
    return true;
  }

  int64_t HeldFrames() const { return static_cast<int64_t>(held_.size() / info_.channels - heldAt_); }

  // Moves on past `frames` of those held.
  void Pass(int64_t frames) {
    heldAt_ += static_cast<size_t>(frames);
    position_ += frames;
  }

  // Decodes the next frames after those held; false at the stream's end.
  bool DecodeMore() {
    if (streamEnded_) return false;
    held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(heldAt_ * info_.channels));
    heldAt_ = 0;
    const size_t before = held_.size();
    // The format is pinned: its news is a formality, as is a read that
    // gives nothing yet; a few of them in a row end the stream.
    for (int tries = 0; tries < 8; ++tries) {
      held_.resize(before + static_cast<size_t>(kDecodeChunk) * info_.channels);
      size_t bytes = 0;
      const int status = mpg123_read(handle_, reinterpret_cast<unsigned char*>(held_.data() + before),
                                     (held_.size() - before) * sizeof(float), &bytes);
      const size_t frames = bytes / (sizeof(float) * info_.channels);
      held_.resize(before + frames * info_.channels);
      if (frames > 0) return true;
      if (status != MPG123_OK && status != MPG123_NEW_FORMAT) break;
    }
    streamEnded_ = true;
    return false;
  }

  ScannedCursor stream_;
  mpg123_handle* handle_ = nullptr;
  Trimming trimming_;
  std::vector<float> held_;  // frames decoded and not yet given, in the stream's channels
  size_t heldAt_ = 0;        // frames of held_ given or passed
  int64_t position_ = 0;     // the stream's sample at held_'s frame heldAt_
  bool streamEnded_ = false;
};

}  // namespace

int64_t WholeFileScans() { return wholeFileScans.load(std::memory_order_relaxed); }

std::unique_ptr<Decoder> OpenMp3Decoder(const SoundFile& file, std::string& error, SoundLength length,
                                        LearnedAtOpen* learned) {
  auto decoder = std::make_unique<Mp3Decoder>(file);
  if (!decoder->Open(!(length == SoundLength::AsPlayed && file->DecodesToReadAhead()), learned, error)) return nullptr;
  return decoder;
}

}  // namespace platform
