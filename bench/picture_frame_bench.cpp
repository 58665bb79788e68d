// One frame of 200 pictures at 1280 x 720 drawn by DrawPictureLayer(0):
// sizes 48 to 256 pixels, mostly alpha with some additive, subtractive,
// multiply and inverted ones, about one in ten turned or zoomed, a few
// brightened (two passes) and a few with a colour-filter copy (filtered
// once, before the timing). Beside it, in the same run:
//  - a memcpy of the drawn boxes' bytes ("x_memcpy"; goal: within 4x);
//  - the same 200 draws composited by pixman alone, OVER or ADD, bilinear
//    affine transforms for the turned and zoomed ones ("x_pixman"; goal:
//    below 1).
// And the kit's ten turned bilinear draws of the render benchmark against
// pixman doing the same draws ("x_pixman"; goal: within 2x).
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "data/basic_settings.h"
#include "picture/pictures.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/kit.h"
#include "platform/render/affine.h"
#include "runtime/vizu_ini.h"
#include "state/startup_globals.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kPictures = 200;
constexpr double kPi = 3.14159265358979323846;

// Premultiplied pixels with soft alpha, like a sprite.
platform::FrameBuffer SpritePixels(int w, int h, uint32_t seed) {
  std::mt19937 random(seed);
  platform::FrameBuffer f(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t a = (x * 255 / std::max(1, w - 1) + y) & 0xFF;
      const uint32_t c = random() % (a + 1);
      f.pixels[static_cast<size_t>(y) * w + x] = a << 24 | c << 16 | (a - c) << 8 | (c / 2);
    }
  }
  return f;
}

// One picture's draw, for the peer: where, how large, turned how far.
struct Draw {
  int image = 0;  // index into the shared images
  double x = 0, y = 0, zoom = 1, radians = 0;
  bool additive = false;
};

double SecondsOf(const std::function<void()>& work, int repeats) {
  double best = 1e9;
  for (int round = 0; round < 5; ++round) {
    const auto start = Clock::now();
    for (int i = 0; i < repeats; ++i) work();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count() / repeats);
  }
  return best;
}

double MemcpySeconds(size_t bytes) {
  std::vector<uint8_t> from(bytes, 1), to(bytes, 0);
  return SecondsOf(
      [&] {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
      },
      20);
}

// The peer: pixman images over the same pixels, composited onto a screen.
class PixmanPeer {
 public:
  explicit PixmanPeer(const std::vector<platform::FrameBuffer>& images) : screen_(kWidth * kHeight, 0xFF000000u) {
    dst_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, screen_.data(), kWidth * 4);
    for (const platform::FrameBuffer& f : images) {
      sources_.push_back(pixman_image_create_bits(PIXMAN_a8r8g8b8, f.width, f.height,
                                                  const_cast<uint32_t*>(f.pixels.data()), f.width * 4));
      sizes_.push_back({f.width, f.height});
    }
  }
  ~PixmanPeer() {
    for (pixman_image_t* s : sources_) pixman_image_unref(s);
    pixman_image_unref(dst_);
  }
  PixmanPeer(const PixmanPeer&) = delete;
  PixmanPeer& operator=(const PixmanPeer&) = delete;

  void Composite(const Draw& d) {
    pixman_image_t* src = sources_[static_cast<size_t>(d.image)];
    const auto [w, h] = sizes_[static_cast<size_t>(d.image)];
    const pixman_op_t op = d.additive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
    if (d.zoom == 1 && d.radians == 0) {
      pixman_image_set_transform(src, nullptr);
      pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
      pixman_image_composite32(op, src, nullptr, dst_, 0, 0, 0, 0, static_cast<int>(d.x), static_cast<int>(d.y), w, h);
      return;
    }
    // Image to screen: about the image centre, scaled, turned, placed.
    const platform::Affine toScreen = platform::Affine::Translate(d.x + w / 2.0, d.y + h / 2.0)
                                          .After(platform::Affine::Rotate(d.radians))
                                          .After(platform::Affine::Scale(d.zoom, d.zoom))
                                          .After(platform::Affine::Translate(-w / 2.0, -h / 2.0));
    const platform::Affine back = toScreen.Inverse();
    pixman_f_transform f;
    f.m[0][0] = back.xx, f.m[0][1] = back.xy, f.m[0][2] = back.tx;
    f.m[1][0] = back.yx, f.m[1][1] = back.yy, f.m[1][2] = back.ty;
    f.m[2][0] = 0, f.m[2][1] = 0, f.m[2][2] = 1;
    pixman_transform t;
    pixman_transform_from_pixman_f_transform(&t, &f);
    pixman_image_set_transform(src, &t);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    // The box the turned image covers on the screen.
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    for (const auto& [cx, cy] : {std::pair{0.0, 0.0}, std::pair{double(w), 0.0}, std::pair{0.0, double(h)},
                                std::pair{double(w), double(h)}}) {
      const double sx = toScreen.xx * cx + toScreen.xy * cy + toScreen.tx;
      const double sy = toScreen.yx * cx + toScreen.yy * cy + toScreen.ty;
      left = std::min(left, sx), right = std::max(right, sx), top = std::min(top, sy), bottom = std::max(bottom, sy);
    }
    const int x0 = std::max(0, static_cast<int>(std::floor(left))), y0 = std::max(0, static_cast<int>(std::floor(top)));
    const int x1 = std::min(kWidth, static_cast<int>(std::ceil(right))),
              y1 = std::min(kHeight, static_cast<int>(std::ceil(bottom)));
    if (x1 <= x0 || y1 <= y0) return;
    pixman_image_composite32(op, src, nullptr, dst_, x0, y0, 0, 0, x0, y0, x1 - x0, y1 - y0);
  }

 private:
  std::vector<uint32_t> screen_;
  pixman_image_t* dst_ = nullptr;
  std::vector<pixman_image_t*> sources_;
  std::vector<std::pair<int, int>> sizes_;
};

