#pragma once
// The names beginning with "<" that are no file names: shape specs of
// window-kind pictures ("<SQUARE>", "<LINE>", "<CIRCLE>", "<TRI-...>",
// "<GRADX-999-000>", "<GRADY-...>", with "FRAME" for an outline), cut forms
// ("<CUT/X0-64/Y32-96>file.png") and the screenshot names.
#include <cstdint>
#include <string>

class Vizu_Picture;

// Reads a shape spec into the picture's shape fields. False (after the
// report) when the name names no shape; the show then fails.
bool ReadShapeSpec(Vizu_Picture& picture, const std::string& name);

// A name of the cut form: it begins with "<CUT/X" and has 14 characters or more.
bool IsCutForm(const std::string& name);
// Reads the cut rectangle into the picture (its cut enabled) and gives the
// name to load: the text after the ">" that closes the form, or the whole
// name when none does.
std::string ReadCutForm(Vizu_Picture& picture, const std::string& name);
// Clamps the cut to the loaded cell; the picture's box becomes the cut.
void ClampCutToCell(Vizu_Picture& picture);

// The decimal number of the digits at `from` (none: 0), saturating instead
// of overflowing.
int32_t ReadDecimalDigits(const std::string& text, size_t from);
