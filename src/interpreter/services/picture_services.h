#pragma once
// The operations the event commands call on the picture subsystem. The
// default services call it; a test installs its own to record the calls and
// to answer for pictures it did not show.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "picture/picture_record.h"

class PictureServices {
 public:
  virtual ~PictureServices() = default;
  // The file name of picture `number`, a text picture's text, or
  // "<<NotFound>>" when no such picture exists.
  virtual std::string NameOf(int32_t number);

  // Shows one picture for every number first..last (first <= last): from a
  // file or a shape text, in window form with `windowForm`.
  virtual void ShowPictures(int32_t first, int32_t last, const std::string& name, const PictureShowArgs& args,
                            bool windowForm);
  // The same with four corners (x, y of corners 1 to 4) in place of a
  // position, zooms and angle.
  virtual void ShowFreeTransformPictures(int32_t first, int32_t last, const std::string& name, int32_t divX,
                                         int32_t divY, const std::array<int32_t, 8>& corners,
                                         const PictureShowArgs& args);
  virtual void ShowTextPictures(int32_t first, int32_t last, const std::string& text, const PictureShowArgs& args);

  // The pictures that exist with numbers first..last, in ascending order.
  // The view holds until the next show, copy or update changes the list.
  virtual std::span<Vizu_Picture> PicturesIn(int32_t first, int32_t last);
  // The ordinary move (position, pattern, opacity, blend in args.flags,
  // time, zooms, angle, colour, delay, relative) and the four-corner one.
  virtual void Move(Vizu_Picture& picture, const PictureShowArgs& args);
  virtual void MoveFreeTransform(Vizu_Picture& picture, const std::array<int32_t, 8>& corners,
                                 const PictureShowArgs& args);
  virtual void Erase(Vizu_Picture& picture, int32_t frames, int32_t delay, int32_t color);
  // Empties the picture's queue of delayed commands.
  virtual void ResetDelays(Vizu_Picture& picture);

  // Effect `effect` on the pictures numbered first..last (first <= last).
  virtual void ApplyEffect(int32_t first, int32_t last, int32_t effect, int32_t p1, int32_t p2, int32_t p3,
                           int32_t frames);

  // The mask screen: released images and a clear, a fill with 0 or 1 (the
  // screen made first when needed), a mask image drawn at (x, y).
  virtual void ClearMask();
  virtual void FillMask(int32_t value);
  virtual void LoadMask(int32_t x, int32_t y, int32_t mode, int32_t centre, const std::string& name);
};

PictureServices& ThePictureServices();
// Installs `services`; nullptr goes back to the default ones.
void InstallPictureServices(std::unique_ptr<PictureServices> services);
