#pragma once
// Watches the bytes an Ogg Vorbis file's reader is given, before it is given
// them, and refuses the file as damaged at the first page that would hand it
// a setup header past the bounds of CheckVorbisSetup, or the link whose
// headers would bring what the reader keeps of all links past a bound.
//
// The reader finds a chained file's links by seeking about the file and
// reads every link's headers as it opens it, keeping them all; so the watch
// follows every read the reader makes, wherever it seeks, instead of the file
// being scanned twice. Bytes read one after another are cut into pages as
// the reader cuts them; a seek starts afresh, as the reader does.
//
// Chained files join songs, an intro and a loop, whole albums or hours of a
// radio capture: their number of links is not bounded, what the reader
// keeps of their setup headers is. A real encoder's link costs the reader
// at most about 0.05 MB, so the bound lets about 1,300 of the largest real
// links, and more of common ones, be joined, while a file of hostile links
// costs at most kMostHeldBytesOfAllLinks beside its own bytes (a link within
// every bound of the setup holds at most about 2.9 MB).
//
// Of the header packets only the setup is joined: the identification's first
// bytes are kept for its channels, and the comment packet's bytes are passed
// by (the reader keeps the comments; they need not be held twice).
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class VorbisLinkWatch {
 public:
  // What the setup headers of all links may take while the reader keeps them.
  static constexpr int64_t kMostHeldBytesOfAllLinks = int64_t{64} << 20;
  // The longest setup header joined: past the longest that books within
  // every bound take, and a hundred times a real encoder's.
  static constexpr int64_t kMostSetupBytes = int64_t{2} << 20;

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
  // The links whose setup header has passed, and what they cost the reader.
  int Links() const;
  int64_t HeldBytes() const;

 private:
  // The pages being cut, the links seen and the headers being read.
  struct Pages;

  std::unique_ptr<Pages> pages_;
  int64_t next_ = -1;  // the offset after the bytes taken last
  std::string error_;
};

}  // namespace platform
