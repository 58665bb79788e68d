#pragma once
// Pure helpers of the download job: the file name a URL gives, the POST
// text's content-type markers, the local-URL test and the destination test.
#include <cstddef>
#include <string>
#include <string_view>

// Names this long or longer are refused.
inline constexpr size_t DOWNLOAD_FILE_NAME_LIMIT = 2560;

// The file name of `url`: what follows the last "/" (at position 1 or more)
// of the part before the first "?"; "index.htm" when that "/" ends it.
// Empty, which refuses the download, when there is no such "/", or when the
// name is "." or "..", holds "\", ":" or a control character, or is
// DOWNLOAD_FILE_NAME_LIMIT bytes or longer.
std::string FileNameFromUrl(std::string_view url);

struct PostRequest {
  std::string contentType;
  std::string body;
};

// The content type and body of a POST text. "<<CONTENT>>" type
// "<<CONTENT_END>>" body sends the body with that type (the type ends at
// its first CR or LF, so it cannot add a header; text before the first
// marker is dropped); without both markers the whole text goes as
// "application/x-www-form-urlencoded". The body ends at its first NUL.
PostRequest SplitPostMarkers(std::string_view text);

// The URL addresses this machine by "localhost": such downloads are never
// throttled or held back.
bool IsLocalUrl(std::string_view url);

// The destination names a place outside the game folder (":" or "..").
bool DestinationLeavesGameFolder(std::string_view destination);

// `text` with every "\" turned into "/" and every run of "/" made one.
std::string NormaliseSlashes(std::string_view text);
