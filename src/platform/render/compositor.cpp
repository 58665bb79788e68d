#include "platform/render/compositor.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/render/affine_sampler.h"
#include "platform/render/blend_kernels.h"
#include "platform/render/fixed_samplers.h"
#include "platform/render/fixed_walk.h"
#include "platform/render/rule_blend.h"
#include "platform/render/triangle_coverage.h"

namespace platform {
namespace {

// Owns one pixman image reference.
class PixmanRef {
 public:
  explicit PixmanRef(pixman_image_t* image = nullptr) : image_(image) {}
  ~PixmanRef() {
    if (image_) pixman_image_unref(image_);
  }
  PixmanRef(const PixmanRef&) = delete;
  PixmanRef& operator=(const PixmanRef&) = delete;
  pixman_image_t* get() const { return image_; }

 private:
  pixman_image_t* image_;
};

pixman_image_t* WrapSurface(const Surface& s, bool opaque) {
  return pixman_image_create_bits_no_clear(opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, s.width, s.height, s.pixels,
                                           s.stride * static_cast<int>(sizeof(uint32_t)));
}

// A solid mask that scales whatever is drawn through it by opacity / 255;
// none at full opacity.
pixman_image_t* OpacityMask(int opacity) {
  if (opacity >= 255) return nullptr;
  const uint16_t a = static_cast<uint16_t>(opacity * 257);
  const pixman_color_t colour{a, a, a, a};
  return pixman_image_create_solid_fill(&colour);
}

void SetTransform(pixman_image_t* image, const Affine& targetToSource, Sampling sampling, pixman_repeat_t repeat) {
  pixman_transform_t t;
  int32_t entries[2][3];
  FixedEntries(targetToSource, entries);
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 3; ++c) t.matrix[r][c] = entries[r][c];
  }
  t.matrix[2][0] = 0;
  t.matrix[2][1] = 0;
  t.matrix[2][2] = pixman_fixed_1;
  pixman_image_set_transform(image, &t);
  pixman_image_set_filter(image, sampling == Sampling::Bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST,
                          nullptr, 0);
  pixman_image_set_repeat(image, repeat);
}

// A repeating pattern looks the same moved by whole periods: the map moved
// so that the area's corner falls in the source's first period, since the
// fixed-point transform holds source positions only up to 2^15 (a pattern
// laid from a corner far off the screen lands far into the source).
Affine WithinOnePeriod(const Affine& targetToSource, const PixelRect& area, const Surface& source) {
  const Affine atCorner = targetToSource.After(Affine::Translate(area.left, area.top));
  const double width = source.width, height = source.height;
  const double shiftX = std::floor(atCorner.tx / width) * width, shiftY = std::floor(atCorner.ty / height) * height;
  return Affine::Translate(-shiftX, -shiftY).After(targetToSource);
}

// Whole pixels of a coordinate, kept far from int overflow.
int ClampToInt(double v) { return static_cast<int>(std::clamp(v, -1.0e8, 1.0e8)); }

bool InvertibleMap(const Affine& m) {
  const double det = m.Determinant();
  return std::isfinite(det) && std::fabs(det) > 1e-12 && std::isfinite(m.tx) && std::isfinite(m.ty);
}

// How one draw blends, settled once from the draw state.
struct DrawPlan {
  BlendParams params;
  bool pixman = false;     // pixman can do it alone (no tint, mode none, alpha or add)
  bool nothing = false;    // opacity 0: nothing would change
  bool opaqueSource = false;
};

DrawPlan PlanDraw(const DrawState& state, bool transparent, bool sourceHasAlpha) {
  DrawPlan plan;
  BlendMode mode = state.blend;
  plan.opaqueSource = !transparent || !sourceHasAlpha;
  const int opacity = std::clamp(state.opacity, 0, 255);
  plan.nothing = opacity == 0 && mode != BlendMode::None;
  // Plain multiply ignores the source's alpha: it is multiply-with-alpha of
  // an opaque source, which also leaves a turned image's outside untouched.
  if (mode == BlendMode::Multiply) {
    mode = BlendMode::MultiplyAlpha;
    plan.opaqueSource = true;
  }
  plan.params.mode = mode;
  plan.params.red = static_cast<uint8_t>(std::clamp(state.red, 0, 255));
  plan.params.green = static_cast<uint8_t>(std::clamp(state.green, 0, 255));
  plan.params.blue = static_cast<uint8_t>(std::clamp(state.blue, 0, 255));
  plan.params.opacity = static_cast<uint8_t>(opacity);
  plan.pixman = !state.Tinted() && (mode == BlendMode::None || mode == BlendMode::Alpha || mode == BlendMode::Add);
  return plan;
}

