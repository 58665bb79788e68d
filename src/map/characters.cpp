#include "map/characters.h"

#include <cstdlib>

#include <utility>

Vizu_Player g_player;
std::array<Vizu_Character, PARTY_FOLLOWERS> g_followers;
std::vector<Vizu_Event> g_mapEvents;

void Vizu_Character::MoveTo(int32_t cellX, int32_t cellY, int32_t halfTiles) {
  x = halfTiles == 1 ? cellX : cellX * 2;
  y = halfTiles == 1 ? cellY : cellY * 2;
}

void Vizu_Character::SetGraphicName(const std::string& name) {
  graphicName = name;
  graphicsChanged = 1;
}

void Vizu_Character::SlideBy(int32_t dx, int32_t dy) {
  shiftX += dx;
  shiftY += dy;
}

void Vizu_Character::TurnTowardPlayer() {
  if (directionFix) return;
  const int32_t dx = g_player.x - x, dy = g_player.y - y;
  if (dx == 0 && dy == 0) return;
  if (std::abs(dx) > std::abs(dy))
    direction = dx > 0 ? 6 : 4;
  else
    direction = dy > 0 ? 2 : 8;
}

void Vizu_Player::Update(int32_t inputPhase, int32_t motionPhase) {
  (void)inputPhase;
  (void)motionPhase;
}

void Vizu_Player::GatherFollowers() {
  for (Vizu_Character& follower : g_followers) {
    follower.x = x;
    follower.y = y;
  }
}

void ResetPlayer() {
  Vizu_Player fresh;
  g_player = std::move(fresh);
  for (int32_t i = 0; i < PARTY_FOLLOWERS; ++i) {
    g_followers[i] = Vizu_Character();
    g_followers[i].id = -3 - i;
  }
}
