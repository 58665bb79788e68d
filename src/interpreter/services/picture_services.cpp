/*
 * Carries the commands' picture operations to the picture subsystem. Shows, effects and the mask
 * go to free functions by picture number, while moves, erases and delay resets act on one picture
 * record. A caller gets such records from PicturesIn, which looks them up in g_pictureList, and
 * then hands them to the single-picture methods.
 */
#include "interpreter/services/picture_services.h"

#include "interpreter/services/service_slot.h"
#include "picture/mask_screen.h"
#include "picture/picture_effects.h"
#include "picture/picture_list.h"
#include "picture/picture_shows.h"

std::string PictureServices::NameOf(int32_t number) { return GetPictureName(number); }

// The leading :: in the body picks the free function. The plain name would find this method again
// and recurse without end; the other two shows and LoadMask need it for the same reason.
void PictureServices::ShowPictures(int32_t first, int32_t last, const std::string& name, const PictureShowArgs& args,
                                   bool windowForm) {
  ::ShowPictures(first, last, name, args, windowForm);
}

void PictureServices::ShowFreeTransformPictures(int32_t first, int32_t last, const std::string& name, int32_t divX,
                                                int32_t divY, const std::array<int32_t, 8>& corners,
                                                const PictureShowArgs& args) {
  ::ShowFreeTransformPictures(first, last, name, divX, divY, corners, args);
}

void PictureServices::ShowTextPictures(int32_t first, int32_t last, const std::string& text,
                                       const PictureShowArgs& args) {
  ::ShowTextPictures(first, last, text, args);
}

// The span points into the live list, so changes made through it reach the pictures themselves.
std::span<Vizu_Picture> PictureServices::PicturesIn(int32_t first, int32_t last) {
  std::vector<Vizu_Picture>& pictures = g_pictureList.pictures;
  int32_t begin = 0;
  // The search's own answer is not looked at: begin serves as the start whether or not picture
  // `first` exists.
  FindPictureIndex(first, begin);
  // The scan stops at the first number above `last`, which relies on the list being sorted by
  // number. With pictures 2, 5 and 9, last 8 and begin 1, end stops at 2 and the view holds
  // picture 5 alone. If the picture at begin is already above `last`, the view is empty.
  size_t end = static_cast<size_t>(begin);
  while (end < pictures.size() && pictures[end].number <= last) ++end;
  return std::span<Vizu_Picture>(pictures.data() + begin, end - static_cast<size_t>(begin));
}

void PictureServices::Move(Vizu_Picture& p, const PictureShowArgs& a) {
  p.Move(a.x, a.y, a.pattern, a.opacity, a.flags, a.frames, a.zoomX, a.zoomY, a.angle, a.color, a.delay, a.relative);
}

void PictureServices::MoveFreeTransform(Vizu_Picture& p, const std::array<int32_t, 8>& corners,
                                        const PictureShowArgs& a) {
  // The corners replace a.x and a.y, which are not passed; the zooms and the angle still are.
  p.MoveFreeTransform(corners, a.pattern, a.opacity, a.flags, a.frames, a.zoomX, a.zoomY, a.angle, a.color, a.delay,
                      a.relative);
}

void PictureServices::Erase(Vizu_Picture& picture, int32_t frames, int32_t delay, int32_t color) {
  picture.Erase(frames, delay, color);
}

void PictureServices::ResetDelays(Vizu_Picture& picture) {
  // The delays may not have been made for this picture; there is then nothing to empty, and they
  // must not be reached through.
  if (!picture.delays.Made()) return;
  // Both containers are emptied together, so neither keeps entries from before the reset.
  picture.delays->delayQueue.clear();
  picture.delays->delayTexts.clear();
}

void PictureServices::ApplyEffect(int32_t first, int32_t last, int32_t effect, int32_t p1, int32_t p2, int32_t p3,
                                  int32_t frames) {
  ApplyPictureEffect(first, last, effect, p1, p2, p3, frames);
}

void PictureServices::ClearMask() { ClearMaskScreen(); }

void PictureServices::FillMask(int32_t value) { FillMaskScreen(value); }

void PictureServices::LoadMask(int32_t x, int32_t y, int32_t mode, int32_t centre, const std::string& name) {
  ::LoadMask(x, y, mode, centre, name);
}

PictureServices& ThePictureServices() { return ServiceSlot<PictureServices>::Get(); }

void InstallPictureServices(std::unique_ptr<PictureServices> services) {
  ServiceSlot<PictureServices>::Install(std::move(services));
}
