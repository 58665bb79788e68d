/*
 * Paints test and demo images pixel by pixel into frame buffers of premultiplied ARGB. The sheet
 * functions size a buffer, walk its cells and build each from the small shape functions, which end
 * in one clipped pixel write; the panorama and the fog compute every pixel from a formula instead.
 * Nothing is blended with what lies beneath, so the order of drawing decides what shows. The
 * output depends on the arguments alone, with a salt shifting the colours between sheets.
 */
#include "builder/painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace painter {

namespace {

// 3 x 5 digit patterns, one row per 3 bits (top row first).
constexpr std::array<std::array<uint8_t, 5>, 10> kDigits = {{
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
}};

// Clips at the frame's edges, so shapes may hang over them. The colour replaces the old pixel
// whole, its alpha included.
void Put(platform::FrameBuffer& frame, int x, int y, uint32_t colour) {
  if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) return;
  frame.pixels[static_cast<size_t>(y) * static_cast<size_t>(frame.width) + static_cast<size_t>(x)] = colour;
}

int Channel(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

}  // namespace

uint32_t Argb(int alpha, int red, int green, int blue) {
  // Each component is limited to 0..255, then multiplied by alpha and rounded down: 200 at alpha
  // 128 becomes 100.
  auto scale = [alpha](int c) { return static_cast<uint32_t>(std::clamp(c, 0, 255) * alpha / 255); };
  return static_cast<uint32_t>(std::clamp(alpha, 0, 255)) << 24 | scale(red) << 16 | scale(green) << 8 | scale(blue);
}

uint32_t IndexColour(int index, int alpha) {
  // Hues stepped by the golden angle, alternating in brightness.
  const double hue = std::fmod(index * 137.508, 360.0);
  // Brightness follows index modulo 2 and saturation index modulo 3, so neighbours differ in more
  // than hue.
  const double value = index % 2 == 0 ? 0.85 : 0.6;
  const double saturation = index % 3 == 0 ? 0.55 : 0.8;
  // The usual HSV to RGB steps: c is the strongest component above the base m, x the middle one,
  // and the sixth of the colour circle in h says which channels get them. Index 1 has hue 137.5,
  // so h is about 2.29 and green gets c, blue x.
  const double c = value * saturation;
  const double h = hue / 60.0;
  const double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
  double r = 0, g = 0, b = 0;
  if (h < 1) r = c, g = x;
  else if (h < 2) r = x, g = c;
  else if (h < 3) g = c, b = x;
  else if (h < 4) g = x, b = c;
  else if (h < 5) r = x, b = c;
  else r = c, b = x;
  const double m = value - c;
  return Argb(alpha, static_cast<int>((r + m) * 255), static_cast<int>((g + m) * 255), static_cast<int>((b + m) * 255));
}

uint32_t Mix(uint32_t a, uint32_t b, int percent) {
  // Weighted per channel in whole numbers: 100 and 200 at 70 percent give 170. The inputs' alpha
  // is ignored and the result is opaque.
  auto mix = [&](int shift) { return (Channel(a, shift) * (100 - percent) + Channel(b, shift) * percent) / 100; };
  return Argb(255, mix(16), mix(8), mix(0));
}

void FillRect(platform::FrameBuffer& frame, int x, int y, int width, int height, uint32_t colour) {
  for (int yy = y; yy < y + height; ++yy)
    for (int xx = x; xx < x + width; ++xx) Put(frame, xx, yy, colour);
}

void FillEllipse(platform::FrameBuffer& frame, double centreX, double centreY, double radiusX, double radiusY,
                 uint32_t colour) {
  // Also keeps the divisions below from dividing by zero.
  if (radiusX <= 0 || radiusY <= 0) return;
  // The bounds are only a box around the ellipse, one pixel generous at the far side; the test at
  // each pixel's centre decides what is painted.
  for (int y = static_cast<int>(centreY - radiusY); y <= static_cast<int>(centreY + radiusY) + 1; ++y) {
    for (int x = static_cast<int>(centreX - radiusX); x <= static_cast<int>(centreX + radiusX) + 1; ++x) {
      const double dx = (x + 0.5 - centreX) / radiusX, dy = (y + 0.5 - centreY) / radiusY;
      if (dx * dx + dy * dy <= 1.0) Put(frame, x, y, colour);
    }
  }
}

