#pragma once
// Command layouts of the download (260) and the system operations (10001),
// appended to an EventScript.
#include <cstdint>
#include <string>

#include "event_script.h"

// The download's flags and options words.
inline constexpr int32_t DOWNLOAD_KEEP_IN_MEMORY = 0x1;
inline constexpr int32_t DOWNLOAD_WAIT = 0x2;
inline constexpr int32_t DOWNLOAD_URL_UTF8 = 0x2;
inline constexpr int32_t DOWNLOAD_ENCODE_QUERY = 0x4;
inline constexpr int32_t DOWNLOAD_POST = 0x10;
inline constexpr int32_t DOWNLOAD_BODY_UTF8 = 0x20;
inline constexpr int32_t DOWNLOAD_ENCODE_BODY = 0x40;
inline constexpr int32_t DOWNLOAD_RESULT_UTF8 = 0x100;
// No options word at all: the command then has three arguments.
inline constexpr int32_t DOWNLOAD_NO_OPTIONS = -1;

// Fetches `url` into `destination` (or the result variable), with the body
// sent by POST when the options ask for it.
EventScript& Download(EventScript& script, const std::string& url, const std::string& destination, int32_t flags,
                      int32_t result, int32_t options = DOWNLOAD_NO_OPTIONS, const std::string& body = "");

// The operations of the system command.
inline constexpr int32_t SYSTEM_RESTART = 14;
inline constexpr int32_t SYSTEM_CREATE_FOLDER = 16;
inline constexpr int32_t SYSTEM_SAVE_SCREEN_JPEG = 17;
inline constexpr int32_t SYSTEM_COPY_FILE = 18;
inline constexpr int32_t SYSTEM_NOTHING = 19;
inline constexpr int32_t SYSTEM_MAP_SETTING = 20;

EventScript& SystemOperation(EventScript& script, int32_t operation, const std::string& text = "");
