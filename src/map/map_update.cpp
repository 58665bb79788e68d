// The map's per-frame update: the command budget, a pending refresh, the
// screen scroll, shake and zoom, every event, and the frame counter that
// animates the tiles.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "data/basic_settings.h"
#include "map/movement_math.h"
#include "map/vizu_map.h"
#include "runtime/saturate.h"
#include "state/run_state.h"
#include "state/startup_globals.h"

using movement_math::ClampLoHi;
using movement_math::WrapInto;

namespace {

// The map's own frame counter runs 0 .. 2,399,999.
constexpr int32_t MAP_FRAME_COUNTER_SPAN = 2'400'000;
// A shake duration from here on never runs out.
constexpr int32_t ENDLESS_SHAKE = 100'000;
constexpr int32_t SCROLL_AT_ONCE = 8;

int32_t ScreenScale() { return std::max(g_screenScale, 1); }


// One axis of the scroll. `forward` (6 or 2) grows the origin up to the
// far edge of a plain map; `backward` (4 or 8) lowers it to 0, or wraps it
// on a looping map.
void ScrollAxis(int32_t& origin, int32_t& rest, int32_t speed, int32_t direction, int32_t forward,
                int32_t backward, bool loops, int32_t mapPixels, int32_t screenPixels) {
  if (rest <= 0) return;
  const int32_t step = std::clamp(speed, -rest, rest);
  const int64_t span = static_cast<int64_t>(mapPixels) * 4;
  if (direction == forward) {
    const int32_t moved = SaturateToInt32(static_cast<int64_t>(origin) + step);
    origin = loops ? moved : ClampLoHi(moved, 0, (mapPixels - screenPixels) * 4);
  } else if (direction == backward) {
    if (!loops)
      origin = std::max(0, SaturateToInt32(static_cast<int64_t>(origin) - step));
    else if (span > 0)
      origin = static_cast<int32_t>(((span - step + origin) % span + span) % span);
  }
  rest = std::max(0, SaturateToInt32(static_cast<int64_t>(rest) - speed));
}

void ShakeAxis(MapShake& shake) {
  if (shake.framesLeft <= 0 && shake.position == 0) return;
  const int32_t direction = shake.direction == 0 ? 1 : shake.direction;
  const int64_t d = movement_math::TruncDiv(
      movement_math::TruncDiv(static_cast<int64_t>(shake.speed) * shake.power * direction * 64, g_frameMultiplier), 10);
  const int64_t next = static_cast<int64_t>(shake.position) + d;
  if (shake.framesLeft > 1 || static_cast<int64_t>(shake.position) * next > 0)
    shake.position = SaturateToInt32(next);
  else
    shake.position = 0;
  shake.direction = direction;
  const int64_t bound = static_cast<int64_t>(shake.power) * 128;
  if (shake.position > bound) shake.direction = -1;
  if (shake.position < -bound) shake.direction = 1;
  if (shake.framesLeft >= 1 && shake.framesLeft < ENDLESS_SHAKE) --shake.framesLeft;
}

// target - (target - start) x left / max(frames, 1), in 64 bits.
int32_t Interpolate(int32_t target, int32_t start, int32_t left, int32_t frames) {
  const int64_t span = static_cast<int64_t>(target) - start;
  return SaturateToInt32(target - span * left / std::max(frames, 1));
}

// The scroll's step on one axis: at least 1.
int32_t ScrollSpeed(int64_t base, int64_t distance, double length) {
  const double speed = std::trunc(static_cast<double>(base) * static_cast<double>(distance) / length);
  return speed < 1 ? 1 : SaturateToInt32(static_cast<int64_t>(std::min(speed, 2147483647.0)));
}

}  // namespace

void Vizu_Map::Update() {
  g_runState.commandCounter = 0;
  if (refreshRequested) RefreshEvents();

  const int32_t ts = g_tileSize;
  ScrollAxis(displayX, scrollRestX, scrollSpeedX, scrollDirX, 6, 4, loopX != 0, Width() * ts,
             g_screenWidth / ScreenScale());
  ScrollAxis(displayY, scrollRestY, scrollSpeedY, scrollDirY, 2, 8, loopY != 0, Height() * ts,
             g_screenHeight / ScreenScale());

  UpdateShake();
  const int64_t scale = g_vizuSettings.SignedByte(BYTE_TILE_SIZE);
  shakeOffsetX = static_cast<int32_t>(scale * shakeX.position / 2048);
  shakeOffsetY = static_cast<int32_t>(scale * shakeY.position / 2048);

  if (zoomLeft > 0) {
    --zoomLeft;
    if (zoomLeft == 0) zoomStart = zoomTarget;
    zoomX = Interpolate(zoomTargetX, zoomStartX, zoomLeft, zoomFrames);
    zoomY = Interpolate(zoomTargetY, zoomStartY, zoomLeft, zoomFrames);
    zoom = Interpolate(zoomTarget, zoomStart, zoomLeft, zoomFrames);
  } else {
    zoomX = zoomTargetX;
    zoomY = zoomTargetY;
    zoom = zoomTarget;
  }

  // An event's commands may change the list; walk by index. The steps of
  // the pass find the events near a cell through the index.
  EventCellPass pass(*this);
  for (size_t i = 0; i < events.size(); ++i) {
    events[i].Update();
    if (g_stopFrame) return;
  }
  frameCounter = (frameCounter + 1) % MAP_FRAME_COUNTER_SPAN;
}

void Vizu_Map::StartScroll(int32_t dx, int32_t dy, int32_t speed) {
  const int64_t ax = std::llabs(static_cast<int64_t>(dx)), ay = std::llabs(static_cast<int64_t>(dy));
  scrollDirX = dx > 0 ? 6 : 4;
  scrollDirY = dy > 0 ? 2 : 8;
  scrollRestX = SaturateToInt32(ax);
  scrollRestY = SaturateToInt32(ay);
  const double length = std::sqrt(static_cast<double>(ax) * ax + static_cast<double>(ay) * ay);
  if (length == 0) {
    scrollSpeedX = scrollSpeedY = 1;
    return;
  }
  int64_t baseX = 0, baseY = 0;
  if (speed == SCROLL_AT_ONCE) {
    const int64_t ts = std::max(g_tileSize, 1);
    const int64_t limit = 2'000'000'000 / (2 * ts);
    baseX = ts * std::min(limit, ax) * 2;
    baseY = ts * std::min(limit, ay) * 2;
  } else {
    const int32_t power = speed < SCROLL_AT_ONCE ? std::max(speed, -1) + 1 : std::min(speed, 30);
    baseX = baseY = int64_t{1} << power;
  }
  scrollSpeedX = ScrollSpeed(baseX, ax, length);
  scrollSpeedY = ScrollSpeed(baseY, ay, length);
}

void Vizu_Map::UpdateShake() {
  ShakeAxis(shakeX);
  ShakeAxis(shakeY);
}
