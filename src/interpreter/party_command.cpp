// The character-operation command: the graphics of the six party slots
// (the player and the five followers) and the party's switches.
#include <array>
#include <string>

#include "catalogue/message_catalog.h"
#include "interpreter/command_operands.h"
#include "interpreter/services/map_services.h"
#include "interpreter/variable_store.h"
#include "interpreter/vizu_interpreter.h"
#include "map/characters.h"
#include "runtime/error_reporter.h"
#include "state/system_state.h"

namespace {

constexpr int32_t PARTY_SLOTS = 6;
constexpr int32_t NAME_FROM_STRING_VARIABLE = 0x100;
constexpr int32_t PLAYER_PAGE_BYTE_VALUE = 36;
constexpr const char* NO_STRING = "<<ERROR>>";

// The order matters: these values are compared with the low four bits of operand 1, and the range
// tests in the command rely on the neighbours, 0..2 taking a slot and 1..3 taking a name.
enum PartyOperation : int32_t { OP_EMPTY_SLOT, OP_INSERT, OP_REPLACE, OP_REMOVE_BY_NAME, OP_PARTY };
// Matched by position with bits 4..7 of operand 1, so a new action can only go at the end; values
// past FOLLOW_OFF (10) do nothing.
enum PartyAction : int32_t {
  CLOSE_GAPS, CLEAR_ALL, GATHER, LOCKSTEP_ON, LOCKSTEP_OFF, HIDE, SHOW, STORE, RESTORE, FOLLOW_ON, FOLLOW_OFF
};

// Slot 1 is the player, and 2..6 map to follower indexes 0..4. The caller must keep the slot in
// 1..6, since nothing is checked here.
Vizu_Character& Slot(int32_t slot) {
  return slot == 1 ? static_cast<Vizu_Character&>(g_player) : g_followers[static_cast<size_t>(slot - 2)];
}

// A graphic name as the slots take it: every literal-backslash token a plain
// backslash, then every run of backslashes one backslash.
std::string SlotGraphicName(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Near the end of the text the compare sees fewer than three characters and cannot match, so a
    // cut-off token is copied as it is.
    if (text.compare(i, 3, "\x01\x02\x01") == 0) {
      out += '\\';
      i += 2;
    } else {
      out += text[i];
    }
  }
  // Collapsing runs after the replacement, so a token next to a plain backslash also ends up as
  // one backslash.
  std::string collapsed;
  collapsed.reserve(out.size());
  for (char c : out)
    if (c != '\\' || collapsed.empty() || collapsed.back() != '\\') collapsed += c;
  return collapsed;
}

// The six slots' graphics as an operation changes them; only the slots it
// assigns are handed to the map afterwards.
struct PartyGraphics {
  // Indexed by slot number; element 0 stays unused.
  std::array<std::string, PARTY_SLOTS + 1> names;  // [1..6]
  std::array<bool, PARTY_SLOTS + 1> assigned{};

  PartyGraphics() {
    for (int32_t slot = 1; slot <= PARTY_SLOTS; ++slot) names[static_cast<size_t>(slot)] = Slot(slot).graphicName;
  }
  void Set(int32_t slot, const std::string& name) {
    names[static_cast<size_t>(slot)] = name;
    assigned[static_cast<size_t>(slot)] = true;
  }
  const std::string& Of(int32_t slot) const { return names[static_cast<size_t>(slot)]; }
  void Apply() const {
    for (int32_t slot = 1; slot <= PARTY_SLOTS; ++slot)
      if (assigned[static_cast<size_t>(slot)]) TheMapServices().SetGraphicName(Slot(slot), Of(slot));
  }
};

void CloseGaps(PartyGraphics& party) {
  // Named slots slide down in order: "", A, "", B becomes A, B, "", "". The destination never
  // passes the source, so no name still to be read is overwritten.
  int32_t destination = 1;
  for (int32_t source = 1; source <= PARTY_SLOTS; ++source) {
    if (party.Of(source).empty()) continue;
    if (source != destination) {
      party.Set(destination, party.Of(source));
      party.Set(source, "");
    }
    ++destination;
  }
}

