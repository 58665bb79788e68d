#pragma once
// The copy operation of the system-operations command.
#include <string>

// "source>>destination", both names inside the game folder where they
// resolve (found without regard to case, no step a link leading out). The copy is
// written beside the destination and renamed over it (a link there is
// replaced, never written through). A missing source deletes the
// destination: games use that to delete a file. A text without ">>" and a
// name outside the game folder are reported.
void CopyGameFile(const std::string& text);
