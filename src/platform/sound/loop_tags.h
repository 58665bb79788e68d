#pragma once
// Loop tags in a file's comments: "LOOPSTART=<frames>" and
// "LOOPLENGTH=<frames>" (field names in any letter case).
#include <string_view>

#include "platform/sound/sound_data.h"

namespace platform {

// Takes one "NAME=value" comment into `tags` if it is a loop tag.
void ReadLoopTagComment(std::string_view comment, LoopTags& tags);

}  // namespace platform
