#pragma once
// TIFF files made in memory with libtiff, 8 bits a sample, in strips of a
// given height (or one strip), plain or deflated, for the decoder's tests
// and benchmarks.
#include "test_images.h"

namespace render_testing {

enum class TiffAlpha { None, Unspecified, Premultiplied, Straight };

struct TiffLayout {
  int samples = 4;                  // 1 grey, 3 RGB, 4 RGB and an extra sample
  TiffAlpha alpha = TiffAlpha::Straight;  // how the extra sample is marked
  int rowsPerStrip = 0;             // 0: the whole image in one strip
  bool deflate = true;              // otherwise uncompressed
  bool bottomUp = false;            // rows stored bottom first, as the orientation tag says
};

// `pixels` are ARGB words whose channels are written as they are (grey takes
// the green channel); a straight-alpha layout takes them as straight alpha.
Bytes EncodeTiff(const platform::FrameBuffer& pixels, const TiffLayout& layout);

}  // namespace render_testing