void OutlineRect(platform::FrameBuffer& frame, int x, int y, int width, int height, uint32_t colour) {
  FillRect(frame, x, y, width, 1, colour);
  FillRect(frame, x, y + height - 1, width, 1, colour);
  FillRect(frame, x, y, 1, height, colour);
  FillRect(frame, x + width - 1, y, 1, height, colour);
}

void DrawNumber(platform::FrameBuffer& frame, int x, int y, int number, uint32_t colour, int scale) {
  // A negative number is drawn as 0, so only digits reach the pattern table.
  const std::string digits = std::to_string(std::max(0, number));
  for (size_t i = 0; i < digits.size(); ++i) {
    const auto& rows = kDigits[static_cast<size_t>(digits[i] - '0')];
    // The highest of a row's three bits is its left dot: 5 is binary 101 and lights the two outer
    // ones. Each digit takes four dots of width, the fourth a gap, so at scale 2 the second digit
    // starts 8 pixels after the first.
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 3; ++col)
        if ((rows[static_cast<size_t>(row)] >> (2 - col)) & 1)
          FillRect(frame, x + (static_cast<int>(i) * 4 + col) * scale, y + row * scale, scale, scale, colour);
  }
}

platform::FrameBuffer NumberedChipSheet(int tile, int chips) {
  // Rounds up to full rows of eight: 9 chips need 2 rows. No chips still give one row, so the
  // sheet has a height.
  const int rows = std::max(1, (chips + 7) / 8);
  platform::FrameBuffer sheet(8 * tile, rows * tile, 0);
  for (int k = 0; k < chips; ++k) {
    const int x = (k % 8) * tile, y = (k / 8) * tile;
    FillRect(sheet, x, y, tile, tile, IndexColour(k));
    OutlineRect(sheet, x, y, tile, tile, Argb(255, 20, 20, 20));
    DrawNumber(sheet, x + 2, y + 2, k, Argb(255, 255, 255, 255), tile >= 32 ? 2 : 1);
  }
  return sheet;
}

platform::FrameBuffer AutotileSheet(int tile, int frames, int salt) {
  platform::FrameBuffer sheet(frames * tile, 5 * tile, 0);
  // An even tile lets the four quarters cover the cell exactly.
  const int half = tile / 2;
  for (int f = 0; f < frames; ++f) {
    for (int block = 0; block < 5; ++block) {
      for (int q = 0; q < 4; ++q) {
        const int x = f * tile + (q % 2) * half, y = block * tile + (q / 2) * half;
        // Four indices per block and twenty per frame keep every quarter of a sheet on an index of
        // its own: with salt 0, frame 1, block 2, quarter 3 gets 31.
        FillRect(sheet, x, y, half, half, IndexColour(salt * 7 + block * 4 + q + f * 20));
        OutlineRect(sheet, x, y, half, half, Argb(255, 255, 255, 255));
        // Block number and quarter as dots, the frame as a bar.
        DrawNumber(sheet, x + 2, y + 2, block * 10 + q, Argb(255, 0, 0, 0), 1);
        // The bar grows by two pixels a frame, starting at two for frame 0.
        FillRect(sheet, x + 2, y + half - 3, 2 * (f + 1), 1, Argb(255, 0, 0, 0));
      }
    }
  }
  return sheet;
}

