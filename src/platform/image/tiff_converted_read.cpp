// libtiff's RGBA reader converts a whole image in one call, holding a whole
// strip beside it: a plainly written file is one strip, so the image twice
// over (four times for 16-bit samples), and deaf to a signal until the end.
// Here its conversion routines (the "put" routines that its reader calls for
// each strip or tile) are called on pieces we read ourselves, straight into
// the frame, so the results are that reader's, pixel for pixel. The routines
// pack red in the low byte; we swap red and blue into our ARGB words.
#include "platform/image/tiff_converted_read.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/image/format_decoders.h"
#include "platform/system/step_stops.h"

namespace platform {
namespace {

// libtiff's conversion state for the image.
struct Conversion {
  TIFFRGBAImage image{};
  bool begun = false;
  ~Conversion() {
    if (begun) TIFFRGBAImageEnd(&image);
  }
};

// Where the converted pixels of the file's rows land in the frame, whose rows
// run top to bottom and columns left to right whatever the file's
// orientation (the rotated orientations are taken as their unrotated
// neighbours, as libtiff's reader does).
class Placement {
 public:
  Placement(uint16_t orientation, FrameBuffer& frame) : frame_(frame) {
    switch (orientation) {
      case ORIENTATION_TOPRIGHT:
      case ORIENTATION_RIGHTTOP: mirrored_ = true; break;
      case ORIENTATION_BOTRIGHT:
      case ORIENTATION_RIGHTBOT: mirrored_ = upsideDown_ = true; break;
      case ORIENTATION_BOTLEFT:
      case ORIENTATION_LEFTBOT: upsideDown_ = true; break;
      default: break;
    }
  }

  uint32_t FrameRow(uint32_t fileRow) const { return upsideDown_ ? Height() - 1 - fileRow : fileRow; }
  uint32_t* At(uint32_t fileRow, uint32_t column) {
    return frame_.pixels.data() + static_cast<size_t>(FrameRow(fileRow)) * Width() + column;
  }
  // What a put routine adds to its output after a row of `width` pixels to
  // reach the next file row.
  int32_t Skew(uint32_t width) const {
    const int32_t w = static_cast<int32_t>(Width()), piece = static_cast<int32_t>(width);
    return upsideDown_ ? -(w + piece) : w - piece;
  }
  // Once the file's rows [first, first + count) are whole: our byte order,
  // and the mirror.
  void Finish(uint32_t first, uint32_t count) {
    for (uint32_t r = first; r < first + count; ++r) {
      uint32_t* row = At(r, 0);
      for (uint32_t* p = row; p != row + Width(); ++p) {
        *p = (*p & 0xFF00FF00u) | ((*p & 0xFF) << 16) | ((*p >> 16) & 0xFF);
      }
      if (mirrored_) std::reverse(row, row + Width());
    }
  }

 private:
  uint32_t Width() const { return static_cast<uint32_t>(frame_.width); }
  uint32_t Height() const { return static_cast<uint32_t>(frame_.height); }

  FrameBuffer& frame_;
  bool upsideDown_ = false;
  bool mirrored_ = false;
};

// The samples of one piece: one buffer of interleaved samples, or one buffer
// per plane read (the colour planes, and the alpha plane when there is one).
class Samples {
 public:
  explicit Samples(const TIFFRGBAImage& image) {
    if (image.isContig) {
      planes_ = {0};
      return;
    }
    // As libtiff's reader: grey and palette have one colour plane, the others three.
    const bool oneColour = image.photometric == PHOTOMETRIC_MINISWHITE ||
                           image.photometric == PHOTOMETRIC_MINISBLACK || image.photometric == PHOTOMETRIC_PALETTE;
    const uint16_t colours = oneColour ? 1 : 3;
    for (uint16_t s = 0; s < colours; ++s) planes_.push_back(s);
    if (image.alpha) planes_.push_back(colours);
    oneColour_ = oneColour;
    alpha_ = image.alpha != 0;
  }

  const std::vector<uint16_t>& Planes() const { return planes_; }
  void Allocate(size_t bytesPerPlane) {
    buffers_.resize(planes_.size());  // each made in place: no copy of a large buffer
    for (std::vector<uint8_t>& buffer : buffers_) buffer.assign(bytesPerPlane, 0);
  }
  uint8_t* Buffer(size_t plane) { return buffers_[plane].data(); }
  size_t BytesPerPlane() const { return buffers_.empty() ? 0 : buffers_[0].size(); }