pixman_op_t PixmanOp(const DrawPlan& plan, bool copyAllowed) {
  if (plan.params.mode == BlendMode::Add) return PIXMAN_OP_ADD;
  if (plan.params.mode == BlendMode::None && plan.opaqueSource && copyAllowed) return PIXMAN_OP_SRC;
  return PIXMAN_OP_OVER;
}

// Composites with pixman alone: source (already transformed or not) onto the
// target area.
void PixmanComposite(const DrawPlan& plan, pixman_image_t* src, int srcX, int srcY, const Surface& target,
                     const PixelRect& area, bool copyAllowed) {
  PixmanRef dst(WrapSurface(target, false));
  PixmanRef mask(plan.params.mode == BlendMode::None ? nullptr : OpacityMask(plan.params.opacity));
  pixman_image_composite32(PixmanOp(plan, copyAllowed), src, mask.get(), dst.get(), srcX, srcY, 0, 0, area.left,
                           area.top, area.width(), area.height());
}

// Resamples the source into `into` (area-sized): each pixel of the area
// mapped back into the source. Outside the source it is transparent unless
// `repeat` says otherwise.
Surface Resample(const Surface& source, bool opaqueSource, const Affine& targetToSource, const PixelRect& area,
                 Sampling sampling, pixman_repeat_t repeat, std::vector<uint32_t>& into) {
  const int w = area.width(), h = area.height();
  into.resize(static_cast<size_t>(w) * h);
  const Surface out{into.data(), w, h, w, true};
  PixmanRef src(WrapSurface(source, opaqueSource));
  SetTransform(src.get(), targetToSource.After(Affine::Translate(area.left, area.top)), sampling, repeat);
  PixmanRef dst(WrapSurface(out, false));
  pixman_image_composite32(PIXMAN_OP_SRC, src.get(), nullptr, dst.get(), 0, 0, 0, 0, 0, 0, w, h);
  return out;
}

// Samples each row of the area through the fixed-point map and blends it:
// bilinear with the edges repeated (a stretch), or nearest with nothing
// outside the source (a turn). Outside the source only the rows' inside
// runs are drawn, since a sample of nothing leaves the target as it is in
// every mode.
void BlendSampledRows(const DrawPlan& plan, const Surface& source, const FixedMap& map, Sampling sampling,
                      const Surface& target, const PixelRect& area, StretchSampler& stretch,
                      std::vector<uint32_t>& scratch) {
  // Every sample blended is of the source (a nearest sample of nothing is
  // never blended), so an opaque source's samples are all opaque: the
  // loops may take them so, which makes a plain copy a copy.
  BlendParams params = plan.params;
  params.opaqueSource = plan.opaqueSource;
  if (sampling == Sampling::Bilinear) {
    stretch.Prepare(source, plan.opaqueSource, map, area);
    stretch.BlendInto(target, params);
    return;
  }
  scratch.resize(static_cast<size_t>(area.width()));
  for (int y = area.top; y < area.bottom; ++y) {
    int from = 0, to = area.width();
    NearestInsideSteps(source, map.Row(area.left, y), to, from, to);
    if (from >= to) continue;
    SampleRowNearest(source, plan.opaqueSource, map.Row(area.left + from, y), to - from, scratch.data());
    BlendRow(params, target.Row(y) + area.left + from, scratch.data(), to - from);
  }
}

void BlendSurface(const DrawPlan& plan, const Surface& from, const Surface& target, const PixelRect& area) {
  BlendParams params = plan.params;
  params.opaqueSource = false;  // a resampled source's alpha carries its edge coverage
  BlendRows(params, target.Row(area.top) + area.left, target.stride, from.pixels, from.stride, area.width(),
            area.height());
}

}  // namespace

