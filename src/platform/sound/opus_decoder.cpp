// Ogg Opus through opusfile, straight from the image. Opus always decodes at
// 48 kHz, and its loop tags count frames at that rate.
#include <opus/opusfile.h>

#include <string_view>

#include "platform/sound/decoder.h"
#include "platform/sound/loop_tags.h"

namespace platform {
namespace {

constexpr int kOpusRate = 48000;

class OpusDecoder final : public Decoder {
 public:
  explicit OpusDecoder(FileImage image) : image_(std::move(image)) {}
  ~OpusDecoder() override {
    if (file_ != nullptr) op_free(file_);
  }

  bool Open(std::string& error) {
    int status = 0;
    file_ = op_open_memory(image_->data(), image_->size(), &status);
    if (file_ == nullptr) {
      error = "damaged Ogg Opus file";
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
  FileImage image_;
  OggOpusFile* file_ = nullptr;
};

}  // namespace

std::unique_ptr<Decoder> OpenOpusDecoder(const FileImage& image, std::string& error) {
  auto decoder = std::make_unique<OpusDecoder>(image);
  if (!decoder->Open(error)) return nullptr;
  return decoder;
}

}  // namespace platform