void RunPartyAction(int32_t action, PartyGraphics& party) {
  switch (action) {
    case CLOSE_GAPS: CloseGaps(party); break;
    case CLEAR_ALL:
      for (int32_t slot = 1; slot <= PARTY_SLOTS; ++slot) party.Set(slot, "");
      break;
    case GATHER: TheMapServices().GatherFollowers(); break;
    case LOCKSTEP_ON:
    case LOCKSTEP_OFF:
      g_player.lockstep = action == LOCKSTEP_ON ? 1 : 0;
      // Cleared on switching either way, so no earlier direction carries over.
      g_player.lockstepDirection = 0;
      break;
    case HIDE:
    case SHOW:
      // Opacity goes straight to the characters, not through the graphics that Apply hands over.
      for (int32_t slot = 1; slot <= PARTY_SLOTS; ++slot) Slot(slot).opacity = action == SHOW ? 255 : 0;
      break;
    case STORE:
      g_system.storedPartyGraphics.assign(party.names.begin() + 1, party.names.end());
      break;
    case RESTORE:
      for (int32_t slot = 1; slot <= PARTY_SLOTS; ++slot) {
        const auto& stored = g_system.storedPartyGraphics;
        // Slots beyond the stored list are emptied, so a restore with nothing stored clears the
        // whole party.
        party.Set(slot, static_cast<size_t>(slot) <= stored.size() ? stored[static_cast<size_t>(slot - 1)] : "");
      }
      break;
    case FOLLOW_ON: g_system.formationOn = 1; break;
    case FOLLOW_OFF: g_system.formationOn = 0; break;
    default: break;
  }
}

}  // namespace

// Slot and name are decoded first, then the operation edits a copy of the six graphics, and Apply
// hands over the changed slots at the end. A rejected slot number returns before that copy exists,
// leaving the graphics alone.
uint8_t Vizu_Interpreter::CommandCharacterOperation() {
  const EventCommand* command = currentCommand();
  if (!command) return 1;
  // The followers show the player's companion page byte.
  const auto pageByte = static_cast<uint8_t>(g_variables.GetSystemValue(PLAYER_PAGE_BYTE_VALUE) & 0xFF);
  for (Vizu_Character& follower : g_followers) {
    // Element 0 must exist before it is written.
    if (follower.triggerRange.empty()) follower.triggerRange.resize(1);
    follower.triggerRange[0] = pageByte;
  }
  const int32_t flags = ArgumentOr0(*command, 1);
  const int32_t operation = flags & 15;
  int32_t slot = 0;
  if (operation <= OP_REPLACE) {
    slot = GetValue(ArgumentOr0(*command, 2));
    if (slot < 1) {
      ReportError(true, GetCatalogText("キャラ操作エラー：「0」人目以下の値が指定されました"),
                  GetCatalogText("この指定は「1」人目以上でなければなりません"), BuildErrorLocation());
      return 1;
    }
    if (slot > PARTY_SLOTS) {
      ReportError(true, GetCatalogText("キャラ操作エラー：「7」人目以上の値が指定されました"),
                  GetCatalogText("この指定は「6」人目以下でなければなりません"), BuildErrorLocation());
      return 1;
    }
  }
  std::string name;
  if (operation >= OP_INSERT && operation <= OP_REMOVE_BY_NAME) {
    if (flags & NAME_FROM_STRING_VARIABLE) {
      const int32_t operand = ArgumentOr0(*command, 3);
      name = GetStringValue(operand);
      // The numeric variable may hold the string variable's address.
      if (name == NO_STRING) name = GetStringValue(GetValue(operand));
    } else {
      name = StringOrEmpty(*command, 0);
    }
    name = SlotGraphicName(name);
  }
  PartyGraphics party;
  switch (operation) {
    case OP_EMPTY_SLOT: party.Set(slot, ""); break;
    case OP_INSERT:
      // Runs from the back so each name is copied before it is overwritten: inserting at 3 moves 5
      // to 6, 4 to 5 and 3 to 4. The old sixth graphic drops out, and at slot 6 the loop does not
      // run.
      for (int32_t k = PARTY_SLOTS - 1; k >= slot; --k) party.Set(k + 1, party.Of(k));
      party.Set(slot, name);
      break;
    case OP_REPLACE: party.Set(slot, name); break;
    case OP_REMOVE_BY_NAME:
      for (int32_t k = 1; k <= PARTY_SLOTS; ++k)
        if (party.Of(k) == name) party.Set(k, "");
      break;
    // Flags of 0x74, for example, give operation 4 (OP_PARTY) and action 7 (STORE).
    case OP_PARTY: RunPartyAction((flags >> 4) & 15, party); break;
    default: break;
  }
  party.Apply();
  return 1;
}
