#pragma once
// The town's shopkeeper: behind the counter in front of the shop, drawn
// from a sheet whose first column of each half is the standing frame.
#include "data/map_data.h"

inline constexpr const char* DEMO_SHOPKEEPER_SHEET = "ShopkeeperT.png";
inline constexpr int32_t DEMO_SHOPKEEPER_X = 16;
inline constexpr int32_t DEMO_SHOPKEEPER_Y = 8;

// Adds the shopkeeper to the town, numbered after its other events.
void AddDemoShopkeeper(MapData& town);
