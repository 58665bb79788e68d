#pragma once
// The picture list (g_pictureList), the graphics cache and the mask screen.
// Until the picture subsystem is built there are no pictures and nothing is
// cached or masked.
#include <cstdint>
#include <string>

class Vizu_PictureList {
 public:
  // Destroys every picture; with true also empties the picture file cache.
  void Clear(bool withFiles) { (void)withFiles; }
  int32_t count = 0;
};

struct Vizu_MaskScreen {
  int32_t inUse = 0;
};

extern Vizu_PictureList g_pictureList;
extern Vizu_MaskScreen g_maskScreen;

void ReleaseGraphCache();
void UpdatePictures();
// Draws the pictures of one number range: 0 up to 99,999, 1 above.
void DrawPictureLayer(int32_t layer);
void RefreshPicturesOfFile(const std::string& name);
void ClearMaskScreen();
// Replaces g_pictureList by a fresh one, as the restart point does.
void ResetPictureList();
