#pragma once
// The text icons that "\i[n]" and "\iS[n]" put into text: image files
// "icon" + three or four digits + ".png" in the folder "BasicData" of the
// game data, kept as kit images by number in the icon tables of g_fontCache.
// In archives, where a folder listing may not show them, the list file
// "EncodedIconList.xxxxx" in that folder names them instead.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int32_t ICON_TABLE_ENTRIES = 10000;
// Below the data folder.
inline constexpr const char* ICON_FOLDER = "BasicData";
inline constexpr const char* ICON_LIST_FILE = "BasicData\\EncodedIconList.xxxxx";
inline constexpr const char* ICON_LIST_FILE_NAME = "EncodedIconList.xxxxx";

struct IconFile {
  std::string path;  // below the data folder: "BasicData\icon012.png"
  int32_t number = 0;
};

// The icons a list file names, one file name per line (line feeds, any
// carriage returns ignored); the number is read from the up to four
// characters after "icon". Lines shorter than four characters are skipped.
std::vector<IconFile> ParseIconList(std::string_view listText);

// The icons among the names of the folder's entries, in listing order:
// first every "icon???.png", then every "icon????.png" numbered 1000 or
// more ("?" any one character, letters of any case).
std::vector<IconFile> PickIconFiles(const std::vector<std::string>& folderNames);

// (Re)loads every text icon: clears the font cache, releases the icons
// loaded before, then loads the icons of the list file when the game data
// has one, else those the folder holds. An icon that does not load is
// skipped; a later file of the same number replaces an earlier one.
void LoadTextIcons();
