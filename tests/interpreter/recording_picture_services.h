/*
 * Puts recorders in place of the picture and character services, so a test can check which
 * operations a command asked for, in what order and with which arguments. RecordedPictureServices
 * owns the two result lists and gives each recorder a pointer to its list before installing it. A
 * test says which pictures exist, runs a command and then reads the lists. PicturesIn records
 * nothing and answers from the recorder's own pictures; the calls a command then makes on single
 * pictures show which of them it reached.
 */
#pragma once
// Services that record what the picture and effect commands ask of the
// picture subsystem and of the characters. The picture recorder keeps its
// own list of pictures standing in for the live ones (the ranges walk it);
// the character recorder records the operations on characters the effect
// command calls. Installed for the life of the object.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "interpreter/services/map_services.h"
#include "interpreter/services/picture_services.h"
#include "map/characters.h"

namespace interpreter_testing {

// One record type serves all the picture operations; what an operation does not use stays at its
// default, and the meaning of `values` depends on `operation`.
struct PictureCall {
  std::string operation;
  int32_t first = 0, last = 0;  // a range, or the picture's number twice
  std::string text;
  PictureShowArgs args;
  std::vector<int32_t> values;  // corners, effect parameters, erase values
};

class RecordingPictureServices final : public PictureServices {
 public:
  void ShowPictures(int32_t first, int32_t last, const std::string& name, const PictureShowArgs& args,
                    bool windowForm) override {
    // The window form has no field of its own and lands in `values` as 1 or 0.
    calls->push_back({"Show", first, last, name, args, {windowForm ? 1 : 0}});
  }
  void ShowFreeTransformPictures(int32_t first, int32_t last, const std::string& name, int32_t divX, int32_t divY,
                                 const std::array<int32_t, 8>& corners, const PictureShowArgs& args) override {
    // Ten values result: the eight corner coordinates at 0 to 7, then divX at 8 and divY at 9.
    std::vector<int32_t> values(corners.begin(), corners.end());
    values.push_back(divX);
    values.push_back(divY);
    calls->push_back({"ShowFreeTransform", first, last, name, args, values});
  }
  void ShowTextPictures(int32_t first, int32_t last, const std::string& text, const PictureShowArgs& args) override {
    calls->push_back({"ShowText", first, last, text, args, {}});
  }
  // Returns a view into `pictures`, not a copy, so changes made through it stay. Both scans rely
  // on ascending numbers. With pictures 1, 3 and 7, the range 2 to 5 gives begin 1 and end 2, so
  // just picture 3; the range 4 to 6 gives begin and end 2, an empty span.
  std::span<Vizu_Picture> PicturesIn(int32_t first, int32_t last) override {
    size_t begin = 0;
    while (begin < pictures.size() && pictures[begin].number < first) ++begin;
    size_t end = begin;
    while (end < pictures.size() && pictures[end].number <= last) ++end;
    return std::span<Vizu_Picture>(pictures.data() + begin, end - begin);
  }
  void Move(Vizu_Picture& picture, const PictureShowArgs& args) override {
    calls->push_back({"Move", picture.number, picture.number, {}, args, {}});
  }
  void MoveFreeTransform(Vizu_Picture& picture, const std::array<int32_t, 8>& corners,
                         const PictureShowArgs& args) override {
    calls->push_back({"MoveFreeTransform", picture.number, picture.number, {}, args, {corners.begin(), corners.end()}});
  }
  void Erase(Vizu_Picture& picture, int32_t frames, int32_t delay, int32_t color) override {
    calls->push_back({"Erase", picture.number, picture.number, {}, {}, {frames, delay, color}});
  }
  void ResetDelays(Vizu_Picture& picture) override {
    calls->push_back({"ResetDelays", picture.number, picture.number, {}, {}, {}});
  }
  void ApplyEffect(int32_t first, int32_t last, int32_t effect, int32_t p1, int32_t p2, int32_t p3,
                   int32_t frames) override {
    calls->push_back({"Effect", first, last, {}, {}, {effect, p1, p2, p3, frames}});
  }
  void ClearMask() override { calls->push_back({"ClearMask", 0, 0, {}, {}, {}}); }
  void FillMask(int32_t value) override { calls->push_back({"FillMask", 0, 0, {}, {}, {value}}); }
  void LoadMask(int32_t x, int32_t y, int32_t mode, int32_t centre, const std::string& name) override {
    calls->push_back({"LoadMask", 0, 0, name, {}, {x, y, mode, centre}});
  }