// Keeps the pixels of the area a draw may change, and on leaving puts back
// those the mask blocks.
class Compositor::MaskGuard {
 public:
  MaskGuard(Compositor& owner, const Surface& target, const PixelRect& area)
      : owner_(owner), target_(target), area_(area) {
    const MaskPlane* mask = owner.mask_;
    active_ = mask && mask->values && !area.empty() &&
              !area.Intersect({0, 0, mask->width, mask->height}).empty();
    if (!active_) return;
    auto& saved = owner.beforeMask_;
    saved.resize(static_cast<size_t>(area.width()) * area.height());
    for (int y = 0; y < area.height(); ++y) {
      const uint32_t* row = target.Row(area.top + y) + area.left;
      std::copy(row, row + area.width(), saved.begin() + static_cast<ptrdiff_t>(y) * area.width());
    }
  }
  ~MaskGuard() {
    if (!active_) return;
    const MaskPlane& mask = *owner_.mask_;
    const PixelRect covered = area_.Intersect({0, 0, mask.width, mask.height});
    for (int y = covered.top; y < covered.bottom; ++y) {
      const uint8_t* blocks = mask.values + static_cast<ptrdiff_t>(y) * mask.width;
      uint32_t* row = target_.Row(y);
      const uint32_t* saved = owner_.beforeMask_.data() + static_cast<ptrdiff_t>(y - area_.top) * area_.width() -
                              area_.left;
      for (int x = covered.left; x < covered.right; ++x) {
        if (blocks[x]) row[x] = saved[x];
      }
    }
  }
  MaskGuard(const MaskGuard&) = delete;
  MaskGuard& operator=(const MaskGuard&) = delete;

 private:
  Compositor& owner_;
  const Surface& target_;
  PixelRect area_;
  bool active_ = false;
};

PixelRect Compositor::Footprint(const Surface& target, const Surface& source, const Affine& m) {
  const PixelRect bounds{0, 0, target.width, target.height};
  if (m.IntegerTranslation() && std::fabs(m.tx) < 1.0e8 && std::fabs(m.ty) < 1.0e8) {
    // The common case, and the cheap one: the image's own rectangle, moved.
    const int x = static_cast<int>(m.tx), y = static_cast<int>(m.ty);
    return PixelRect::FromSize(x, y, source.width, source.height).Intersect(bounds);
  }
  const double w = source.width, h = source.height;
  const PointF corners[4] = {m.Apply({0, 0}), m.Apply({w, 0}), m.Apply({0, h}), m.Apply({w, h})};
  double minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
  for (const PointF& c : corners) {
    minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
  }
  if (!(maxX - minX < 1e9) || !(maxY - minY < 1e9)) return {};  // NaN or absurd
  PixelRect area;
  if (m.AxisAligned()) {
    // The pixels whose centres lie inside the rectangle.
    area = {ClampToInt(std::ceil(minX - 0.5)), ClampToInt(std::ceil(minY - 0.5)), ClampToInt(std::ceil(maxX - 0.5)),
            ClampToInt(std::ceil(maxY - 0.5))};
  } else {
    // Every pixel the turned image or its filtered edge can reach.
    const int margin = 1 + static_cast<int>(std::ceil(0.5 * (std::fabs(m.xx) + std::fabs(m.xy) + std::fabs(m.yx) +
                                                               std::fabs(m.yy))));
    area = {ClampToInt(std::floor(minX)) - margin, ClampToInt(std::floor(minY)) - margin,
            ClampToInt(std::ceil(maxX)) + margin, ClampToInt(std::ceil(maxY)) + margin};
  }
  return area.Intersect(bounds);
}

