#pragma once
// Message boxes of the data readers (no owner window). Without a kit nothing
// is shown, so a reader can run where there is no window at all.
#include <string>

#include "platform/dialogs/dialogs.h"

void ShowDataMessageBox(const std::string& text, const std::string& caption,
                        platform::MessageBoxButtons buttons = platform::MessageBoxButtons::Ok);
