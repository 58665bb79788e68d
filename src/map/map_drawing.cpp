#include "map/map_drawing.h"

#include "map/characters.h"

Vizu_CharacterSprite::Vizu_CharacterSprite(Vizu_Character* character) : character_(character) {
  if (character_ != nullptr) character_->sprite = this;
}

Vizu_CharacterSprite::Vizu_CharacterSprite(const Vizu_CharacterSprite& other) : Vizu_CharacterSprite(other.character_) {}

Vizu_CharacterSprite& Vizu_CharacterSprite::operator=(const Vizu_CharacterSprite& other) {
  if (this != &other) {
    character_ = other.character_;
    if (character_ != nullptr) character_->sprite = this;
  }
  return *this;
}

// The character may be gone already (the map's events are rebuilt before
// the scene binds new sprites), so it is not touched.
Vizu_CharacterSprite::~Vizu_CharacterSprite() = default;

int32_t BucketHeightOfTileSize(int32_t tileSize) {
  switch (tileSize) {
    case 16: case 32: case 40: return tileSize / 8;
    case 48: return 8;
    default: return 4;
  }
}
