#pragma once
// The language of the runtime's own messages: 0 Japanese, 1 English.
#include <atomic>
#include <cstdint>

enum CatalogLanguage : int32_t { LANGUAGE_JAPANESE = 0, LANGUAGE_ENGLISH = 1 };

// Read by every look-up, the download thread's included (hence atomic);
// written only through SetSystemLanguage, which keeps it to a language the
// catalogue has texts for.
extern std::atomic<int32_t> g_systemLanguage;

// Sets the language, clamped to LANGUAGE_JAPANESE or LANGUAGE_ENGLISH.
void SetSystemLanguage(int32_t language);
