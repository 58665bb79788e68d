#include "text/text_icons.h"

void LoadTextIcons() {}