PixelRect Compositor::DrawImage(const Surface& target, const Surface& source, const Affine& sourceToTarget,
                                const DrawState& state, bool transparent) {
  if (source.empty() || target.empty() || !InvertibleMap(sourceToTarget)) return {};
  const DrawPlan plan = PlanDraw(state, transparent, source.hasAlpha);
  const PixelRect area = Footprint(target, source, sourceToTarget);
  if (area.empty() || plan.nothing) return {};
  MaskGuard guard(*this, target, area);

  if (sourceToTarget.IntegerTranslation()) {
    const int sx = area.left - static_cast<int>(sourceToTarget.tx);
    const int sy = area.top - static_cast<int>(sourceToTarget.ty);
    // Our own loops for every mode: faster than pixman's with or without
    // an opacity mask, and with no wrapper images to make per draw.
    BlendParams params = plan.params;
    params.opaqueSource = plan.opaqueSource;
    BlendRows(params, target.Row(area.top) + area.left, target.stride, source.Row(sy) + sx, source.stride,
              area.width(), area.height());
    return area;
  }

  // Resampled: each target pixel centre is mapped back into the source.
  // Axis-aligned draws repeat the edge pixels (no soft border inside the
  // rectangle); turned draws fade to nothing outside the image.
  const bool axisAligned = sourceToTarget.AxisAligned();
  const pixman_repeat_t repeat = axisAligned ? PIXMAN_REPEAT_PAD : PIXMAN_REPEAT_NONE;
  const Affine targetToSource = sourceToTarget.Inverse();
  if (!axisAligned && state.sampling == Sampling::Bilinear) {
    // Turned and filtered: our own sampler, row by row over just the part
    // of each row the image reaches (pixman's general path is slow here).
    if (scratch_.size() < static_cast<size_t>(area.width())) scratch_.resize(area.width());
    BlendTurnedBilinear(plan.params, source, plan.opaqueSource, targetToSource, target, area, scratch_.data());
    return area;
  }
  // Stretched and filtered, or turned and not: our own loops, reading the
  // very points pixman reads and giving the very pixels it gives, with no
  // wrapper images to make per draw.
  if (axisAligned == (state.sampling == Sampling::Bilinear)) {
    if (const std::optional<FixedMap> map = FixedMap::Of(targetToSource, area)) {
      BlendSampledRows(plan, source, *map, state.sampling, target, area, stretch_, scratch_);
      return area;
    }
  }
  if (plan.pixman) {
    PixmanRef src(WrapSurface(source, plan.opaqueSource));
    SetTransform(src.get(), targetToSource.After(Affine::Translate(area.left, area.top)), state.sampling, repeat);
    PixmanComposite(plan, src.get(), 0, 0, target, area, axisAligned);
    return area;
  }
  const Surface resampled = Resample(source, plan.opaqueSource, targetToSource, area, state.sampling, repeat, scratch_);
  BlendSurface(plan, resampled, target, area);
  return area;
}

PixelRect Compositor::DrawImageQuad(const Surface& target, const Surface& source, const PointF corners[4],
                                    const DrawState& state, bool transparent) {
  if (source.empty() || target.empty()) return {};
  const DrawPlan plan = PlanDraw(state, transparent, source.hasAlpha);
  if (plan.nothing) return {};
  const PointF& topLeft = corners[0];
  const PointF& topRight = corners[1];
  const PointF& bottomRight = corners[2];
  const PointF& bottomLeft = corners[3];
  const double w = source.width, h = source.height;
  // Image to target for each half: the upper-left half through three
  // corners, the lower-right half through the other three.
  const Affine upper{(topRight.x - topLeft.x) / w, (bottomLeft.x - topLeft.x) / h, topLeft.x,
                     (topRight.y - topLeft.y) / w, (bottomLeft.y - topLeft.y) / h, topLeft.y};
  const Affine lower{(bottomRight.x - bottomLeft.x) / w, (bottomRight.x - topRight.x) / h,
                     topRight.x - (bottomRight.x - bottomLeft.x),
                     (bottomRight.y - bottomLeft.y) / w, (bottomRight.y - topRight.y) / h,
                     topRight.y - (bottomRight.y - bottomLeft.y)};
  const TriangleCoverage upperTriangle(topLeft, topRight, bottomLeft);
  const TriangleCoverage lowerTriangle(topRight, bottomRight, bottomLeft);
  PixelRect area{};
  for (const TriangleCoverage* t : {&upperTriangle, &lowerTriangle}) {
    if (t->Degenerate()) continue;
    area = area.Union(t->Bounds());
  }
  area = area.Intersect({0, 0, target.width, target.height});
  if (area.empty()) return {};
  MaskGuard guard(*this, target, area);

  // Each half is resampled over the whole area (edges repeated, so the
  // triangles' borders stay solid), then each pixel takes the half that
  // covers it.
  Surface first{}, second{};
  if (!upperTriangle.Degenerate() && InvertibleMap(upper)) {
    first = Resample(source, plan.opaqueSource, upper.Inverse(), area, state.sampling, PIXMAN_REPEAT_PAD, scratch_);
  }
  if (!lowerTriangle.Degenerate() && InvertibleMap(lower)) {
    second = Resample(source, plan.opaqueSource, lower.Inverse(), area, state.sampling, PIXMAN_REPEAT_PAD, scratch2_);
  }
  if (!first.pixels && !second.pixels) return {};
  Surface merged = first.pixels ? first : second;
  for (int y = 0; y < area.height(); ++y) {
    uint32_t* row = merged.Row(y);
    for (int x = 0; x < area.width(); ++x) {
      const int px = area.left + x, py = area.top + y;
      if (first.pixels && upperTriangle.Covers(px, py)) continue;  // already the upper half's pixel
      row[x] = second.pixels && lowerTriangle.Covers(px, py) ? second.Row(y)[x] : 0;
    }
  }
  BlendSurface(plan, merged, target, area);
  return area;
}

