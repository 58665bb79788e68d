#include "platform/render/compositor.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>

#include "platform/render/blend_kernels.h"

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

void SetTransform(pixman_image_t* image, const Affine& targetToSource, Sampling sampling, bool pad) {
  pixman_transform_t t;
  t.matrix[0][0] = pixman_double_to_fixed(targetToSource.xx);
  t.matrix[0][1] = pixman_double_to_fixed(targetToSource.xy);
  t.matrix[0][2] = pixman_double_to_fixed(targetToSource.tx);
  t.matrix[1][0] = pixman_double_to_fixed(targetToSource.yx);
  t.matrix[1][1] = pixman_double_to_fixed(targetToSource.yy);
  t.matrix[1][2] = pixman_double_to_fixed(targetToSource.ty);
  t.matrix[2][0] = 0;
  t.matrix[2][1] = 0;
  t.matrix[2][2] = pixman_fixed_1;
  pixman_image_set_transform(image, &t);
  pixman_image_set_filter(image, sampling == Sampling::Bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST,
                          nullptr, 0);
  pixman_image_set_repeat(image, pad ? PIXMAN_REPEAT_PAD : PIXMAN_REPEAT_NONE);
}

// Whole pixels of a coordinate, kept far from int overflow.
int ClampToInt(double v) { return static_cast<int>(std::clamp(v, -1.0e8, 1.0e8)); }

bool PixmanCanDo(const DrawState& state, BlendMode mode) {
  return !state.Tinted() && (mode == BlendMode::None || mode == BlendMode::Alpha || mode == BlendMode::Add);
}

}  // namespace

PixelRect Compositor::Footprint(const Surface& target, const Surface& source, const Affine& m) {
  const PixelRect bounds{0, 0, target.width, target.height};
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
  if (source.empty() || target.empty()) return {};
  const double det = sourceToTarget.Determinant();
  if (!(std::fabs(det) > 1e-12) || !std::isfinite(det)) return {};
  const PixelRect area = Footprint(target, source, sourceToTarget);
  if (area.empty()) return {};

  BlendMode mode = state.blend;
  bool opaqueSource = !transparent || !source.hasAlpha;
  const int opacity = std::clamp(state.opacity, 0, 255);
  if (opacity == 0 && mode != BlendMode::None) return {};
  // Plain multiply ignores the source's alpha: it is multiply-with-alpha of
  // an opaque source, which also keeps a turned image's outside untouched.
  if (mode == BlendMode::Multiply) {
    mode = BlendMode::MultiplyAlpha;
    opaqueSource = true;
  }
  BlendParams params;
  params.mode = mode;
  params.red = static_cast<uint8_t>(std::clamp(state.red, 0, 255));
  params.green = static_cast<uint8_t>(std::clamp(state.green, 0, 255));
  params.blue = static_cast<uint8_t>(std::clamp(state.blue, 0, 255));
  params.opacity = static_cast<uint8_t>(opacity);

  const int w = area.width(), h = area.height();
  PixmanRef dst(WrapSurface(target, false));

  if (sourceToTarget.IntegerTranslation()) {
    const int sx = area.left - static_cast<int>(sourceToTarget.tx);
    const int sy = area.top - static_cast<int>(sourceToTarget.ty);
    if (PixmanCanDo(state, mode)) {
      PixmanRef src(WrapSurface(source, opaqueSource));
      PixmanRef mask(mode == BlendMode::None ? nullptr : OpacityMask(opacity));
      const pixman_op_t op = mode == BlendMode::Add ? PIXMAN_OP_ADD
                             : (mode == BlendMode::None && opaqueSource) ? PIXMAN_OP_SRC
                                                                         : PIXMAN_OP_OVER;
      pixman_image_composite32(op, src.get(), mask.get(), dst.get(), sx, sy, 0, 0, area.left, area.top, w, h);
    } else {
      params.opaqueSource = opaqueSource;
      BlendRows(params, target.Row(area.top) + area.left, target.stride, source.Row(sy) + sx, source.stride, w, h);
    }
    return area;
  }

  // Resampled: pixman maps each target pixel centre back into the source.
  // Axis-aligned draws repeat the edge pixels (no soft border inside the
  // rectangle); turned draws fade to nothing outside the image.
  const Affine targetToSource = sourceToTarget.Inverse().After(Affine::Translate(area.left, area.top));
  PixmanRef src(WrapSurface(source, opaqueSource));
  SetTransform(src.get(), targetToSource, state.sampling, sourceToTarget.AxisAligned());
  if (PixmanCanDo(state, mode)) {
    PixmanRef mask(mode == BlendMode::None ? nullptr : OpacityMask(opacity));
    const bool copy = mode == BlendMode::None && opaqueSource && sourceToTarget.AxisAligned();
    const pixman_op_t op = mode == BlendMode::Add ? PIXMAN_OP_ADD : copy ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
    pixman_image_composite32(op, src.get(), mask.get(), dst.get(), 0, 0, 0, 0, area.left, area.top, w, h);
    return area;
  }
  // Our own blend: resample into scratch memory first, then blend its rows.
  scratch_.resize(static_cast<size_t>(w) * h);
  const Surface scratch{scratch_.data(), w, h, w, true};
  PixmanRef tmp(WrapSurface(scratch, false));
  pixman_image_composite32(PIXMAN_OP_SRC, src.get(), nullptr, tmp.get(), 0, 0, 0, 0, 0, 0, w, h);
  params.opaqueSource = false;  // the scratch alpha carries the edge coverage
  BlendRows(params, target.Row(area.top) + area.left, target.stride, scratch.pixels, scratch.stride, w, h);
  return area;
}

}  // namespace platform
