// Ogg Opus through opusfile, read from the sound file through callbacks.
// Opus always decodes at 48 kHz, and its loop tags count frames at that rate.
// The file it is given ends where its last page does (see FindOggEnd).
#include <opus/opusfile.h>

#include <string_view>

#include "platform/sound/decoder.h"
#include "platform/sound/loop_tags.h"
#include "platform/sound/ogg_end.h"
#include "platform/sound/sound_channels.h"
#include "platform/sound/stream_cursor.h"
#include "platform/system/step_stops.h"

namespace platform {
namespace {

constexpr int kOpusRate = 48000;

// opusfile takes a negative count as a failed read, which ends its work.
int ReadCallback(void* source, unsigned char* buffer, int bytes) {
  if (bytes <= 0) return 0;
  auto& cursor = *static_cast<StreamCursor*>(source);
  const size_t got = cursor.Read(buffer, static_cast<size_t>(bytes));
  if (got == 0 && cursor.LastReadFailed()) return -1;
  return static_cast<int>(got);
}

int SeekCallback(void* source, opus_int64 offset, int whence) {
  return static_cast<StreamCursor*>(source)->Seek(offset, whence) ? 0 : -1;
}

opus_int64 TellCallback(void* source) { return static_cast<StreamCursor*>(source)->Tell(); }

class OpusDecoder final : public Decoder {
 public:
  explicit OpusDecoder(SoundFile file) : cursor_(std::move(file)) {}
  ~OpusDecoder() override {
    if (file_ != nullptr) op_free(file_);
  }

  bool Open(std::string& error) {
    if (!EndAtLastPage(cursor_, error)) return false;
    const OpusFileCallbacks callbacks{ReadCallback, SeekCallback, TellCallback, nullptr};
    int status = 0;
    file_ = op_open_callbacks(&cursor_, &callbacks, nullptr, 0, &status);
    if (file_ == nullptr) {
      // The reader plays the mappings of 1 to 8 channels; one of more
      // channels (in any link) it leaves unimplemented.
      if (status == OP_EREAD || StopRequested()) {
        error = cursor_.FailedReadReason();
        return false;
      }
      error = status == OP_EIMPL ? "Ogg Opus sound of a channel mapping the decoder does not play (more than " +
                                       std::to_string(kMostSoundChannels) + " channels)"
                                 : "damaged Ogg Opus file";
      return false;
    }
    info_.rate = kOpusRate;
    info_.channels = op_channel_count(file_, -1);
    info_.frames = op_pcm_total(file_, -1);
    if (const OpusTags* tags = op_tags(file_, -1)) {
      for (int i = 0; i < tags->comments; ++i)
        ReadLoopTagComment(std::string_view(tags->user_comments[i], tags->comment_lengths[i]), info_.tags);
    }
    return true;
  }

  int Read(float* stereo, int frames) override {
    int written = 0;
    int errors = 0;
    while (written < frames) {
      const int got = op_read_float_stereo(file_, stereo + 2 * written, 2 * (frames - written));
      if (got == OP_HOLE && ++errors < 8) continue;
      if (got <= 0) break;
      written += got;
    }
    return written;
  }

  bool Seek(int64_t frame) override { return op_pcm_seek(file_, frame) == 0; }

 private:
  StreamCursor cursor_;
  OggOpusFile* file_ = nullptr;
};

}  // namespace

std::unique_ptr<Decoder> OpenOpusDecoder(const SoundFile& file, std::string& error) {
  auto decoder = std::make_unique<OpusDecoder>(file);
  if (!decoder->Open(error)) return nullptr;
  return decoder;
}

}  // namespace platform
