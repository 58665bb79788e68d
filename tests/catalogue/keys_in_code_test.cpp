// Every message the runtime's code looks up must be a key of the catalogue:
// a key that differs by one character from its row shows "<ERROR STRING>".
// The test reads the sources and checks each literal passed to a look-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/message_catalog.h"

namespace {

struct LookedUpKey {
  std::string file;
  std::string key;
};

// The bytes a C++ string literal's body stands for (the escapes our sources use).
std::string Unescape(const std::string& body) {
  std::string out;
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] != '\\' || i + 1 == body.size()) {
      out += body[i];
      continue;
    }
    switch (const char c = body[++i]) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case '?': out += '?'; break;
      default: out += c; break;  // \" and \\ stand for the character itself
    }
  }
  return out;
}

std::vector<LookedUpKey> KeysLookedUpInSources() {
  // A look-up followed by one literal, or by adjacent literals that the
  // compiler joins into one.
  static const std::regex lookUp(R"re((GetCatalogText|GetCatalogTextWide|FormatCatalogText)\(\s*((?:"(?:[^"\\]|\\.)*"\s*)+))re");
  static const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
  std::vector<LookedUpKey> keys;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(VIZU_SOURCE_DIR)) {
    const auto extension = entry.path().extension();
    if (extension != ".cpp" && extension != ".h") continue;
    if (entry.path().parent_path().filename() == "catalogue") continue;  // the table itself
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    for (std::sregex_iterator it(source.begin(), source.end(), lookUp), end; it != end; ++it) {
      std::string key;
      const std::string literals = (*it)[2];
      for (std::sregex_iterator part(literals.begin(), literals.end(), literal); part != end; ++part)
        key += Unescape((*part)[1]);
      keys.push_back({entry.path().lexically_relative(VIZU_SOURCE_DIR).string(), key});
    }
  }
  return keys;
}

TEST(CatalogueKeysInCode, EveryLiteralLookedUpIsARowOfTheTable) {
  const std::vector<LookedUpKey> keys = KeysLookedUpInSources();
  ASSERT_FALSE(keys.empty()) << "no look-ups found under " << VIZU_SOURCE_DIR;
  for (const LookedUpKey& k : keys) EXPECT_TRUE(CatalogHasKey(k.key)) << k.file << ": \"" << k.key << '"';
}

}  // namespace
