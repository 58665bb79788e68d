/*
 * Plants a file or folder outside the game folder and makes the path or link by which a game name
 * reaches it. PlantEntry does the work for both public calls: it writes the outside entry, makes
 * the folders needed on the game's side, then places the link or works out the name for the asked
 * form. Watch comes after planting, because it marks just the folders that exist at that time and
 * would otherwise note the planting itself. Touches then hands over what the watch collected.
 */
#include "outside_names.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <stdexcept>

#include "platform/image/png_writer.h"
#include "platform/window/frame.h"

namespace testing_support {

namespace fs = std::filesystem;

namespace {

// The cast to unsigned char is needed because toupper is undefined for negative char values.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::string OutsideImage(int width, int height) {
  const platform::FrameBuffer image(width, height, kOutsideColour);
  std::string error;
  const std::vector<uint8_t> png = platform::EncodePngBytes(image.View(), 1, error);
  if (png.empty()) throw std::runtime_error("cannot encode the outside image: " + error);
  return std::string(png.begin(), png.end());
}

const std::vector<OutsideForm>& AllOutsideForms() {
  static const std::vector<OutsideForm> forms = {OutsideForm::ParentSteps,       OutsideForm::AbsoluteName,
                                                 OutsideForm::LinkOfTheSameCase, OutsideForm::LinkOfAnotherCase,
                                                 OutsideForm::LinkAtAFolderAbove, OutsideForm::DanglingLink};
  return forms;
}

const char* OutsideFormName(OutsideForm form) {
  switch (form) {
    case OutsideForm::ParentSteps: return "ParentSteps";
    case OutsideForm::AbsoluteName: return "AbsoluteName";
    case OutsideForm::LinkOfTheSameCase: return "LinkOfTheSameCase";
    case OutsideForm::LinkOfAnotherCase: return "LinkOfAnotherCase";
    case OutsideForm::LinkAtAFolderAbove: return "LinkAtAFolderAbove";
    case OutsideForm::DanglingLink: return "DanglingLink";
  }
  // Reached only by a value that is none of the enumerators.
  return "?";
}

OutsideFolder::OutsideFolder() = default;

OutsideFolder::~OutsideFolder() = default;

std::string OutsideFolder::Plant(OutsideForm form, const fs::path& game, std::string_view base, std::string_view name,
                                 std::string_view bytes) {
  return PlantEntry(form, game, base, name, bytes, false);
}

std::string OutsideFolder::PlantFolder(OutsideForm form, const fs::path& game, std::string_view base,
                                       std::string_view name, std::string_view bytes) {
  return PlantEntry(form, game, base, name, bytes, true);
}

std::string OutsideFolder::PlantEntry(OutsideForm form, const fs::path& game, std::string_view base,
                                      std::string_view name, std::string_view bytes, bool folder) {
  const fs::path named{std::string(name)};
  // A bare "title.png" has no folder that a link could stand for, so it is refused before anything
  // is written.
  if (form == OutsideForm::LinkAtAFolderAbove && !named.has_parent_path())
    throw std::invalid_argument("a link at a folder above needs a folder in the name: " + std::string(name));
  // For a folder, `name` becomes the parent of inside.txt, so that the folder has something to
  // read.
  folder_.Write(folder ? (named / "inside.txt").string() : std::string(name), bytes);
  const fs::path outsideFile = path() / named;
  const auto link = [folder](const fs::path& target, const fs::path& at) {
    if (folder)
      fs::create_directory_symlink(target, at);
    else
      fs::create_symlink(target, at);
  };
  fs::path below = (game / fs::path(std::string(base))).lexically_normal();
  // A base of "" or "Data/" leaves a path ending in a separator, whose last element is empty;
  // parent_path drops it.
  if (!below.has_filename()) below = below.parent_path();  // no trailing separator
  std::error_code ignored;
  fs::create_directories(below, ignored);
  // For the link above, the link itself takes the place of the first folder: a real "picture"
  // would otherwise stand beside the link "PICTURE" and match the name directly.
  if (form != OutsideForm::LinkAtAFolderAbove) fs::create_directories(below / named.parent_path());
  // Cleared first, so the two forms without a link do not keep the path of an earlier plant.
  plantedLink_.clear();
  switch (form) {
    case OutsideForm::ParentSteps:
      // Worked out from the text of the paths alone: from /t/game/Data to /t/out/picture/title.png
      // it gives "../../out/picture/title.png". Both must be absolute or both relative, else the
      // result is empty.
      return outsideFile.lexically_relative(below).generic_string();
    case OutsideForm::AbsoluteName:
      return outsideFile.generic_string();
    case OutsideForm::LinkOfTheSameCase:
      plantedLink_ = below / named;
      link(outsideFile, plantedLink_);
      break;
    case OutsideForm::LinkOfAnotherCase:
      // Only the last part changes case: "picture/title.png" gets the link "picture/TITLE.PNG".
      plantedLink_ = below / named.parent_path() / Upper(named.filename().string());
      link(outsideFile, plantedLink_);
      break;
    case OutsideForm::LinkAtAFolderAbove: {
      // Only the topmost folder of the name is linked; the rest of the name is then found through
      // it, outside.
      const fs::path first = *named.begin();
      plantedLink_ = below / Upper(first.string());
      fs::create_directory_symlink(path() / first, plantedLink_);
      break;
    }
    case OutsideForm::DanglingLink:
      plantedLink_ = below / named;
      // The target is a sibling that was not made, such as "missing-title.png", while the real
      // file lies next to it.
      link(outsideFile.parent_path() / ("missing-" + named.filename().string()), plantedLink_);
      break;
  }
  // The link forms give the name back unchanged, since it is the link that leads outside.
  return std::string(name);
}

void OutsideFolder::Watch() {
  // The folders are found before the first watch: listing them is no touch.
  std::vector<fs::path> folders{path()};
  for (const auto& entry : fs::recursive_directory_iterator(path())) {
    // Links to folders are left out, so the watch stays within the outside folder.
    if (entry.is_directory() && !entry.is_symlink()) folders.push_back(entry.path());
  }
  for (const fs::path& folder : folders) {
    // The top folder gets the label ".", which drops out when an entry's name is joined to it.
    if (!watch_.Watch(folder, folder.lexically_relative(path()).generic_string()))
      throw std::runtime_error("cannot watch " + folder.string());
  }
}

std::vector<std::string> OutsideFolder::Touches() { return watch_.Take(); }

bool HoldsUnbroken(std::string_view text, std::string_view part) {
  // Breaks are removed, not turned into spaces, so a word split over two lines is whole again. An
  // empty `part` is found in any text.
  const auto unbroken = [](std::string_view lines) {
    std::string joined;
    for (const char c : lines)
      if (c != '\r' && c != '\n') joined += c;
    return joined;
  };
  return unbroken(text).find(unbroken(part)) != std::string::npos;
}

}  // namespace testing_support
