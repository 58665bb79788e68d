#pragma once
// Common events of the demo are described in several files, each at a
// number of its own; this puts one in place.
#include <vector>

#include "data/common_event.h"

// Puts `event` at its number, first filling the list up to it with empty
// events that carry their own numbers.
void PutCommonEvent(std::vector<CommonEvent>& events, CommonEvent event);