  // Not owned, and null until the installer sets it; a recorder must not be called before that.
  std::vector<PictureCall>* calls = nullptr;
  // The pictures that exist, in ascending number.
  std::vector<Vizu_Picture> pictures;
};

struct CharacterCall {
  std::string operation;
  int32_t characterId = 0;
  std::vector<int32_t> values;
  std::string text;
};

// Records the operations on characters the effect command asks for.
class RecordingCharacterServices final : public MapServices {
 public:
  void Refresh(Vizu_Character& character, int32_t appearanceOnly) override {
    calls->push_back({"Refresh", character.id, {appearanceOnly}, {}});
  }
  void SetGraphicName(Vizu_Character& character, const std::string& name) override {
    calls->push_back({"SetGraphicName", character.id, {}, name});
  }
  void SetOverlayGraphicName(Vizu_Character& character, const std::string& name, int32_t number) override {
    calls->push_back({"SetOverlayGraphicName", character.id, {number}, name});
  }
  void SlideBy(Vizu_Character& character, int32_t dx, int32_t dy) override {
    calls->push_back({"SlideBy", character.id, {dx, dy}, {}});
  }
  void ReloadSprite(Vizu_Character& character) override { calls->push_back({"ReloadSprite", character.id, {}, {}}); }

  std::vector<CharacterCall>* calls = nullptr;
};

// Installs both recorders; their calls land in the lists held here.
class RecordedPictureServices {
 public:
  // The lists' addresses are handed over here, so the recorders write straight into this object.
  RecordedPictureServices() {
    auto pictureServices = std::make_unique<RecordingPictureServices>();
    pictureServices->calls = &pictureCalls;
    // The raw pointer is taken before the move, because ownership passes to the installer and the
    // unique_ptr is empty afterwards.
    recorder = pictureServices.get();
    InstallPictureServices(std::move(pictureServices));
    auto characters = std::make_unique<RecordingCharacterServices>();
    characters->calls = &characterCalls;
    InstallMapServices(std::move(characters));
  }
  // The body runs before the members are destroyed, so the recorders are replaced while the lists
  // they point to still exist.
  ~RecordedPictureServices() {
    InstallPictureServices(nullptr);
    InstallMapServices(nullptr);
  }
  // A copy would have its own lists while the installed recorders went on filling the first
  // object's, and both destructors would uninstall.
  RecordedPictureServices(const RecordedPictureServices&) = delete;
  RecordedPictureServices& operator=(const RecordedPictureServices&) = delete;

  // Pictures `numbers` exist (ascending).
  void Exist(std::initializer_list<int32_t> numbers) {
    // Pictures are appended as given, without sorting or a check for duplicates, so repeated calls
    // must keep the numbers ascending too. Growing the vector can move its elements, which ends
    // references from Picture and spans from PicturesIn.
    for (int32_t number : numbers) {
      Vizu_Picture picture;
      picture.number = number;
      recorder->pictures.push_back(std::move(picture));
    }
  }
  Vizu_Picture& Picture(int32_t number) {
    for (Vizu_Picture& picture : recorder->pictures)
      if (picture.number == number) return picture;
    // A wrong number in a test throws instead of returning a reference to nothing.
    throw std::out_of_range("no such picture");
  }

  std::vector<PictureCall> pictureCalls;
  std::vector<CharacterCall> characterCalls;
  RecordingPictureServices* recorder = nullptr;
};

}  // namespace interpreter_testing
