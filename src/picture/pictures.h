#pragma once
// The picture subsystem as the shell sees it: the picture list
// (g_pictureList) with its per-frame update, the picture file cache, the
// graphics cache, the shows, and the mask screen.
#include <cstdint>
#include <string>

#include "picture/graph_cache.h"
#include "picture/mask_screen.h"
#include "picture/picture_effects.h"
#include "picture/picture_files.h"
#include "picture/picture_host.h"
#include "picture/picture_list.h"
#include "picture/picture_record.h"
#include "picture/picture_shows.h"

// Draws the pictures of one number range: 0 up to 99,999, 1 above.
void DrawPictureLayer(int32_t layer);