// The kit on the headless backend with a 1280 x 720 screen, and the picture
// globals a game would have set.
class PictureScene {
 public:
  PictureScene() {
    platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
    platform::TheKit().renderer().SetScreenSize(kWidth, kHeight);
    g_screenWidth = kWidth;
    g_screenHeight = kHeight;
    g_screenScale = 1;
    g_editorVersion = 320;
    g_softModeFlag = 0;
    g_drawMode = 1;
    InstallPictureHost(std::make_unique<PictureHost>());
    const int sizes[] = {48, 64, 96, 128, 160, 192, 224, 256};
    for (int i = 0; i < 8; ++i) pixels.push_back(SpritePixels(sizes[i], sizes[i] * 3 / 4, 10 + i));
    for (const platform::FrameBuffer& f : pixels) {
      images.push_back(platform::TheKit().renderer().AddImagePixels(f.View(), true));
    }
  }
  ~PictureScene() {
    g_pictureList.Clear(true);
    InstallPictureHost(nullptr);
    platform::RemoveKit();
  }
  PictureScene(const PictureScene&) = delete;
  PictureScene& operator=(const PictureScene&) = delete;

  std::vector<platform::FrameBuffer> pixels;
  std::vector<int> images;
};

// The 200 pictures, placed on the screen, and the same draws for the peer.
void MakePictures(PictureScene& scene, std::vector<Draw>& draws, size_t& boxBytes) {
  std::mt19937 random(7);
  g_pictureList.Clear(false);
  boxBytes = 0;
  for (int i = 0; i < kPictures; ++i) {
    Vizu_Picture p;
    Draw d;
    d.image = static_cast<int>(random() % scene.images.size());
    const platform::FrameBuffer& f = scene.pixels[static_cast<size_t>(d.image)];
    p.number = i;
    p.graph = scene.images[static_cast<size_t>(d.image)];
    p.cells = {p.graph};
    p.imageWidth = p.cellWidth = p.cellWidthFrom = f.width;
    p.imageHeight = p.cellHeight = p.cellHeightFrom = f.height;
    p.hidden = false;
    p.opacity = p.opacityFrom = 255;
    p.framesTotal = 1;
    p.x = p.xFrom = d.x = static_cast<double>(random() % (kWidth - f.width));
    p.y = p.yFrom = d.y = static_cast<double>(random() % (kHeight - f.height));
    const uint32_t kind = random() % 100;
    // 60 % alpha, 10 % each additive, subtractive, multiply; 5 % inverted;
    // 5 % alpha brightened (two passes).
    p.blend = kind < 60 ? 0 : kind < 70 ? 1 : kind < 80 ? 2 : kind < 90 ? 3 : kind < 95 ? 4 : 0;
    if (kind >= 95) p.color = p.colorFrom = {60, 30, 0};
    d.additive = p.blend == 1 || kind >= 95;
    if (i % 10 == 3) {
      // Turned and zoomed about the centre.
      p.anchor = PICTURE_ANCHOR_CENTER;
      p.x = p.xFrom = d.x + f.width / 2.0;
      p.y = p.yFrom = d.y + f.height / 2.0;
      p.angle = p.angleFrom = 150 + 200 * (i % 7);
      p.zoomX = p.zoomXFrom = p.zoomY = p.zoomYFrom = 120;
      d.radians = p.angle * kPi / 1800;
      d.zoom = 1.2;
    }
    boxBytes += static_cast<size_t>(f.width * d.zoom) * static_cast<size_t>(f.height * d.zoom) * 4;
    g_pictureList.pictures.push_back(std::move(p));
    draws.push_back(d);
  }
  g_pictureList.RebuildIndex();
  // A few pictures get a filter copy, filtered before the timing.
  for (int32_t number : {11, 57, 101, 150, 199}) ApplyPictureEffect(number, number, 21, 90, 0, 0, 0);
}

