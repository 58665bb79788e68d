#include "picture/picture_list.h"

#include <algorithm>
#include <utility>

#include "picture/picture_files.h"

Vizu_PictureList g_pictureList;

void Vizu_PictureList::Clear(bool withFiles) {
  // The live list owns its pictures' filter copies; snapshot lists (cleared
  // without files) share them and release nothing.
  if (withFiles) {
    for (Vizu_Picture& picture : pictures) picture.RestoreUnfilteredGraphic();
  }
  pictures.clear();
  indexCount = 0;
  thresholds.fill(0);
  if (withFiles) ClearPictureFiles();
}

void Vizu_PictureList::RebuildIndex() {
  indexCount = static_cast<int32_t>(pictures.size());
  if (indexCount <= 0) return;
  for (int32_t i = 0; i < PICTURE_INDEX_BUCKETS - 1; ++i) {
    const int64_t at = int64_t{indexCount} * (i + 1) / PICTURE_INDEX_BUCKETS;
    thresholds[static_cast<size_t>(i)] = pictures[static_cast<size_t>(at)].number;
  }
}

void FindPictureIndex(const int32_t& number, int32_t& position) {
  const Vizu_PictureList& list = g_pictureList;
  position = 0;
  int32_t k = 0;
  while (k < PICTURE_INDEX_BUCKETS - 1 && list.thresholds[static_cast<size_t>(k)] < number) {
    ++k;
    position = static_cast<int32_t>(int64_t{list.indexCount} * k / PICTURE_INDEX_BUCKETS);
  }
  // An index older than the list (pictures were removed since) must not
  // start the scan past its end.
  const int32_t size = static_cast<int32_t>(list.pictures.size());
  if (position > size) position = size;
  // The list is sorted, so a binary search from the bucket's start ends
  // where a scan from there would.
  const auto begin = list.pictures.begin() + position;
  position += static_cast<int32_t>(
      std::lower_bound(begin, list.pictures.end(), number,
                       [](const Vizu_Picture& picture, int32_t sought) { return picture.number < sought; }) -
      begin);
}

std::string GetPictureName(int32_t number) {
  int32_t position = 0;
  FindPictureIndex(number, position);
  if (position < static_cast<int32_t>(g_pictureList.pictures.size())) {
    const Vizu_Picture& picture = g_pictureList.pictures[static_cast<size_t>(position)];
    if (picture.number == number) return picture.isText ? picture.text.Read().sourceText : picture.fileName;
  }
  return "<<NotFound>>";
}

void ResetPictureList() {
  Vizu_PictureList fresh;
  g_pictureList = std::move(fresh);
}
