#include "platform/files/game_files.h"