  // Converts `rows` rows of `width` pixels from the buffers into the frame
  // at the file's `row` and `column`; `fromSkew` pixels of each buffered row
  // are past the piece.
  void Put(TIFFRGBAImage& image, Placement& place, uint32_t row, uint32_t column, uint32_t width, uint32_t rows,
           int32_t fromSkew) {
    uint32_t* to = place.At(row, column);
    const int32_t toSkew = place.Skew(width);
    const uint32_t y = place.FrameRow(row);
    if (image.isContig) {
      image.put.contig(&image, to, column, y, width, rows, fromSkew, toSkew, Buffer(0));
      return;
    }
    uint8_t* red = Buffer(0);
    uint8_t* green = oneColour_ ? red : Buffer(1);
    uint8_t* blue = oneColour_ ? red : Buffer(2);
    uint8_t* alpha = alpha_ ? Buffer(planes_.size() - 1) : nullptr;
    image.put.separate(&image, to, column, y, width, rows, fromSkew, toSkew, red, green, blue, alpha);
  }

 private:
  std::vector<uint16_t> planes_;
  std::vector<std::vector<uint8_t>> buffers_;
  bool oneColour_ = false;
  bool alpha_ = false;
};

bool Stopped(std::string& error) {
  if (!StopBeforeStep(StoppableWork::ImageDecode)) return false;
  error = kImageDecodeStopped;
  return true;
}

bool ReadTiles(const TiffInMemory& file, Conversion& c, Placement& place, const TiffPieceBounds& bounds,
               std::string& error) {
  TIFF* tiff = file.get();
  uint32_t tileWidth = 0, tileHeight = 0;
  TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
  TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileHeight);
  Samples samples(c.image);
  const uint64_t tileBytes = TIFFTileSize64(tiff);
  if (tileWidth == 0 || tileHeight == 0 || tileBytes == 0) {
    error = file.DamageText("no tile size");
    return false;
  }
  if (tileBytes * samples.Planes().size() > static_cast<uint64_t>(bounds.largestPieceBytes)) {
    error = "TIFF tiles are too large (" + std::to_string(tileWidth) + " x " + std::to_string(tileHeight) + ", " +
            std::to_string(tileBytes * samples.Planes().size()) + " bytes, more than the " +
            std::to_string(bounds.largestPieceBytes) + " a tile may take)";
    return false;
  }
  samples.Allocate(static_cast<size_t>(tileBytes));
  const uint32_t width = c.image.width, height = c.image.height;
  for (uint32_t y = 0; y < height; y += tileHeight) {
    const uint32_t rows = std::min(tileHeight, height - y);
    for (uint32_t x = 0; x < width; x += tileWidth) {
      // A tile may take up to `largestPieceBytes`: asked before each plane
      // is decoded and again before it is converted.
      for (size_t k = 0; k < samples.Planes().size(); ++k) {
        if (Stopped(error)) return false;
        if (TIFFReadTile(tiff, samples.Buffer(k), x, y, 0, samples.Planes()[k]) < 0) {
          error = file.DamageText("cannot read a tile");
          return false;
        }
      }
      if (Stopped(error)) return false;
      const uint32_t columns = std::min(tileWidth, width - x);
      samples.Put(c.image, place, y, x, columns, rows, static_cast<int32_t>(tileWidth - columns));
    }
    place.Finish(y, rows);
  }
  return true;
}

// Small strips: each read whole, then converted.
bool ReadWholeStrips(const TiffInMemory& file, Conversion& c, Placement& place, Samples& samples,
                     uint32_t rowsPerStrip, std::string& error) {
  TIFF* tiff = file.get();
  for (uint32_t row = 0; row < c.image.height; row += rowsPerStrip) {
    if (Stopped(error)) return false;
    for (size_t k = 0; k < samples.Planes().size(); ++k) {
      const uint32_t strip = TIFFComputeStrip(tiff, row, samples.Planes()[k]);
      if (TIFFReadEncodedStrip(tiff, strip, samples.Buffer(k), static_cast<tmsize_t>(samples.BytesPerPlane())) < 0) {
        error = file.DamageText("cannot read a strip");
        return false;
      }
    }
    const uint32_t rows = std::min(rowsPerStrip, c.image.height - row);
    samples.Put(c.image, place, row, 0, c.image.width, rows, 0);
    place.Finish(row, rows);
  }
  return true;
}

// Large strips: a group of rows at a time (the rows of one block of a
// subsampled YCbCr image, otherwise one), each plane by a reader of its own
// so that every plane's strip is decoded once, front to back.
bool ReadRowGroups(const TiffInMemory& file, std::span<const uint8_t> bytes, Conversion& c, Placement& place,
                   Samples& samples, uint32_t rowsPerStrip, const TiffPieceBounds& bounds, std::string& error) {
  uint32_t group = 1;
  if (c.image.isContig && c.image.photometric == PHOTOMETRIC_YCBCR) {
    uint16_t across = 1, down = 1;
    TIFFGetFieldDefaulted(file.get(), TIFFTAG_YCBCRSUBSAMPLING, &across, &down);
    group = std::max<uint32_t>(down, 1);
  }
  if (c.image.height % group != 0 || rowsPerStrip % group != 0) {
    error = "unsupported TIFF layout: subsampled YCbCr in large strips that end inside a block of rows";
    return false;
  }
  const uint64_t scanline = TIFFScanlineSize64(file.get());
  if (scanline == 0 || scanline * group * samples.Planes().size() > static_cast<uint64_t>(bounds.largestPieceBytes)) {
    error = file.DamageText("rows of no or too many bytes");
    return false;
  }
  samples.Allocate(static_cast<size_t>(scanline * group));
  std::vector<std::unique_ptr<TiffInMemory>> ownReaders;
  std::vector<const TiffInMemory*> readers{&file};
  for (size_t k = 1; k < samples.Planes().size(); ++k) {
    ownReaders.push_back(std::make_unique<TiffInMemory>(bytes));
    if (!ownReaders.back()->get()) {
      error = ownReaders.back()->DamageText("cannot read the header");
      return false;
    }
    readers.push_back(ownReaders.back().get());
  }
  for (uint32_t row = 0; row < c.image.height; row += group) {
    if (Stopped(error)) return false;
    for (size_t k = 0; k < readers.size(); ++k) {
      for (uint32_t i = 0; i < group; ++i) {
        uint8_t* to = samples.Buffer(k) + static_cast<size_t>(scanline) * i;
        if (TIFFReadScanline(readers[k]->get(), to, row + i, samples.Planes()[k]) < 0) {
          error = readers[k]->DamageText("cannot read a row");
          return false;
        }
      }
    }
    samples.Put(c.image, place, row, 0, c.image.width, group, 0);
    place.Finish(row, group);
  }
  return true;
}

bool ReadStrips(const TiffInMemory& file, std::span<const uint8_t> bytes, Conversion& c, Placement& place,
                const TiffPieceBounds& bounds, std::string& error) {
  uint32_t rowsPerStrip = 0;
  TIFFGetFieldDefaulted(file.get(), TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
  rowsPerStrip = std::clamp<uint32_t>(rowsPerStrip, 1, c.image.height);
  Samples samples(c.image);
  const uint64_t stripBytes = TIFFStripSize64(file.get());
  if (stripBytes == 0) {
    error = file.DamageText("strips of no bytes");
    return false;
  }
  if (stripBytes * samples.Planes().size() <= static_cast<uint64_t>(bounds.wholeStripBytes)) {
    samples.Allocate(static_cast<size_t>(stripBytes));
    return ReadWholeStrips(file, c, place, samples, rowsPerStrip, error);
  }
  return ReadRowGroups(file, bytes, c, place, samples, rowsPerStrip, bounds, error);
}

}  // namespace

bool ReadConvertedTiff(const TiffInMemory& file, std::span<const uint8_t> bytes, FrameBuffer& frame,
                       std::string& error, const TiffPieceBounds& bounds) {
  TIFF* tiff = file.get();
  Conversion c;
  char refusal[1024] = "";
  if (!TIFFRGBAImageOK(tiff, refusal) || !TIFFRGBAImageBegin(&c.image, tiff, 1, refusal)) {
    error = std::string("damaged TIFF: ") + refusal;
    return false;
  }
  c.begun = true;
  if (c.image.width != static_cast<uint32_t>(frame.width) || c.image.height != static_cast<uint32_t>(frame.height)) {
    error = "damaged TIFF: the size changed while reading";
    return false;
  }
  Placement place(c.image.orientation, frame);
  return TIFFIsTiled(tiff) ? ReadTiles(file, c, place, bounds, error)
                           : ReadStrips(file, bytes, c, place, bounds, error);
}

}  // namespace platform
