#pragma once
// The range shows of the picture command: every number from first to last
// gets a record (inserted in number order where the list lacks one) and is
// shown; each is stamped with the map and the command that showed it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "picture/picture_record.h"
#include "text/kept_text_pass.h"

void ShowPictures(int32_t first, int32_t last, const std::string& name, const PictureShowArgs& args,
                  bool windowKind);
void ShowFreeTransformPictures(int32_t first, int32_t last, const std::string& name, int32_t divX, int32_t divY,
                               const std::array<int32_t, 8>& corners, const PictureShowArgs& args);
// The texts of all text pictures (each held as its source, working and
// begun copies, and those of delayed shows) and what their kept passes hold
// for their drawing together hold at most kMostTextPictureBytes (see
// text/kept_text_pass.h): a text show past it is refused and reported, once
// a command, and a pass past it is not kept.
void ShowTextPictures(int32_t first, int32_t last, const std::string& text, const PictureShowArgs& args);

// The frame of the three: the range warning, the records of the range in
// order (created where missing), `show` on each, then the index rebuilt.
void ForEachPictureOfRange(int32_t first, int32_t last, const std::function<void(Vizu_Picture&)>& show);
