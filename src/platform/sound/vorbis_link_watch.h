#pragma once
// Watches the bytes an Ogg Vorbis file's reader is given, before it is given
// them, and refuses the file as damaged at the first page that would hand it
// a setup header past the bounds of CheckVorbisSetup, or a link past the
// last one a file may chain.
//
// The reader finds a chained file's links by seeking about the file and
// reads every link's headers as it opens it, keeping them all; so the watch
// follows every read the reader makes, wherever it seeks, instead of the file
// being scanned twice. Bytes read one after another are joined into pages as
// the reader joins them; a seek starts afresh, as the reader does.
//
// Chained files join a few songs, or an intro and a loop; a game's sound
// file of more than kMostLinks links is taken as damaged. With the bounds on
// each link's books, the headers the reader keeps stay within about
// kMostLinks x 2.5 MiB.
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class VorbisLinkWatch {
 public:
  static constexpr int kMostLinks = 32;

  VorbisLinkWatch();
  ~VorbisLinkWatch();
  VorbisLinkWatch(const VorbisLinkWatch&) = delete;
  VorbisLinkWatch& operator=(const VorbisLinkWatch&) = delete;

  // The reader seeked: the next bytes are not joined to those before.
  void Restart();
  // The `size` bytes at `offset` that the reader is about to be given. False
  // once the file is refused: the reader must not be given them, nor any more.
  bool Take(int64_t offset, const uint8_t* bytes, size_t size);

  bool Refused() const { return !error_.empty(); }
  // Why the file was refused, naming it as damaged.
  const std::string& Error() const { return error_; }

 private:
  // The pages being joined, the links seen and the headers being read.
  struct Pages;

  std::unique_ptr<Pages> pages_;
  int64_t next_ = -1;  // the offset after the bytes taken last
  std::string error_;
};

}  // namespace platform
