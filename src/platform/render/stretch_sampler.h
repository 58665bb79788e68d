#pragma once
// Bilinear stretching with the edges repeated, for draws that only scale,
// flip and move: the same samples as SampleRowBilinearPadded, in two
// passes. Every row of such a draw walks the same source columns, so each
// column's pair of taps and weights across are worked out once per draw;
// then each row mixes its two source rows down once (16-bit sums, over just
// the columns the draw reaches), and each target pixel mixes its pair of
// those across. A draw blends each vector of samples into the target as
// soon as it is taken, so no sampled row is written and read again. Built
// for AVX2 and AVX-512; elsewhere (and for sources thinner than two pixels)
// each sample is taken on its own and the row blended after.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/render/blend_kernels.h"
#include "platform/render/fixed_walk.h"
#include "platform/render/stretch_tables.h"
#include "platform/render/surface.h"

namespace platform {

class StretchSampler {
 public:
  // Sets up the rows of `area`; `map` must be axis-aligned. The source must
  // outlive the rows sampled. `level` picks the build (Best: the widest
  // this CPU has).
  void Prepare(const Surface& source, bool opaqueSource, const FixedMap& map, const PixelRect& area,
               BlendKernelLevel level = BlendKernelLevel::Best);

  // Samples target row y (inside the area) into `out` (the area's width).
  void SampleRow(int y, uint32_t* out);

  // Samples every row of the area and blends it into the same area of
  // `target` by `params`: the pixels BlendRow would give from the rows
  // SampleRow gives.
  void BlendInto(const Surface& target, const BlendParams& params);

 private:
  BlendKernelLevel level_ = BlendKernelLevel::Baseline;
  bool twoPasses_ = false;
  StretchTables tables_;
  // The plans of the last few draws' columns, the oldest replaced first.
  std::array<ColumnPlan, 8> plans_;
  int nextPlan_ = 0;
  std::vector<uint32_t> row_;  // one sampled row, where samples are taken one by one
};

}  // namespace platform
