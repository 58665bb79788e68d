#include "picture/pictures.h"

Vizu_MaskScreen g_maskScreen;

void DrawPictureLayer(int32_t layer) { (void)layer; }
void ClearMaskScreen() {}