void BM_PictureFrame200(benchmark::State& state) {
  PictureScene scene;
  std::vector<Draw> draws;
  size_t boxBytes = 0;
  MakePictures(scene, draws, boxBytes);
  const double memcpySeconds = MemcpySeconds(boxBytes);
  PixmanPeer peer(scene.pixels);
  const double pixmanSeconds = SecondsOf(
      [&] {
        for (const Draw& d : draws) peer.Composite(d);
      },
      3);
  double total = 0;
  int64_t iterations = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    DrawPictureLayer(0);
    total += std::chrono::duration<double>(Clock::now() - start).count();
    ++iterations;
  }
  const double ours = total / static_cast<double>(std::max<int64_t>(1, iterations));
  state.counters["memcpy_us"] = memcpySeconds * 1e6;
  state.counters["pixman_us"] = pixmanSeconds * 1e6;
  state.counters["x_memcpy"] = ours / memcpySeconds;
  state.counters["x_pixman"] = ours / pixmanSeconds;
}

// The render benchmark's ten turned bilinear draws (a 256 x 256 sprite at
// 1.5 times), by the kit and by pixman.
void BM_TurnedBilinearAgainstPixman(benchmark::State& state) {
  platform::HandleRegistry handles;
  platform::Renderer renderer(handles, kWidth, kHeight);
  const platform::FrameBuffer sprite = SpritePixels(256, 256, 5);
  const int picture = renderer.AddImagePixels(sprite.View(), true);
  renderer.SetBlendMode(1, 255);
  renderer.SetSampling(1);
  std::vector<platform::Affine> maps;
  std::vector<Draw> draws;
  for (int i = 0; i < 10; ++i) {
    const double cx = 200 + 30 * i, cy = 200 + 10 * i, radians = 0.3 + 0.2 * i;
    maps.push_back(platform::Affine::Translate(cx, cy)
                       .After(platform::Affine::Rotate(radians))
                       .After(platform::Affine::Scale(1.5, 1.5))
                       .After(platform::Affine::Translate(-128, -128)));
    Draw d;
    d.x = cx - 128;
    d.y = cy - 128;
    d.zoom = 1.5;
    d.radians = radians;
    draws.push_back(d);
  }
  std::vector<platform::FrameBuffer> peerImages;
  peerImages.push_back(platform::FrameBuffer::CopyOf(sprite.View()));
  PixmanPeer peer(peerImages);
  const double pixmanSeconds = SecondsOf(
      [&] {
        for (const Draw& d : draws) peer.Composite(d);
      },
      5);
  double total = 0;
  int64_t iterations = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    for (const auto& m : maps) renderer.DrawImageMapped(m, picture, true);
    total += std::chrono::duration<double>(Clock::now() - start).count();
    ++iterations;
  }
  const double ours = total / static_cast<double>(std::max<int64_t>(1, iterations));
  state.counters["pixman_us"] = pixmanSeconds * 1e6;
  state.counters["x_pixman"] = ours / pixmanSeconds;
}

BENCHMARK(BM_PictureFrame200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TurnedBilinearAgainstPixman)->Unit(benchmark::kMicrosecond);

}  // namespace
