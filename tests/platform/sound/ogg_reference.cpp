/*
 * Plays a whole Ogg sound through libvorbisfile or libopusfile, or through a kit decoder, and
 * records the results in one OggPlay shape so that they can be compared. PlayReference first cuts
 * the bytes after the last whole page, then hands them to the player for the codec. Each player
 * opens the sound, notes its length and loop tags, reads from the start to the end, and only then
 * does the seeks in the order given. All three read through ReadAll, which takes a small callback
 * giving interleaved stereo floats. A sound that does not open gives an OggPlay with opened false.
 */
#include "ogg_reference.h"

#include <opusfile.h>
#include <strings.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "ogg_repaging.h"

#if defined(__SANITIZE_ADDRESS__)
#define VIZU_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VIZU_LEAK_CHECKS 1
#endif
#endif
#ifdef VIZU_LEAK_CHECKS
#include <sanitizer/lsan_interface.h>
#endif

namespace testing_support {
namespace {

// The bytes as the library reads them: a file in memory.
struct MemoryFile {
  // Held by reference, so the vector must outlive every library call made on this source.
  const std::vector<uint8_t>& bytes;
  int64_t at = 0;
};

// Follows the fread contract: the result counts items, not bytes. The clamp makes a read from a
// position past the end give 0 instead of a negative size.
size_t ReadMemory(void* buffer, size_t size, size_t count, void* source) {
  auto& file = *static_cast<MemoryFile*>(source);
  const int64_t left = static_cast<int64_t>(file.bytes.size()) - file.at;
  const size_t taken = static_cast<size_t>(std::clamp<int64_t>(left, 0, static_cast<int64_t>(size * count)));
  if (taken > 0) std::memcpy(buffer, file.bytes.data() + file.at, taken);
  file.at += static_cast<int64_t>(taken);
  return size == 0 ? 0 : taken / size;
}

// Follows the fseek contract. A target before the first byte returns -1 and leaves the position as
// it was; one past the end is accepted, and ReadMemory then gives nothing there.
int SeekMemory(void* source, ogg_int64_t offset, int whence) {
  auto& file = *static_cast<MemoryFile*>(source);
  const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? file.at : static_cast<int64_t>(file.bytes.size());
  if (base + offset < 0) return -1;
  file.at = base + offset;
  return 0;
}

long TellMemory(void* source) { return static_cast<long>(static_cast<MemoryFile*>(source)->at); }

// "LOOPSTART=<digits>" and "LOOPLENGTH=<digits>", in any letter case.
void ReadLoopComment(std::string_view comment, OggPlay& play) {
  for (auto [name, value] : {std::pair{std::string_view("LOOPSTART="), &play.loopStart},
                             std::pair{std::string_view("LOOPLENGTH="), &play.loopLength}}) {
    // The strict size comparison skips a tag with nothing after the "=", so its field keeps its
    // value.
    if (comment.size() > name.size() && strncasecmp(comment.data(), name.data(), name.size()) == 0)
      *value = std::stoll(std::string(comment.substr(name.size())));
  }
}

// Reads with `read(stereo, frames)` (frames given, <= 0 at the end) up to `most` frames.
template <class Read>
std::vector<float> ReadAll(Read&& read, int64_t most) {
  std::vector<float> out;
  std::vector<float> chunk(2 * 4096);
  while (static_cast<int64_t>(out.size() / 2) < most) {
    // The request shrinks to what is still wanted, so the result never passes `most`: with 5000
    // wanted and full reads, it asks for 4096 frames, then 904.
    const int got = read(chunk.data(), static_cast<int>(std::min<int64_t>(4096, most - out.size() / 2)));
    if (got <= 0) break;
    out.insert(out.end(), chunk.begin(), chunk.begin() + 2 * got);
  }
  return out;
}

OggPlay PlayVorbis(const std::vector<uint8_t>& bytes, const std::vector<int64_t>& seeks, int64_t framesAfterSeek) {
  OggPlay play;
  MemoryFile file{bytes};
  OggVorbis_File vf;
  // The null entry is the close callback: the library has nothing to close, as the bytes belong to
  // the caller.
  const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
  // The library leaks a chained file's list of stream serial numbers when it
  // refuses a later link's headers: not the kit's leak.
#ifdef VIZU_LEAK_CHECKS
  __lsan_disable();
#endif
  const int opened = ov_open_callbacks(&file, &vf, nullptr, 0, callbacks);
#ifdef VIZU_LEAK_CHECKS
  // Leak checks come back on right after the open, so that allocations made later are still
  // tracked.
  __lsan_enable();
#endif
  if (opened != 0) return play;
  play.opened = true;
  play.channels = ov_info(&vf, -1)->channels;
  play.frames = ov_pcm_total(&vf, -1);
  // Each link starts where the lengths before it add up to: links of 1000, 500 and 200 frames give
  // 0, 1000 and 1500.
  for (int64_t link = 0, at = 0; link < ov_streams(&vf); at += ov_pcm_total(&vf, static_cast<int>(link++)))
    play.linkStarts.push_back(at);
  if (const vorbis_comment* comments = ov_comment(&vf, -1)) {
    for (int i = 0; i < comments->comments; ++i)
      ReadLoopComment(std::string_view(comments->user_comments[i], comments->comment_lengths[i]), play);
  }
  // The kit's decoder started every sound at its first frame.
  if (ov_pcm_tell(&vf) != 0 && ov_pcm_seek(&vf, 0) != 0) play.opened = false;
  auto read = [&](float* stereo, int frames) {
    // The count of holes starts anew with each call. Seven gaps in the data are stepped over; an
    // eighth, or any other error, reads as the end.
    for (int holes = 0;;) {
      float** pcm = nullptr;
      int link = 0;
      const long got = ov_read_float(&vf, &pcm, frames, &link);
      if (got == OV_HOLE && ++holes < 8) continue;
      if (got <= 0) return 0;
      // Links of a chain may differ in channels, so the count is asked for the link these samples
      // came from. A mono link gives channel 0 to both sides.
      const int right = ov_info(&vf, link)->channels > 1 ? 1 : 0;
      for (long i = 0; i < got; ++i) {
        stereo[2 * i] = pcm[0][i];
        stereo[2 * i + 1] = pcm[right][i];
      }
      return static_cast<int>(got);
    }
  };
  play.whole = ReadAll(read, INT64_MAX);
  for (int64_t frame : seeks) {
    // A refused seek is still recorded, with done false and no samples, so the results stay in
    // step with `seeks`.
    SeekPlay seek{frame, ov_pcm_seek(&vf, frame) == 0, {}};
    if (seek.done) seek.stereo = ReadAll(read, framesAfterSeek);
    play.seeks.push_back(std::move(seek));
  }
  ov_clear(&vf);
  return play;
}

OggPlay PlayOpus(const std::vector<uint8_t>& bytes, const std::vector<int64_t>& seeks, int64_t framesAfterSeek) {
  OggPlay play;
  int status = 0;
  // The library reads straight from this memory without copying it, so `bytes` must stay alive
  // until op_free.
  OggOpusFile* of = op_open_memory(bytes.data(), bytes.size(), &status);
  if (of == nullptr) return play;
  play.opened = true;
  play.channels = op_channel_count(of, -1);
  play.frames = op_pcm_total(of, -1);
  for (int link = 0, at = 0; link < op_link_count(of); at += static_cast<int>(op_pcm_total(of, link++)))
    play.linkStarts.push_back(at);
  if (const OpusTags* tags = op_tags(of, -1)) {
    for (int i = 0; i < tags->comments; ++i)
      ReadLoopComment(std::string_view(tags->user_comments[i], tags->comment_lengths[i]), play);
  }
  auto read = [&](float* stereo, int frames) {
    for (int holes = 0;;) {
      // The size is given in floats, not frames, hence the doubling; the result is in frames.
      const int got = op_read_float_stereo(of, stereo, 2 * frames);
      if (got == OP_HOLE && ++holes < 8) continue;
      return std::max(got, 0);
    }
  };
  play.whole = ReadAll(read, INT64_MAX);
  for (int64_t frame : seeks) {
    SeekPlay seek{frame, op_pcm_seek(of, frame) == 0, {}};
    if (seek.done) seek.stereo = ReadAll(read, framesAfterSeek);
    play.seeks.push_back(std::move(seek));
  }
  op_free(of);
  return play;
}

// The bytes up to the end of the file's last whole page: the kit gave the
// libraries the file as ending there (a file cut within a page of a later
// link is otherwise refused by libvorbisfile).
std::vector<uint8_t> UpToLastPage(const std::vector<uint8_t>& bytes) {
  ogg_sync_state sync;
  StartOggSync(sync, bytes);
  ogg_page page;
  size_t at = 0;
  size_t end = 0;
  // A positive step is the size of a whole page, a negative one is bytes skipped to find the next,
  // and 0 means no further page can be completed. Both kinds move `at`, but only a page moves
  // `end`: 10 stray bytes, a page of 100 and a cut tail of 30 give an end of 110.
  for (long step; (step = ogg_sync_pageseek(&sync, &page)) != 0;) {
    at += static_cast<size_t>(step > 0 ? step : -step);
    if (step > 0) end = at;
  }
  ogg_sync_clear(&sync);
  return std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(end));
}

}  // namespace

