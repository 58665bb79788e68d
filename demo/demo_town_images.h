#pragma once
// The town's pictures, painted when the game is built: the chip sheet, the
// lake and river autotiles, the character sheets, the shadow sheet and the
// sky panorama; and the shadow entry of the system database (type 9).
#include "builder/game_writer.h"

void AddDemoTownImages(GameDescription& game);