namespace {

// One figure in the frame at (x, y): legs `step` pixels apart, eyes showing
// the facing row (none for up, row 3), the frame's number at the top-left.
void PaintFigure(platform::FrameBuffer& sheet, int x, int y, int frameWidth, int frameHeight, int row, int step,
                 uint32_t body, int number) {
  const uint32_t head = Argb(255, 240, 200, 160);
  const double cx = x + frameWidth / 2.0;
  // The gap between the legs is 2 + 2 * step pixels: none at step -1, two at 0 and six at 2.
  FillRect(sheet, static_cast<int>(cx) - 5 - step, y + frameHeight - 10, 4, 10, Argb(255, 40, 40, 60));
  FillRect(sheet, static_cast<int>(cx) + 1 + step, y + frameHeight - 10, 4, 10, Argb(255, 40, 40, 60));
  FillEllipse(sheet, cx, y + frameHeight * 0.62, frameWidth * 0.3, frameHeight * 0.22, body);
  // Painted after the body, whose top it overlaps, so the head stays whole.
  FillEllipse(sheet, cx, y + frameHeight * 0.3, frameWidth * 0.22, frameHeight * 0.17, head);
  if (row != 3) {
    // The eyes move three pixels left in row 1 and right in row 2, and stay centred in row 0.
    const int shift = row == 1 ? -3 : row == 2 ? 3 : 0;
    FillRect(sheet, static_cast<int>(cx) - 4 + shift, y + static_cast<int>(frameHeight * 0.28), 2, 2, Argb(255, 0, 0, 0));
    FillRect(sheet, static_cast<int>(cx) + 2 + shift, y + static_cast<int>(frameHeight * 0.28), 2, 2, Argb(255, 0, 0, 0));
  }
  DrawNumber(sheet, x + 1, y + 1, number, Argb(255, 255, 255, 255), 1);
}

}  // namespace

platform::FrameBuffer CharacterSheet(int frameWidth, int frameHeight, int columns, int rows, int salt) {
  platform::FrameBuffer sheet(frameWidth * columns, frameHeight * rows, 0);
  const uint32_t body = IndexColour(salt * 3 + 1);
  // The legs repeat steps 0, 1, 2 along each row, while the numbers run on from row to row: with 4
  // columns, row 1 starts at 5.
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      PaintFigure(sheet, c * frameWidth, r * frameHeight, frameWidth, frameHeight, r, c % 3, body, r * columns + c + 1);
  return sheet;
}

platform::FrameBuffer StandingColumnSheet(int frameWidth, int frameHeight, int patterns, int salt) {
  // Each half is one standing column and the walking patterns: 3 patterns make halves of 4 and 8
  // columns, with steps -1, 1, 2, 1 in each half.
  const int half = patterns + 1, columns = 2 * half;
  platform::FrameBuffer sheet(frameWidth * columns, frameHeight * 4, 0);
  const uint32_t body = IndexColour(salt * 3 + 1);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < columns; ++c) {
      // Column 0 of each half stands; the walking ones step 1, 2, 1, ...
      const int walking = c % half;
      const int step = walking == 0 ? -1 : 1 + (walking + 1) % 2;
      PaintFigure(sheet, c * frameWidth, r * frameHeight, frameWidth, frameHeight, r, step, body, r * columns + c + 1);
    }
  }
  return sheet;
}

// For every pixel of every quarter, works out its depth and outward direction from the block's
// corner code, then lets the callback choose the colour. All four quarters share one calculation,
// measured from their own outer sides and mirrored back at the end.
platform::FrameBuffer ShapedAutotileSheet(int tile, int frames, const AutotilePaint& paint) {
  platform::FrameBuffer sheet(frames * tile, 5 * tile, 0);
  const int half = tile / 2;
  const double radius = half;
  for (int f = 0; f < frames; ++f) {
    for (int block = 0; block < 5; ++block) {
      for (int q = 0; q < 4; ++q) {
        const bool left = q % 2 == 0, top = q < 2;
        for (int py = 0; py < half; ++py) {
          for (int px = 0; px < half; ++px) {
            const int x = (left ? 0 : half) + px, y = (top ? 0 : half) + py;
            // u, v: pixel centres' distances from the quarter's own
            // side and its own top or bottom edge of the cell.
            const double u = (left ? x : tile - 1 - x) + 0.5, v = (top ? y : tile - 1 - y) + 0.5;
            // Block 4 keeps these values: far from any outline and without a direction.
            double depth = 1e9, a = 0, b = 0;  // (a, b): toward the outline, in quarter terms
            switch (block) {
              case 0:
                if (u < radius && v < radius) {
                  // The outline is an arc around the cell's centre, half a tile in radius. In a
                  // 32-pixel tile the outermost pixel has du = dv = 15.5, so d is about 21.9 and
                  // depth about -5.9, outside the shape.
                  const double du = radius - u, dv = radius - v, d = std::hypot(du, dv);
                  depth = radius - d;
                  a = du / std::max(d, 1e-9), b = dv / std::max(d, 1e-9);
                } else if (u < v) {
                  depth = u, a = 1;
                } else {
                  depth = v, b = 1;
                }
                break;
              case 1: depth = u, a = 1; break;
              case 2: depth = v, b = 1; break;
              case 3: {
                // The distance to the cell's corner itself. u and v are at least 0.5, so d is
                // never zero.
                const double d = std::hypot(u, v);
                depth = d, a = u / d, b = v / d;
                break;
              }
              default: break;
            }
            // Outward is toward smaller x in the left quarters and smaller y in the top ones,
            // hence the changed signs.
            const AutotileEdge edge{depth, left ? -a : a, top ? -b : b};
            // The callback's colour is stored as it comes, also at negative depth, so the callback
            // itself must return transparency outside the outline.
            Put(sheet, f * tile + x, block * tile + y, paint(f, x, y, edge));
          }
        }
      }
    }
  }
  return sheet;
}