OggPlay PlayReference(OggCodec codec, const std::vector<uint8_t>& bytes, const std::vector<int64_t>& seeks,
                      int64_t framesAfterSeek) {
  // Kept in a local because both players read from it in place until they return.
  const std::vector<uint8_t> pages = UpToLastPage(bytes);
  return codec == OggCodec::Vorbis ? PlayVorbis(pages, seeks, framesAfterSeek)
                                   : PlayOpus(pages, seeks, framesAfterSeek);
}

OggPlay PlayDecoder(platform::Decoder* decoder, const std::vector<int64_t>& seeks, int64_t framesAfterSeek) {
  OggPlay play;
  // A refusal comes out just as a failed open does in the reference players, so the two compare
  // equal.
  if (decoder == nullptr) return play;
  play.opened = true;
  const platform::DecoderInfo& info = decoder->Info();
  play.channels = info.channels;
  play.frames = info.frames;
  play.loopStart = info.tags.start;
  play.loopLength = info.tags.length;
  auto read = [&](float* stereo, int frames) { return decoder->Read(stereo, frames); };
  play.whole = ReadAll(read, INT64_MAX);
  for (int64_t frame : seeks) {
    SeekPlay seek{frame, decoder->Seek(frame), {}};
    if (seek.done) seek.stereo = ReadAll(read, framesAfterSeek);
    play.seeks.push_back(std::move(seek));
  }
  return play;
}

}  // namespace testing_support