PixelRect Compositor::DrawImageTiled(const Surface& target, const Surface& source, const Affine& targetToSource,
                                     const PixelRect& wanted, const DrawState& state, bool transparent) {
  if (source.empty() || target.empty() || !InvertibleMap(targetToSource)) return {};
  const DrawPlan plan = PlanDraw(state, transparent, source.hasAlpha);
  const PixelRect area = wanted.Intersect({0, 0, target.width, target.height});
  if (area.empty() || plan.nothing) return {};
  MaskGuard guard(*this, target, area);
  const Affine map = WithinOnePeriod(targetToSource, area, source);
  if (plan.pixman) {
    PixmanRef src(WrapSurface(source, plan.opaqueSource));
    SetTransform(src.get(), map.After(Affine::Translate(area.left, area.top)), state.sampling, PIXMAN_REPEAT_NORMAL);
    PixmanComposite(plan, src.get(), 0, 0, target, area, true);
    return area;
  }
  const Surface resampled =
      Resample(source, plan.opaqueSource, map, area, state.sampling, PIXMAN_REPEAT_NORMAL, scratch_);
  BlendSurface(plan, resampled, target, area);
  return area;
}

PixelRect Compositor::FillSpans(const Surface& target, const std::vector<Span>& spans, uint32_t rgb,
                                const DrawState& state) {
  const DrawPlan plan = PlanDraw(state, true, false);
  if (plan.nothing || target.empty()) return {};
  BlendParams params = plan.params;
  params.opaqueSource = true;
  const uint32_t colour = 0xFF000000u | (rgb & 0xFFFFFF);
  PixelRect touched{};
  for (const Span& s : spans) touched = touched.Union({s.left, s.y, s.right, s.y + 1});
  touched = touched.Intersect({0, 0, target.width, target.height});
  MaskGuard guard(*this, target, touched);
  for (const Span& s : spans) {
    if (s.y < 0 || s.y >= target.height) continue;
    const int left = std::max(s.left, 0), right = std::min(s.right, target.width);
    if (left >= right) continue;
    BlendSolidRow(params, target.Row(s.y) + left, colour, right - left);
  }
  return touched;
}

PixelRect Compositor::DrawImageWithRule(const Surface& target, const Surface& source, const Surface& rule, int x,
                                        int y, int border, int bandWidth, const DrawState& state, bool transparent) {
  if (source.empty() || target.empty() || rule.empty()) return {};
  const DrawPlan plan = PlanDraw(state, transparent, source.hasAlpha);
  const PixelRect area =
      PixelRect::FromSize(x, y, source.width, source.height).Intersect({0, 0, target.width, target.height});
  if (area.empty() || plan.nothing) return {};
  MaskGuard guard(*this, target, area);
  const RuleWeights weights(border, bandWidth);
  const int w = area.width();
  // A rule as wide as the image lines up column for column; any other is
  // stretched, each drawn column reading the rule column under it.
  const bool sameWidth = rule.width == source.width;
  if (!sameWidth) {
    stretchedRule_.resize(w);
    ruleColumns_.resize(w);
    for (int col = 0; col < w; ++col) {
      ruleColumns_[col] = static_cast<int>(static_cast<int64_t>(area.left + col - x) * rule.width / source.width);
    }
  }
  int stretchedRuleRow = -1;
  for (int row = area.top; row < area.bottom; ++row) {
    const int v = row - y;  // the source row
    const int ruleRow = static_cast<int>(static_cast<int64_t>(v) * rule.height / source.height);
    if (!sameWidth && ruleRow != stretchedRuleRow) {
      const uint32_t* from = rule.Row(ruleRow);
      for (int col = 0; col < w; ++col) stretchedRule_[col] = from[ruleColumns_[col]];
      stretchedRuleRow = ruleRow;
    }
    const uint32_t* ruleUnder = sameWidth ? rule.Row(ruleRow) + (area.left - x) : stretchedRule_.data();
    // The weighted alpha carries what the rule lets through.
    BlendRuleRow(plan.params, target.Row(row) + area.left, source.Row(v) + (area.left - x), ruleUnder, weights, w,
                 plan.opaqueSource);
  }
  return area;
}

}  // namespace platform
