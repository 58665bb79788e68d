#include "picture/pictures.h"

Vizu_MaskScreen g_maskScreen;

void ClearMaskScreen() {}
