// RIFF WAVE (PCM, float and the ADPCM kinds) through libsndfile's virtual
// I/O, read from the sound file.
#include <sndfile.h>

#include <string>
#include <vector>

#include "platform/sound/decoder.h"
#include "platform/sound/stream_cursor.h"
#include "platform/sound/stereo_frames.h"

namespace platform {
namespace {

constexpr int kMaxChannels = 64;

sf_count_t LengthCallback(void* source) { return static_cast<sf_count_t>(static_cast<StreamCursor*>(source)->Size()); }

// libsndfile expects the new position counted from the start of the data, not the offset it
// passed, so the cursor is asked where it landed; -1 reports a seek it refused.
sf_count_t SeekCallback(sf_count_t offset, int whence, void* source) {
  auto* cursor = static_cast<StreamCursor*>(source);
  if (!cursor->Seek(offset, whence)) return -1;
  return cursor->Tell();
}

// A count of zero or less stops here, because the cast to size_t would turn a negative one into a
// huge length.
sf_count_t ReadCallback(void* buffer, sf_count_t count, void* source) {
  if (count <= 0) return 0;
  return static_cast<sf_count_t>(static_cast<StreamCursor*>(source)->Read(buffer, static_cast<size_t>(count)));
}

sf_count_t WriteCallback(const void*, sf_count_t, void*) { return 0; }

sf_count_t TellCallback(void* source) { return static_cast<StreamCursor*>(source)->Tell(); }

class WavDecoder final : public Decoder {
 public:
  explicit WavDecoder(SoundFile file) : cursor_(std::move(file)) {}
  // The destructor's body runs before the members are destroyed, so cursor_ still exists while
  // libsndfile closes the handle that points at it.
  ~WavDecoder() override {
    if (file_ != nullptr) sf_close(file_);
  }

  bool Open(std::string& error) {
    SF_VIRTUAL_IO io{LengthCallback, SeekCallback, ReadCallback, WriteCallback, TellCallback};
    SF_INFO info{};
    // The handle keeps the address of cursor_ for its callbacks, so the decoder must not move once
    // opened. The refusals further down leave file_ open for the destructor to close.
    file_ = sf_open_virtual(&io, SFM_READ, &info, &cursor_);
    if (file_ == nullptr) {
      // With no handle to ask, sf_strerror(nullptr) tells why the last open failed.
      error = std::string("damaged WAV file: ") + sf_strerror(nullptr);
      return false;
    }
    // MPEG audio in a RIFF WAVE would be decoded by the MP3 library under
    // the WAV library's settings, which let a hostile stream change its
    // format as it plays (see mp3_decoder.cpp): such a file is refused.
    const int coding = info.format & SF_FORMAT_SUBMASK;
    if (coding == SF_FORMAT_MPEG_LAYER_I || coding == SF_FORMAT_MPEG_LAYER_II || coding == SF_FORMAT_MPEG_LAYER_III) {
      error = "a WAV file of MPEG audio is not played";
      return false;
    }
    if (info.channels > kMaxChannels) {
      error = "WAV sound of " + std::to_string(info.channels) + " channels, more than are played (at most " +
              std::to_string(kMaxChannels) + ")";
      return false;
    }
    if (info.channels <= 0 || info.samplerate <= 0) {
      error = "damaged WAV header";
      return false;
    }
    info_.rate = info.samplerate;
    info_.channels = info.channels;
    info_.frames = info.frames;
    return true;
  }

  // Stereo is decoded straight into the caller's array; any other layout goes through buffer_ and
  // is converted from there. sf_readf_float counts frames, not samples: 1024 frames of 6 channels
  // need 6144 floats in buffer_, yet the result is at most 1024. A short read converts only the
  // frames that came.
  int Read(float* stereo, int frames) override {
    if (info_.channels == 2) return static_cast<int>(std::max<sf_count_t>(0, sf_readf_float(file_, stereo, frames)));
    buffer_.resize(static_cast<size_t>(frames) * info_.channels);
    const sf_count_t got = std::max<sf_count_t>(0, sf_readf_float(file_, buffer_.data(), frames));
    ChannelsToStereo(buffer_.data(), info_.channels, static_cast<int>(got), stereo);
    return static_cast<int>(got);
  }

  // sf_seek returns the frame reached or -1, so anything but the frame asked for counts as
  // failure.
  bool Seek(int64_t frame) override { return sf_seek(file_, frame, SEEK_SET) == frame; }

 private:
  StreamCursor cursor_;
  SNDFILE* file_ = nullptr;
  std::vector<float> buffer_;
};

}  // namespace

std::unique_ptr<Decoder> OpenWavDecoder(const SoundFile& file, std::string& error) {
  auto decoder = std::make_unique<WavDecoder>(file);
  if (!decoder->Open(error)) return nullptr;
  return decoder;
}

}  // namespace platform
