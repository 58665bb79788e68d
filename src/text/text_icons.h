#pragma once
// The text icons drawn inside messages. Until the text windows are built no
// icons are loaded.
void LoadTextIcons();
