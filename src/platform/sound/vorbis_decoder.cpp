// Ogg Vorbis through vorbisfile, read from the sound file through callbacks.
#include <vorbis/vorbisfile.h>

#include <string_view>

#include "platform/sound/decoder.h"
#include "platform/sound/loop_tags.h"
#include "platform/sound/stream_cursor.h"

namespace platform {
namespace {

size_t ReadCallback(void* buffer, size_t size, size_t count, void* source) {
  if (size == 0) return 0;
  return static_cast<StreamCursor*>(source)->Read(buffer, size * count) / size;
}

int SeekCallback(void* source, ogg_int64_t offset, int whence) {
  return static_cast<StreamCursor*>(source)->Seek(offset, whence) ? 0 : -1;
}

long TellCallback(void* source) { return static_cast<long>(static_cast<StreamCursor*>(source)->Tell()); }

class VorbisDecoder final : public Decoder {
 public:
  explicit VorbisDecoder(SoundFile file) : cursor_(std::move(file)) {}
  ~VorbisDecoder() override {
    if (open_) ov_clear(&file_);
  }

  bool Open(std::string& error) {
    const ov_callbacks callbacks{ReadCallback, SeekCallback, nullptr, TellCallback};
    if (ov_open_callbacks(&cursor_, &file_, nullptr, 0, callbacks) != 0) {
      error = "damaged Ogg Vorbis file";
      return false;
    }
    open_ = true;
    const vorbis_info* info = ov_info(&file_, -1);
    if (info == nullptr || info->channels <= 0 || info->rate <= 0) {
      error = "damaged Ogg Vorbis header";
      return false;
    }
    info_.rate = static_cast<int>(info->rate);
    info_.channels = info->channels;
    info_.frames = ov_pcm_total(&file_, -1);
    if (const vorbis_comment* comments = ov_comment(&file_, -1)) {
      for (int i = 0; i < comments->comments; ++i)
        ReadLoopTagComment(std::string_view(comments->user_comments[i], comments->comment_lengths[i]), info_.tags);
    }
    return true;
  }

  int Read(float* stereo, int frames) override {
    int written = 0;
    int holes = 0;
    while (written < frames) {
      float** channels = nullptr;
      int link = 0;
      const long got = ov_read_float(&file_, &channels, frames - written, &link);
      if (got == OV_HOLE && ++holes < 8) continue;  // a gap in the data: skip it
      if (got <= 0) break;
      const vorbis_info* info = ov_info(&file_, link);
      const int count = info != nullptr ? info->channels : 1;
      for (long i = 0; i < got; ++i) {
        const float left = channels[0][i];
        stereo[2 * (written + i)] = left;
        stereo[2 * (written + i) + 1] = count > 1 ? channels[1][i] : left;
      }
      written += static_cast<int>(got);
    }
    return written;
  }

  bool Seek(int64_t frame) override { return ov_pcm_seek(&file_, frame) == 0; }

 private:
  StreamCursor cursor_;
  OggVorbis_File file_{};
  bool open_ = false;
};

}  // namespace

std::unique_ptr<Decoder> OpenVorbisDecoder(const SoundFile& file, std::string& error) {
  auto decoder = std::make_unique<VorbisDecoder>(file);
  if (!decoder->Open(error)) return nullptr;
  return decoder;
}

}  // namespace platform
