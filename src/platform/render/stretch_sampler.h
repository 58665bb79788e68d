#pragma once
// Bilinear stretching with the edges repeated, for draws that only scale,
// flip and move: the same samples as SampleRowBilinearPadded, in two
// passes. Every row of such a draw walks the same source columns, so each
// column's pair of taps and weights across are worked out once per draw;
// then each row mixes its two source rows down once (16-bit sums, over just
// the columns the draw reaches), and each target pixel mixes its pair of
// those across. Built for AVX2; elsewhere (and for sources thinner than two
// pixels) each sample is taken on its own.
#include <cstdint>
#include <vector>

#include "platform/render/blend_kernels.h"
#include "platform/render/fixed_walk.h"
#include "platform/render/surface.h"

namespace platform {

class StretchSampler {
 public:
  // Sets up the rows of `area`; `map` must be axis-aligned. The source must
  // outlive the rows sampled.
  void Prepare(const Surface& source, bool opaqueSource, const FixedMap& map, const PixelRect& area,
               BlendKernelLevel level = BlendKernelLevel::Best);

  // How many pixels SampleRow writes: the area's width, rounded up to a
  // whole vector.
  int RowLength() const { return static_cast<int>(columns_.size()); }

  // Samples target row y (inside the area) into `out` (RowLength() pixels,
  // of which the area's width are the row's).
  void SampleRow(int y, uint32_t* out);

 private:
  void MixDown(const uint32_t* top, const uint32_t* bottom, int count, int weightDown);
  void MixAcross(uint32_t* out) const;

  Surface source_{};
  bool opaque_ = false;
  const FixedMap* map_ = nullptr;
  PixelRect area_{};
  bool twoPasses_ = false;
  int first_ = 0, reach_ = 0;         // the source columns the pairs cover
  std::vector<int32_t> columns_;      // each target column's pair: its left tap, from first_
  std::vector<int16_t> weights_;      // (128 - wx, wx) four times per column, in the order MixAcross reads
  std::vector<uint16_t> down_;        // one row mixed down: four 16-bit channels per source column
};

}  // namespace platform
