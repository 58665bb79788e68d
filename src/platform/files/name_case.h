#pragma once
// File names of the game compare as they do on the system the data was made
// on: without regard to letter case. Folding raises every lower-case letter to
// upper case (ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic and the
// full-width Latin letters); other bytes, including bytes that are not valid
// UTF-8, stay as they are. Folding never changes the length in bytes.
#include <string>
#include <string_view>

namespace platform {

std::string FoldNameCase(std::string_view name);
bool NamesMatchIgnoringCase(std::string_view a, std::string_view b);

}  // namespace platform
