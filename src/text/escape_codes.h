#pragma once
// The work of one escape code on the text from its position on (the
// expansion's tail): what replaces it and how far. Used by ExpandEscapeCodes.
#include <cstdint>

class ExpansionTail;

struct EscapeContext {
  int32_t mapEventId = -1;
  int32_t commonEventId = -1;
  int32_t mapId = -1;
};

// Works the code of `kind` at the front of `tail`. True when it inserted a
// database string or data name, whose codes want a second pass.
bool WorkEscapeCode(int32_t kind, ExpansionTail& tail, const EscapeContext& context);
