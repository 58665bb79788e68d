#pragma once
// A start that cannot go on: the refusal is shown in a message box, which
// waits for the player's OK, and printed on the terminal first, as the
// command line's refusals are: a window's box is easily missed behind a
// terminal, and a script sees only the terminal.
#include <string>

void ShowStartRefusal(const std::string& text, const std::string& caption);
