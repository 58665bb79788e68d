#pragma once
// Drawing everything that belongs to the map, once per drawn frame: the
// panorama, the pictures below the map, the lower tile pass, the pictures
// between the map and the characters, the characters interleaved with the
// tile rows that may cover them, the upper tile pass and the fog.
#include <vector>

#include "map/character_sprite.h"
#include "map/draw_lists.h"
#include "map/planes.h"
#include "map/tilemap.h"

// The scene's parts the map drawing works on.
struct MapSceneParts {
  Vizu_CharacterSprite& player;
  std::vector<Vizu_CharacterSprite>& followers;
  std::vector<Vizu_CharacterSprite>& events;
  Vizu_Tilemap& tilemap;
  Vizu_Panorama& panorama;
  Vizu_Fog& fog;
  CharacterDrawLists& lists;
};

void DrawMapScene(const MapSceneParts& scene);
