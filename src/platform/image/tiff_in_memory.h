#pragma once
// A TIFF file opened by libtiff over bytes in memory, at its first image.
// Each one reads on its own, so that several can read the same bytes at
// different places at once. Only the image library's own files use it.
#include <tiffio.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {

class TiffInMemory {
 public:
  explicit TiffInMemory(std::span<const uint8_t> bytes);
  ~TiffInMemory();
  TiffInMemory(const TiffInMemory&) = delete;
  TiffInMemory& operator=(const TiffInMemory&) = delete;

  // Null when the header could not be read.
  TIFF* get() const { return tiff_; }

  // Whether the image's pieces (strips or tiles, of every plane) are few
  // enough for its size: real writers make tiles of 16 x 16 pixels or more
  // and strips of a row or more, so a piece count past what the image's area
  // holds in such pieces (or past a few thousand, for a small image) is
  // refused with a reason in `error`. libtiff reads the tables of the pieces'
  // places only once one is read, so a refused file never costs them.
  bool PieceCountAllowed(std::string& error) const;

  // "damaged TIFF: " and libtiff's last complaint, or `otherwise` when it
  // made none.
  std::string DamageText(std::string_view otherwise) const;

  // The bytes read from or the position in the file, as libtiff's client
  // calls see them.
  struct Source {
    std::span<const uint8_t> bytes;
    toff_t position = 0;
    std::string lastError;
  };

 private:
  Source source_;
  TIFF* tiff_ = nullptr;
};

}  // namespace platform
