#include "picture/pictures.h"

#include <utility>

Vizu_PictureList g_pictureList;
Vizu_MaskScreen g_maskScreen;

void ReleaseGraphCache() {}
void UpdatePictures() {}
void DrawPictureLayer(int32_t layer) { (void)layer; }
void RefreshPicturesOfFile(const std::string& name) { (void)name; }
void ClearMaskScreen() {}

void ResetPictureList() {
  Vizu_PictureList fresh;
  g_pictureList = std::move(fresh);
}
