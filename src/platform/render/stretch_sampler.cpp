/*
 * Picks how a bilinear stretch is sampled and builds the column tables that the vector loops read.
 * Prepare has to come first: it records the draw, chooses between the two-pass loops and sampling
 * pixel by pixel, and finds or lays out a column plan. SampleRow and BlendInto then follow that
 * choice, sharing the tables and their scratch row, so one sampler serves one draw at a time.
 */
#include "platform/render/stretch_sampler.h"

#include <algorithm>

#include "platform/render/fixed_samplers.h"
#include "platform/render/kernel_level.h"
#include "platform/render/stretch_kernels.h"

namespace platform {
namespace {

template <typename T>
void Grow(std::vector<T>& v, size_t n) {
  // Vectors keep their largest size, so a plan's extent comes from its block count, never from
  // size().
  if (v.size() < n) v.resize(n);
}

// Calls visit(block, column, eight values) for every column of every
// block, in the order of the wide block layout.
template <typename T, typename Visit>
void ForEachSlot(const ColumnPlan& plan, T* values, Visit visit) {
  // For blocks of 8 the columns come in the order 0, 4, 1, 5, 2, 6, 3, 7, with eight values each.
  const int block = plan.key.block, lanes = block / 4;
  for (int b = 0; b < plan.blocks; ++b) {
    for (int k = 0; k < 4; ++k) {
      for (int lane = 0; lane < lanes; ++lane, values += 8) visit(b, b * block + 4 * lane + k, values);
    }
  }
}

// Each block's window and each of its columns' pair's place there; false
// (and nothing laid out) when some block's pairs spread wider than a window.
bool LayOutWindows(ColumnPlan& plan) {
  const int block = plan.key.block;
  Grow(plan.windows, static_cast<size_t>(plan.blocks));
  for (int b = 0; b < plan.blocks; ++b) {
    const auto from = plan.columns.begin() + static_cast<ptrdiff_t>(b) * block;
    const auto [lowest, highest] = std::minmax_element(from, from + block);
    // The right tap must fit too: with the lowest left tap at 10, a highest of 24 spans 15 steps
    // and passes, while 25 spans 16 and fails.
    if (*highest + 1 - *lowest >= kStretchWindow) return false;
    plan.windows[static_cast<size_t>(b)] = *lowest;
  }
  const size_t count = static_cast<size_t>(plan.blocks) * block;
  Grow(plan.picks, count * 2);
  for (size_t c = 0; c < count; ++c) {
    // A mixed-down column is four 16-bit words. The largest offset is 14 columns, so the right tap
    // starts at word 60 at most and ends within the window's 64.
    const int left = (plan.columns[c] - plan.windows[c / static_cast<size_t>(block)]) * 4;
    plan.picks[2 * c] = static_cast<int16_t>(left);
    plan.picks[2 * c + 1] = static_cast<int16_t>(left + 4);
  }
  return true;
}

void LayOut(ColumnPlan& plan, const ColumnPlan::Key& key) {
  plan.key = key;
  plan.laidOut = true;
  const int n = key.count, block = key.block;
  // Rounds up to whole blocks: 20 columns in blocks of 8 give 3 blocks, and slots 20 to 23 repeat
  // column 19.
  plan.blocks = (n + block - 1) / block;
  const size_t count = static_cast<size_t>(plan.blocks) * block;
  Grow(plan.columns, count);
  // Column c's pair (columns past the row's end repeat its last one).
  auto pairOf = [&](int64_t c, int& first, int& weight) {
    // For example, 0x1C000 (1.75) less half a pixel is 1.25, giving left tap 1 and weight 32, so
    // the pair is weighed 96 and 32.
    FoldToPair(static_cast<int32_t>(key.u + std::min<int64_t>(c, n - 1) * key.du), key.sourceWidth - 2, first,
               weight);
  };
  int lowest = key.sourceWidth, highest = 0;
  for (size_t c = 0; c < count; ++c) {
    int first = 0, weight = 0;
    pairOf(static_cast<int64_t>(c), first, weight);
    plan.columns[c] = first;
    lowest = std::min(lowest, first), highest = std::max(highest, first);
  }
  auto weigh = [&](int c, int16_t* w, int copies) {
    int first = 0, weight = 0;
    pairOf(c, first, weight);
    for (int i = 0; i < 2 * copies; i += 2) {
      w[i] = static_cast<int16_t>(128 - weight), w[i + 1] = static_cast<int16_t>(weight);
    }
  };
  if (block == 16) {
    Grow(plan.weights, count * 2);
    for (size_t c = 0; c < count; ++c) weigh(static_cast<int>(c), &plan.weights[2 * c], 1);
  } else {
    Grow(plan.weights, count * 8);
    ForEachSlot(plan, plan.weights.data(), [&](int, int c, int16_t* w) { weigh(c, w, 4); });
  }
  // Columns become relative to the lowest tap before the windows are laid out, since the row
  // pointers the loops add them to already start at that column.
  for (size_t c = 0; c < count; ++c) plan.columns[c] -= lowest;
  plan.first = lowest;
  plan.reach = highest + 2 - lowest;  // each pair's second tap too
  plan.windowed = block == 16 && LayOutWindows(plan);
}

}  // namespace

void StretchSampler::Prepare(const Surface& source, bool opaqueSource, const FixedMap& map, const PixelRect& area,
                             BlendKernelLevel level) {
  StretchTables& t = tables_;
  t.source = source;
  t.opaque = opaqueSource;
  // Only the address is kept, so the map must stay alive and unchanged until the last row is
  // sampled.
  t.map = &map;
  t.area = area;
  level_ = ChosenKernelLevel(level);
  // Two pixels each way are needed because a pair's last allowed left tap is the size less 2,
  // which must not be negative.
  twoPasses_ = level_ != BlendKernelLevel::Baseline && map.AxisAligned() && source.width >= 2 && source.height >= 2;
  if (!twoPasses_) return;
  const FixedRowWalk walk = map.Row(area.left, area.top);
  const ColumnPlan::Key key{walk.u, walk.du, area.width(), source.width,
                            level_ == BlendKernelLevel::Avx512 ? 16 : 8};
  // The key leaves out the pixels and the vertical position, so draws from different images can
  // share a plan. A hit does not renew a plan's place in the replacement order.
  auto known = std::find_if(plans_.begin(), plans_.end(), [&](const ColumnPlan& p) { return p.laidOut && p.key == key; });
  if (known == plans_.end()) {
    known = plans_.begin() + nextPlan_;
    nextPlan_ = (nextPlan_ + 1) % static_cast<int>(plans_.size());
    LayOut(*known, key);
  }
  t.plan = &*known;
  // The spare window takes the whole vectors stored past the end: a reach of 20 is written as two
  // turns of 16 columns, 32 in all, within the 36 allotted.
  Grow(t.down, static_cast<size_t>(known->reach + kStretchWindow) * 4);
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
  // Without two passes, sampling is baseline but blending still uses the chosen level.
  row_.resize(static_cast<size_t>(area.width()));
  for (int y = area.top; y < area.bottom; ++y) {
    SampleRow(y, row_.data());
    BlendRow(params, target.Row(y) + area.left, row_.data(), area.width(), level_);
  }
}

}  // namespace platform
