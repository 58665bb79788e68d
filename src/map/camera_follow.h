#pragma once
// The camera on the player: the display origin follows the player's fine
// position while it moves away from the screen centre (shifted by the camera
// offsets), kept inside the map on plain axes and wrapped on looping ones.
#include <cstdint>

class Vizu_Character;

// Moves the display origin by the distance the player moved since
// (oldRealX, oldRealY) on each axis where it is past the centre's threshold
// in the direction of the move. The caller skips it while the scroll is
// locked.
void FollowPlayerWithCamera(const Vizu_Character& player, int32_t oldRealX, int32_t oldRealY);
