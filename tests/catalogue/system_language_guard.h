#pragma once
// Restores the message language after a test changed it: every test starts
// and ends with the initial value, English.
#include <gtest/gtest.h>

#include "catalogue/system_language.h"

class CatalogLanguageTest : public ::testing::Test {
 protected:
  void TearDown() override { SetSystemLanguage(LANGUAGE_ENGLISH); }
};
