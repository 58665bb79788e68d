// The string system values: key names, graphic names of the party, texts of
// the settings, the run state and the system state, and the pad.
#include <string>

#include "data/data_host.h"
#include "interpreter/pad_type_numbers.h"
#include "interpreter/variable_store.h"
#include "interpreter/vizu_interpreter.h"
#include "map/characters.h"
#include "platform/kit.h"
#include "runtime/game_folders.h"
#include "runtime/vizu_ini.h"
#include "state/key_config.h"
#include "state/run_state.h"
#include "state/system_state.h"

namespace {

// The token of a literal backslash in processed text.
constexpr std::string_view LITERAL_BACKSLASH_TOKEN = "\x01\x02\x01";

// Strings 10 to 15: the player and followers 1 to 5.
Vizu_Character* PartyCharacterOfString(int32_t n) {
  if (n == 10) return &g_player;
  if (n >= 11 && n <= 15) return &g_followers[static_cast<size_t>(n - 11)];
  return nullptr;
}

// A graphic name as the game writes it: every literal-backslash token
// becomes "/", then every "//" becomes "/" until none is left.
std::string NormalizedGraphicName(std::string text) {
  for (size_t at; (at = text.find(LITERAL_BACKSLASH_TOKEN)) != std::string::npos;)
    text.replace(at, LITERAL_BACKSLASH_TOKEN.size(), "/");
  for (size_t at; (at = text.find("//")) != std::string::npos;) text.erase(at, 1);
  return text;
}

}  // namespace

platform::PadType ConnectedPadType() {
  if (!platform::HasKit()) return platform::PadType::None;
  return platform::TheKit().input().PeekPad().type;
}

std::string ConnectedPadName() {
  if (!platform::HasKit()) return {};
  return platform::TheKit().input().PadName();
}

std::string Vizu_Variables::GetSystemString(int32_t n) {
  if (Vizu_Character* character = PartyCharacterOfString(n)) return character->graphicName;
  switch (n) {
    case 1: case 2: case 3: return GetKeyConfigName(n - 1, true);
    case 4: case 5: case 6: return GetKeyConfigName(n - 4, false);
    case 20: return g_proxy;
    case 21: return g_proxyPort;
    case 25: return g_runState.messageText3;
    case 26: case 27: return g_system.messageTexts[static_cast<size_t>(n - 26)];
    case 30: return g_system.panoramaName;
    case 31: return g_system.fogName;
    case 33: return g_system.currentBgmName;
    case 34: return g_system.currentBgsName;
    case 52: return g_dataFolder;
    case 54: return g_runState.errorText;
    // The call chain of the running interpreter, from it up to the top,
    // one entry a line.
    case 55: return BuildCallChainText(g_runState.currentInterpreter, true);
    case 70: return ConnectedPadName();
    case 71: return PadTypeText(PadTypeNumber(ConnectedPadType()));
    default:
      if (n >= 40 && n <= 49) return g_runState.choiceRows[static_cast<size_t>(n - 40)];
      return "";
  }
}

void Vizu_Variables::SetSystemString(int32_t n, const std::string& text) {
  if (Vizu_Character* character = PartyCharacterOfString(n)) {
    character->SetGraphicName(NormalizedGraphicName(text));
    return;
  }
  switch (n) {
    case 20: g_proxy = text; return;
    case 21: g_proxyPort = text; return;
    case 26: case 27: g_system.messageTexts[static_cast<size_t>(n - 26)] = text; return;
    case 30:
      g_system.panoramaName = text;
      g_runState.panoramaTextPending = 1;
      return;
    case 31:
      g_system.fogName = text;
      g_runState.fogTextPending = 1;
      return;
    default: return;
  }
}
