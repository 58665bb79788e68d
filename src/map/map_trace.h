#pragma once
// One line a frame of where everything on the map stands, for the harness's
// trace: the frame, the map number, the display origin, then the player,
// each follower and each event with its id, position, fine position, facing
// and pattern (events also their page).
#include <cstdint>
#include <string>

std::string MapTraceLine(int64_t frame);
