#pragma once
// A folder of the user's outside the game folder, and the ways a game can
// name a file in it: a chain of ".." steps, an absolute name, and links the
// game folder ships (in the letter case of the name, in another case, at a
// folder above the name, and one that leads nowhere). The file lookup finds
// names without regard to case, so each link is where the name resolves.
//
// The outside folder can be watched: every later open, read, listing,
// write, rename, creation or removal of anything in it by this process is
// noted (see OwnAccessWatch), while looking at links (stat, readlink) is
// not. A loader that keeps the game inside its folder leaves nothing to
// note.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "own_access_watch.h"
#include "temp_folder.h"

namespace testing_support {

enum class OutsideForm { ParentSteps, AbsoluteName, LinkOfTheSameCase, LinkOfAnotherCase, LinkAtAFolderAbove, DanglingLink };

// The colour of the user's image outside (opaque magenta), which no game
// image of the tests holds, and a PNG of it.
inline constexpr uint32_t kOutsideColour = 0xFFFF00FFu;
std::string OutsideImage(int width, int height);

// Every form, in the order above.
const std::vector<OutsideForm>& AllOutsideForms();
const char* OutsideFormName(OutsideForm form);

// Whether `text` holds `part`, both read without their line breaks: a
// refusal's text breaks its lines, and a report may break them elsewhere
// where it is shown.
bool HoldsUnbroken(std::string_view text, std::string_view part);

class OutsideFolder {
 public:
  OutsideFolder();
  ~OutsideFolder();
  OutsideFolder(const OutsideFolder&) = delete;
  OutsideFolder& operator=(const OutsideFolder&) = delete;

  const std::filesystem::path& path() const { return folder_.path(); }

  // Puts `bytes` at `name` in the outside folder (`name` is a file in lower
  // case, below a folder for the link at a folder above: "picture/title.png"),
  // and makes in the game folder `game` what `form` needs for the game to
  // reach that file. Returns the name the game gives for it, relative to `base` (a folder of
  // the game relative to it, such as "Data/", or "" for the game folder),
  // as a loader that puts `base` before its names takes it. For the dangling
  // link the outside file is put beside the link's target, which is missing.
  std::string Plant(OutsideForm form, const std::filesystem::path& game, std::string_view base, std::string_view name,
                    std::string_view bytes);
  // The same for a folder: `name` is made a folder outside, holding a file
  // "inside.txt" of `bytes`, and the links lead to folders.
  std::string PlantFolder(OutsideForm form, const std::filesystem::path& game, std::string_view base,
                          std::string_view name, std::string_view bytes);

  // The link the last Plant or PlantFolder made in the game folder (its
  // path from the game folder as given to it); empty for the forms that
  // make none (ParentSteps, AbsoluteName).
  const std::filesystem::path& PlantedLink() const { return plantedLink_; }

  // Starts noting what happens in the outside folder and the folders below
  // it (call it once everything is planted).
  void Watch();
  // What happened since Watch, one line each ("open picture/title.png",
  // "list picture"); empty when nothing did.
  std::vector<std::string> Touches();

 private:
  std::string PlantEntry(OutsideForm form, const std::filesystem::path& game, std::string_view base,
                         std::string_view name, std::string_view bytes, bool folder);

  TempFolder folder_;
  std::filesystem::path plantedLink_;
  OwnAccessWatch watch_;
};

}  // namespace testing_support
