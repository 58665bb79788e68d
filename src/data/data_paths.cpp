/*
 * Defines the start-up globals, empty and 0 until set.
 */
#include "data/data_paths.h"

std::string g_dataPath;
int32_t g_runtimeVersion = 0;
