/*
 * Fills the tables that let text draw an icon by its number. LoadTextIcons empties the tables in
 * g_fontCache, gets paths and numbers from CollectIconFiles, and stores the handle and size of an
 * icon that loads under its number. The entries come from the list file through ParseIconList when
 * it can be read, otherwise from the folder listing through PickIconFiles. Their order matters,
 * because a later entry takes the place of an earlier one with the same number.
 */
#include "text/text_icons.h"

#include <algorithm>
#include <optional>

#include "data/data_paths.h"
#include "platform/files/name_case.h"
#include "platform/font/font_system.h"
#include "platform/kit.h"
#include "runtime/leading_number.h"
#include "text/font_cache.h"
#include "text/text_host.h"

namespace {

constexpr std::string_view ICON_PREFIX = "icon";
constexpr std::string_view ICON_SUFFIX = ".png";
constexpr size_t ICON_NUMBER_AT = 4;
constexpr size_t ICON_LIST_NUMBER_CHARACTERS = 4;
constexpr int32_t FOUR_DIGIT_ICON_FIRST = 1000;
// The icon list names one icon file a line; a game's icons fill a few KiB.
constexpr uint64_t kLargestIconList = 1024 * 1024;

std::string IconPath(std::string_view name) { return std::string(ICON_FOLDER) + "\\" + std::string(name); }

size_t CharacterCount(std::string_view text) {
  size_t count = 0;
  // The step is at least one byte, so a reported length of 0 cannot keep the loop on the same
  // spot.
  for (size_t i = 0; i < text.size(); ++count) i += std::max<size_t>(1, platform::FontSystem::CharacterByteLength(text, i));
  return count;
}

// The characters between "icon" and ".png" when `name` has that form with
// exactly `characters` of them.
std::optional<std::string_view> IconNameMiddle(std::string_view name, size_t characters) {
  // Checked first so that the cuts below stay inside the name and prefix and suffix cannot share
  // bytes. "icon012.png" with three characters just passes: 4 + 4 + 3 = 11 bytes.
  if (name.size() < ICON_PREFIX.size() + ICON_SUFFIX.size() + characters) return std::nullopt;
  if (!platform::NamesMatchIgnoringCase(name.substr(0, ICON_PREFIX.size()), ICON_PREFIX)) return std::nullopt;
  if (!platform::NamesMatchIgnoringCase(name.substr(name.size() - ICON_SUFFIX.size()), ICON_SUFFIX)) return std::nullopt;
  const std::string_view middle = name.substr(ICON_PREFIX.size(), name.size() - ICON_PREFIX.size() - ICON_SUFFIX.size());
  if (CharacterCount(middle) != characters) return std::nullopt;
  return middle;
}

std::vector<std::string> IconFolderNames() {
  std::vector<std::string> names;
  for (const platform::FolderEntry& entry : platform::TheKit().files().List(g_dataPath + ICON_FOLDER))
    if (!entry.isFolder) names.push_back(entry.name);
  return names;
}

std::vector<IconFile> CollectIconFiles() {
  if (!platform::HasKit() || !platform::TheKit().HasGameFiles()) return {};
  platform::GameFiles& files = platform::TheKit().files();
  // Once the list has been read the folder is not looked at, even if the list yields no icon.
  if (const auto list = files.ReadWhole(g_dataPath + ICON_LIST_FILE, kLargestIconList))
    return ParseIconList(std::string_view(reinterpret_cast<const char*>(list->data()), list->size()));
  return PickIconFiles(IconFolderNames());
}

void ReleaseIcon(int32_t handle) {
  if (handle > 0 && platform::HasKit()) platform::TheKit().ReleaseHandle(handle);
}

}  // namespace

std::vector<IconFile> ParseIconList(std::string_view listText) {
  std::vector<IconFile> icons;
  size_t lineStart = 0;
  while (lineStart < listText.size()) {
    size_t lineEnd = listText.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = listText.size();
    std::string line;
    for (char c : listText.substr(lineStart, lineEnd - lineStart))
      if (c != '\r') line.push_back(c);
    // For a last line without a line feed this becomes size + 1, which ends the loop.
    lineStart = lineEnd + 1;
    // Keeps the cut at character 4 inside the line. A line of exactly four characters passes and
    // hands over an empty number text.
    if (line.size() < ICON_NUMBER_AT) continue;
    // For "icon012.png" the four characters are "012.", for "icon1234.png" they are "1234".
    const int32_t number = ReadLeadingNumber(std::string_view(line).substr(ICON_NUMBER_AT, ICON_LIST_NUMBER_CHARACTERS));
    icons.push_back({IconPath(line), number});
  }
  return icons;
}

std::vector<IconFile> PickIconFiles(const std::vector<std::string>& folderNames) {
  std::vector<IconFile> icons;
  for (const std::string& name : folderNames)
    if (const auto middle = IconNameMiddle(name, 3)) icons.push_back({IconPath(name), ReadLeadingNumber(*middle)});
  for (const std::string& name : folderNames) {
    const auto middle = IconNameMiddle(name, 4);
    if (!middle) continue;
    const int32_t number = ReadLeadingNumber(*middle);
    // "icon0012.png" is left out here: its number lies in the range of the three-character names.
    if (number >= FOUR_DIGIT_ICON_FIRST) icons.push_back({IconPath(name), number});
  }
  return icons;
}

void LoadTextIcons() {
  g_fontCache.Clear();
  // The handles are released while the table still lists them; clearing it first would lose them.
  for (int32_t handle : g_fontCache.iconHandles) ReleaseIcon(handle);
  g_fontCache.iconHandles.clear();
  g_fontCache.iconWidths.assign(ICON_TABLE_ENTRIES, 0);
  g_fontCache.iconHeights.assign(ICON_TABLE_ENTRIES, 0);

  for (const IconFile& icon : CollectIconFiles()) {
    if (icon.number < 0 || icon.number >= ICON_TABLE_ENTRIES) continue;
    const int32_t handle = TheTextHost().LoadImageUncached(icon.path);
    if (handle <= 0) continue;
    const auto number = static_cast<size_t>(icon.number);
    // The table reaches only as far as the highest number loaded so far. Gaps hold 0, which
    // ReleaseIcon and TextRenderPass::Icon treat as no image.
    if (g_fontCache.iconHandles.size() <= number) g_fontCache.iconHandles.resize(number + 1, 0);
    // A later file of the same number replaces the earlier one, whose image
    // is let go now rather than kept unreachable until the next load.
    ReleaseIcon(g_fontCache.iconHandles[number]);
    g_fontCache.iconHandles[number] = handle;
    int width = 0, height = 0;
    if (platform::HasKit()) platform::TheKit().renderer().ImageSize(handle, width, height);
    g_fontCache.iconWidths[number] = width;
    g_fontCache.iconHeights[number] = height;
  }
}
