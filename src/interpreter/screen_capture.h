#pragma once
// The copy of the whole game screen into a work graphic that the transition
// commands and the map-view freeze make (transition_command.cpp). Nothing
// without a kit.
#include <cstdint>

void CaptureScreenInto(int32_t workGraph);
