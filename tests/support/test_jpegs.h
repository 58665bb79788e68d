#pragma once
// JPEG files made in the test with libjpeg: baseline or progressive, with
// libjpeg's own scan script or one the test gives, grey, colour, CMYK or
// YCCK. The pixels are a fixed pattern of smooth ramps.
#include <vector>

#include "test_images.h"

namespace render_testing {

// One scan of a progressive script: the components it holds, the band of
// coefficients (first and last) and the bit positions of successive
// approximation (the previous scan's low bit and this one's).
struct JpegScan {
  std::vector<int> components;
  int firstCoefficient = 0, lastCoefficient = 0;
  int previousBit = 0, lowBit = 0;
};

struct JpegLayout {
  int width = 16, height = 16;
  int components = 3;           // 1 grey, 3 colour, 4 CMYK
  bool storedAsYcck = false;    // four components written as YCCK
  bool progressive = false;     // libjpeg's own progressive script
  std::vector<JpegScan> scans;  // this script in place of libjpeg's
};
Bytes EncodeJpeg(const JpegLayout& layout);

// The number of scans libjpeg writes for `layout`.
int JpegScanCount(const JpegLayout& layout);

}  // namespace render_testing
