#include "platform/render/stretch_sampler.h"

#include <algorithm>

#include "platform/render/fixed_samplers.h"
#include "platform/render/kernel_level.h"
#include "platform/render/stretch_kernels.h"

namespace platform {
namespace {

template <typename T>
void Grow(std::vector<T>& v, size_t n) {
  if (v.size() < n) v.resize(n);
}

// Calls visit(block, column, eight values) for every column of every
// block, in the order of the block layout.
template <typename T, typename Visit>
void ForEachSlot(const StretchTables& t, T* values, Visit visit) {
  const int lanes = t.block / 4;
  for (int b = 0; b < t.blocks; ++b) {
    for (int k = 0; k < 4; ++k) {
      for (int lane = 0; lane < lanes; ++lane, values += 8) visit(b, b * t.block + 4 * lane + k, values);
    }
  }
}

// Each block's window and each of its columns' words there; false (and
// nothing laid out) when some block's pairs spread wider than a window.
bool LayOutWindows(StretchTables& t) {
  Grow(t.windows, static_cast<size_t>(t.blocks));
  for (int b = 0; b < t.blocks; ++b) {
    const auto from = t.columns.begin() + static_cast<ptrdiff_t>(b) * t.block;
    const auto [lowest, highest] = std::minmax_element(from, from + t.block);
    if (*highest + 1 - *lowest >= StretchTables::kWindow) return false;
    t.windows[static_cast<size_t>(b)] = *lowest;
  }
  Grow(t.picks, t.weights.size());
  ForEachSlot(t, t.picks.data(), [&](int b, int c, int16_t* words) {
    const int left = (t.columns[static_cast<size_t>(c)] - t.windows[static_cast<size_t>(b)]) * 4;
    for (int channel = 0; channel < 4; ++channel) {
      words[2 * channel] = static_cast<int16_t>(left + channel);
      words[2 * channel + 1] = static_cast<int16_t>(left + 4 + channel);
    }
  });
  return true;
}

}  // namespace

void StretchSampler::Prepare(const Surface& source, bool opaqueSource, const FixedMap& map, const PixelRect& area,
                             BlendKernelLevel level) {
  StretchTables& t = tables_;
  t.source = source;
  t.opaque = opaqueSource;
  t.map = &map;
  t.area = area;
  level_ = ChosenKernelLevel(level);
  twoPasses_ = level_ != BlendKernelLevel::Baseline && map.AxisAligned() && source.width >= 2 && source.height >= 2;
  if (!twoPasses_) return;
  t.block = level_ == BlendKernelLevel::Avx512 ? 16 : 8;
  const int n = area.width();
  t.blocks = (n + t.block - 1) / t.block;
  const size_t count = static_cast<size_t>(t.blocks) * t.block;
  Grow(t.columns, count);
  Grow(t.weights, count * 8);
  const FixedRowWalk walk = map.Row(area.left, area.top);
  int lowest = source.width, highest = 0;
  for (size_t c = 0; c < count; ++c) {
    // Columns past the row's end repeat its last one.
    const int64_t step = std::min<int64_t>(static_cast<int64_t>(c), n - 1);
    int first = 0, weight = 0;
    FoldToPair(static_cast<int32_t>(walk.u + step * walk.du), source.width - 2, first, weight);
    t.columns[c] = first;
    lowest = std::min(lowest, first), highest = std::max(highest, first);
  }
  ForEachSlot(t, t.weights.data(), [&](int, int c, int16_t* w) {
    const int64_t step = std::min(c, n - 1);
    int first = 0, weight = 0;
    FoldToPair(static_cast<int32_t>(walk.u + step * walk.du), source.width - 2, first, weight);
    for (int i = 0; i < 8; i += 2) w[i] = static_cast<int16_t>(128 - weight), w[i + 1] = static_cast<int16_t>(weight);
  });
  for (size_t c = 0; c < count; ++c) t.columns[c] -= lowest;
  t.first = lowest;
  t.reach = highest + 2 - lowest;  // each pair's second tap too
  Grow(t.down, static_cast<size_t>(t.reach + StretchTables::kWindow) * 4);
  t.windowed = level_ == BlendKernelLevel::Avx512 && LayOutWindows(t);
}

void StretchSampler::SampleRow(int y, uint32_t* out) {
  const StretchTables& t = tables_;
  if (!twoPasses_) {
    SampleRowBilinearPadded(t.source, t.opaque, t.map->Row(t.area.left, y), t.area.width(), out,
                            BlendKernelLevel::Baseline);
  } else if (level_ == BlendKernelLevel::Avx512) {
    SampleStretchedRowAvx512(tables_, y, out);
  } else {
    SampleStretchedRowAvx2(tables_, y, out);
  }
}

void StretchSampler::BlendInto(const Surface& target, const BlendParams& params) {
  const PixelRect& area = tables_.area;
  if (area.empty()) return;
  if (twoPasses_) {
    if (level_ == BlendKernelLevel::Avx512) {
      BlendStretchedRowsAvx512(tables_, target, params);
    } else {
      BlendStretchedRowsAvx2(tables_, target, params);
    }
    return;
  }
  row_.resize(static_cast<size_t>(area.width()));
  for (int y = area.top; y < area.bottom; ++y) {
    SampleRow(y, row_.data());
    BlendRow(params, target.Row(y) + area.left, row_.data(), area.width(), level_);
  }
}

}  // namespace platform
