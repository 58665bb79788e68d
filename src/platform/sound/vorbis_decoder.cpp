// Ogg Vorbis through vorbisfile, read from the sound file through callbacks.
// Every byte vorbisfile reads passes a VorbisLinkWatch first, so that no
// setup header past the bounds of real encoders reaches the library, in the
// first link or in any other. The file it is given ends where its last page
// does (see FindOggEnd), so that bytes after that page cost one read.
#include <vorbis/vorbisfile.h>

#include <cerrno>
#include <string_view>

#include "platform/sound/decoder.h"
#include "platform/sound/loop_tags.h"
#include "platform/sound/ogg_end.h"
#include "platform/sound/stream_cursor.h"
#include "platform/sound/vorbis_link_watch.h"
#include "platform/system/memory_refusal.h"
#include "platform/system/step_stops.h"

namespace platform {
namespace {

// The sound file as vorbisfile reads it: through the watch.
struct WatchedFile {
  explicit WatchedFile(SoundFile file) : cursor(std::move(file)) {}
  StreamCursor cursor;
  VorbisLinkWatch watch;
  bool readFailed = false;  // a read failed since the open began
};

size_t ReadCallback(void* buffer, size_t size, size_t count, void* source) {
  auto& file = *static_cast<WatchedFile*>(source);
  if (size == 0 || file.watch.Refused()) return 0;
  size_t taken = 0;
  // A request for memory that fails here is a failed read: no exception
  // crosses the library, whose state it would leave half changed.
  const bool ran = RanWithinMemory([&] {
    const int64_t at = file.cursor.Tell();
    const size_t got = file.cursor.Read(buffer, size * count);
    // vorbisfile takes a short read with errno set as a failed read, which
    // ends its work (a search of the file from its end among it) at once;
    // without errno, as the end of the file, which a search steps past.
    if (file.cursor.LastReadFailed()) {
      errno = EIO;
      file.readFailed = true;
    }
    if (file.watch.Take(at, static_cast<const uint8_t*>(buffer), got)) taken = got / size;
  });
  if (!ran) errno = ENOMEM;
  return taken;
}

int SeekCallback(void* source, ogg_int64_t offset, int whence) {
  auto& file = *static_cast<WatchedFile*>(source);
  int result = -1;
  (void)RanWithinMemory([&] {
    if (file.watch.Refused() || !file.cursor.Seek(offset, whence)) return;
    file.watch.Restart();
    result = 0;
  });
  return result;
}

long TellCallback(void* source) { return static_cast<long>(static_cast<WatchedFile*>(source)->cursor.Tell()); }

class VorbisDecoder final : public Decoder {
 public:
  explicit VorbisDecoder(SoundFile file) : file_(std::move(file)) {}
  ~VorbisDecoder() override {
    if (open_) ov_clear(&vorbis_);
  }

  bool Open(std::string& error) {
    if (!EndAtLastPage(file_.cursor, error)) return false;
    const ov_callbacks callbacks{ReadCallback, SeekCallback, nullptr, TellCallback};
    const int opened = ov_open_callbacks(&file_, &vorbis_, nullptr, 0, callbacks);
    open_ = opened == 0;
    if (file_.watch.Refused()) {
      error = file_.watch.Error();
      return false;
    }
    if (!open_) {
      error = file_.readFailed || StopRequested() ? file_.cursor.FailedReadReason() : "damaged Ogg Vorbis file";
      return false;
    }
    const vorbis_info* info = ov_info(&vorbis_, -1);
    if (info == nullptr || info->channels <= 0 || info->rate <= 0) {
      error = "damaged Ogg Vorbis header";
      return false;
    }
    info_.rate = static_cast<int>(info->rate);
    info_.channels = info->channels;
    info_.frames = ov_pcm_total(&vorbis_, -1);
    if (const vorbis_comment* comments = ov_comment(&vorbis_, -1)) {
      for (int i = 0; i < comments->comments; ++i)
        ReadLoopTagComment(std::string_view(comments->user_comments[i], comments->comment_lengths[i]), info_.tags);
    }
    DropComments();
    // Straight after its open, the reader of a chained file may stand past a
    // short first link (it says so); every reader starts at the first frame,
    // so it is moved there.
    if (ov_pcm_tell(&vorbis_) != 0 && ov_pcm_seek(&vorbis_, 0) != 0) {
      error = file_.watch.Refused()                     ? file_.watch.Error()
              : file_.readFailed || StopRequested() ? file_.cursor.FailedReadReason()
                                                    : "damaged Ogg Vorbis file: its start cannot be read";
      return false;
    }
    return true;
  }

  int Read(float* stereo, int frames) override {
    int written = 0;
    int holes = 0;
    while (written < frames) {
      float** channels = nullptr;
      int link = 0;
      const long got = ov_read_float(&vorbis_, &channels, frames - written, &link);
      if (got == OV_HOLE && ++holes < 8) continue;  // a gap in the data: skip it
      if (got <= 0) break;
      const vorbis_info* info = ov_info(&vorbis_, link);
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

  bool Seek(int64_t frame) override { return ov_pcm_seek(&vorbis_, frame) == 0; }

 private:
  // The reader keeps every link's comments for as long as it is open, and
  // nothing but the loop tags is read from them: they are let go once read
  // (a cover picture among them can take megabytes).
  void DropComments() {
    for (long link = 0; link < ov_streams(&vorbis_); ++link) {
      if (vorbis_comment* comments = ov_comment(&vorbis_, static_cast<int>(link))) {
        vorbis_comment_clear(comments);
        vorbis_comment_init(comments);
      }
    }
  }

  WatchedFile file_;
  OggVorbis_File vorbis_{};
  bool open_ = false;
};

}  // namespace

std::unique_ptr<Decoder> OpenVorbisDecoder(const SoundFile& file, std::string& error) {
  auto decoder = std::make_unique<VorbisDecoder>(file);
  if (!decoder->Open(error)) return nullptr;
  return decoder;
}

}  // namespace platform
