#pragma once
// What the scene draws the map with: the character sprites, the tile-map
// renderer, the panorama and fog planes, the character draw lists and the
// map scene drawing that uses them all.
#include "map/character_sprite.h"
#include "map/draw_lists.h"
#include "map/map_scene.h"
#include "map/planes.h"
#include "map/tilemap.h"