platform::FrameBuffer ShadowSheet(int frameWidth, int frameHeight, int columns, int rows) {
  platform::FrameBuffer sheet(frameWidth * columns, frameHeight * rows, 0);
  // The centre lies 12 percent of the height above the frame's bottom and the vertical radius is
  // 10, so the ellipse ends inside its frame: at height 50 it spans 39 to 49.
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      FillEllipse(sheet, c * frameWidth + frameWidth / 2.0, (r + 1) * frameHeight - frameHeight * 0.12, frameWidth * 0.36,
                  frameHeight * 0.1, Argb(110, 0, 0, 0));
  return sheet;
}

platform::FrameBuffer PanoramaImage(int width, int height) {
  platform::FrameBuffer image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Runs from 0 at the top to 255 at the bottom row; the max keeps a one-row image from
      // dividing by zero.
      const int t = y * 255 / std::max(1, height - 1);
      uint32_t colour = Argb(255, 70 + t / 3, 130 + t / 4, 230 - t / 5);
      // Soft cloud bands, repeating across the width.
      const double wave = std::sin(x * 6.2831853 / width * 3) * 12 + std::sin(x * 6.2831853 / width * 7) * 5;
      // The waves fit 3 and 7 whole times into the width, so the side edges join. The lower band
      // uses the wave with its sign turned, so it dips where the upper one rises.
      if (std::fabs(y - height * 0.3 - wave) < 10) colour = Mix(colour, Argb(255, 250, 250, 255), 70);
      if (std::fabs(y - height * 0.65 + wave) < 6) colour = Mix(colour, Argb(255, 240, 240, 250), 50);
      image.pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = colour;
    }
  }
  return image;
}

platform::FrameBuffer FogImage(int width, int height) {
  platform::FrameBuffer image(width, height, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Whole numbers of waves in both directions let copies of the fog join at all four edges.
      const double a = std::sin(x * 6.2831853 / width * 2) * std::sin(y * 6.2831853 / height * 2) +
                       0.5 * std::sin(x * 6.2831853 / width * 5 + 1.0) * std::sin(y * 6.2831853 / height * 3);
      // Values up to 0.2 become fully clear, which separates the blobs; 1.0 gives alpha 128, and
      // 150 is the ceiling.
      const int alpha = std::clamp(static_cast<int>((a - 0.2) * 160), 0, 150);
      image.pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
          Argb(alpha, 20, 30, 40);
    }
  }
  return image;
}

platform::FrameBuffer FrameStack(int width, int height, int frames, int salt) {
  platform::FrameBuffer stack(width, height * frames, 0);
  for (int f = 0; f < frames; ++f) {
    // Frames take consecutive colours, and salts start five apart, so frame 5 of salt 0 has the
    // colour of frame 0 of salt 1.
    FillRect(stack, 0, f * height, width, height, IndexColour(salt * 5 + f));
    OutlineRect(stack, 0, f * height, width, height, Argb(255, 0, 0, 0));
    DrawNumber(stack, 2, f * height + 2, f, Argb(255, 255, 255, 255), 1);
  }
  return stack;
}

}  // namespace painter
