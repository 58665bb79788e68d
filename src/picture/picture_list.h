#pragma once
// The picture list (g_pictureList): every live picture, kept in ascending
// order of number, with a bucket index of 31 thresholds that picks where a
// look-up by number starts its scan. Every insertion or removal ends with
// RebuildIndex. UpdatePictures is the per-frame step of the whole list.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "picture/picture_record.h"

inline constexpr int32_t PICTURE_INDEX_BUCKETS = 32;

class Vizu_PictureList {
 public:
  Vizu_PictureList() { Clear(false); }

  // Destroys every picture and empties the index; with true also releases
  // and empties the picture file cache.
  void Clear(bool withFiles);
  void RebuildIndex();
  // The picture section of a save (picture_save.cpp): the count, then the
  // records. At most 32,767 pictures fit; the first 32,767 are written and
  // the rest reported once. Always true.
  bool WriteSave();
  // Reads the section into this list (the live one with `live`): erased and
  // screenshot pictures are dropped, the index rebuilt. False on a damaged
  // section (numbers that do not rise strictly among them), with the
  // cursor's overflow flag set.
  bool ReadSave(bool live);
  // Checks the section at g_saveCursor as ReadSave(false) reads it, failing
  // where it fails, and moves past it without building a list.
  static bool StepOverSave();

  std::vector<Vizu_Picture> pictures;
  int32_t indexCount = 0;
  std::array<int32_t, PICTURE_INDEX_BUCKETS> thresholds = {};
  int32_t searchPosition = 0;
};

extern Vizu_PictureList g_pictureList;

// The position of the first picture whose number is at least `number` (the
// size of the list when there is none).
void FindPictureIndex(const int32_t& number, int32_t& position);
// The file name of picture `number`, a text picture's text, or "<<NotFound>>".
std::string GetPictureName(int32_t number);
// The per-frame update of every picture: delayed commands, counters,
// movies, fades; then erased pictures with nothing queued leave the list
// and unused files are let go.
void UpdatePictures();
// Replaces g_pictureList by a fresh one, as the restart point does.
void ResetPictureList();
