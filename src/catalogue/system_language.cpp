/*
 * Holds the message language, English at start; any value but LANGUAGE_JAPANESE is stored as
 * English.
 */
#include "catalogue/system_language.h"

std::atomic<int32_t> g_systemLanguage{LANGUAGE_ENGLISH};

void SetSystemLanguage(int32_t language) {
  g_systemLanguage = language == LANGUAGE_JAPANESE ? LANGUAGE_JAPANESE : LANGUAGE_ENGLISH;
}
