/*
 * Generates databases and common events of adjustable size from a seeded random generator.
 * AddBulkContent passes one generator through the three databases and then the events, and the
 * helpers draw from it in turn, so adding, removing or moving a draw changes what is generated
 * after it. Each database type gets its items first; its entries are then filled to match them.
 */
#include "builder/bulk_content.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "builder/database_writer.h"

namespace {

// Words of both scripts a game's texts mix, so the texts hold multi-byte
// characters as real ones do.
constexpr std::array<std::string_view, 24> kWords = {
    "ancient", "sword",  "of",     "the",   "northern", "keep",   "restores", "a",
    "little",  "health", "when",   "used",  "炎の",     "剣",     "回復",     "魔法",
    "古代の",  "盾",     "を使う", "敵",    "全体",     "に",     "ダメージ", "。"};

// Event command codes the generated lists use: a message, a variable
// operation, a string operation and a picture command.
constexpr int32_t kMessageCode = 101;
constexpr int32_t kVariableCode = 121;
constexpr int32_t kStringCode = 122;
constexpr int32_t kPictureCode = 150;

int32_t UniformIn(std::mt19937& random, int32_t lowest, int32_t highest) {
  // A highest below the lowest is raised to it, as the distribution needs an ordered range.
  return std::uniform_int_distribution<int32_t>(lowest, std::max(lowest, highest))(random);
}

// Spread evenly on a log scale, so most counts are small and a few large,
// as the sizes of a game's types and event lists are.
int32_t LogUniformIn(std::mt19937& random, int32_t lowest, int32_t highest) {
  // The logarithm needs a positive number, so a lowest of 0 is taken as 1.
  const double low = std::log(std::max(lowest, 1));
  // The 1 added to the top gives the highest value its share, since the cast below rounds down.
  // For 1 to 100 the range runs from log 1 = 0 to log 101, about 4.6, so half of the draws fall
  // below e^2.3, about 10.
  const double high = std::log(std::max(highest, lowest) + 1);
  const double value = std::exp(std::uniform_real_distribution<double>(low, high)(random));
  return std::clamp(static_cast<int32_t>(value), lowest, std::max(lowest, highest));
}

// Whole words up to `bytes` bytes (always at least one word).
std::string TextOf(std::mt19937& random, int32_t bytes) {
  std::string text;
  do {
    const std::string_view word = kWords[static_cast<size_t>(UniformIn(random, 0, kWords.size() - 1))];
    // The 1 is for the space: with 10 bytes, "ancient" takes no "sword" after it, as 7 + 5 + 1 =
    // 13.
    if (!text.empty() && text.size() + word.size() + 1 > static_cast<size_t>(bytes)) break;
    if (!text.empty()) text += ' ';
    text += word;
  } while (text.size() < static_cast<size_t>(bytes));
  return text;
}

std::string NameText(std::mt19937& random) { return TextOf(random, UniformIn(random, 4, 24)); }

struct BulkItem {
  DbItemSpec spec;
  bool longText = false;
};

std::vector<BulkItem> BulkItems(std::mt19937& random, const BulkContentShape& shape) {
  const int32_t count = UniformIn(random, shape.fewestItems, std::min(shape.mostItems, DB_MAX_ITEMS));
  std::vector<BulkItem> items(static_cast<size_t>(count));
  for (size_t i = 0; i < items.size(); ++i) {
    BulkItem& item = items[i];
    item.spec.name = "Item " + std::to_string(i);
    // The first item is a text (the entry's name) as in most types.
    item.spec.kind = i == 0 || UniformIn(random, 0, 2) == 0 ? DB_KIND_TEXT : DB_KIND_NUMBER;
    item.spec.defaultValue = item.spec.kind == DB_KIND_NUMBER ? UniformIn(random, 0, 100) : 0;
    // About a quarter of the later texts are long. The first stays short because it becomes the
    // entry's name.
    item.longText = i > 0 && item.spec.kind == DB_KIND_TEXT && UniformIn(random, 0, 3) == 0;
  }
  return items;
}

// Numbers and texts are stored apart, each kind with its own count: items text, number, text fill
// stringValues[0], intValues[0] and stringValues[1]. The entry must have been made for these same
// items.
void FillEntry(DbDataEntry& entry, const std::vector<BulkItem>& items, const BulkContentShape& shape,
               std::mt19937& random) {
  size_t number = 0;
  size_t text = 0;
  for (const BulkItem& item : items) {
    if (item.spec.kind == DB_KIND_NUMBER) {
      entry.intValues[number++] = UniformIn(random, -1000, 99999);
    } else {
      const std::string value =
          item.longText ? TextOf(random, UniformIn(random, 1, shape.longestText)) : NameText(random);
      entry.stringValues.Set(text++, value);
    }
  }
}

// The code goes in front of the operands, as argument 0.
EventCommand CommandOf(int32_t code, std::vector<int32_t> operands, std::vector<std::string> strings, int8_t indent) {
  EventCommand command;
  command.arguments = {code};
  command.arguments.insert(command.arguments.end(), operands.begin(), operands.end());
  command.strings = std::move(strings);
  command.indent = indent;
  return command;
}

EventCommand BulkCommand(std::mt19937& random) {
  const auto indent = static_cast<int8_t>(UniformIn(random, 0, 3));
  const auto variable = [&] { return 1'000'000 + UniformIn(random, 0, 9999); };
  switch (UniformIn(random, 0, 3)) {
    case 0:
      return CommandOf(kMessageCode, {}, {TextOf(random, UniformIn(random, 10, 200))}, indent);
    case 1:
      return CommandOf(kVariableCode, {variable(), variable(), UniformIn(random, 0, 999), 0}, {}, indent);
    case 2:
      return CommandOf(kStringCode, {variable(), 0}, {NameText(random)}, indent);
    default:
      return CommandOf(kPictureCode,
                       {UniformIn(random, 0, 0xFFFF), UniformIn(random, 1, 200), UniformIn(random, 0, 640),
                        UniformIn(random, 0, 480), 100, 255, 0, 0, 0, 0, 0},
                       {"Picture/" + std::to_string(UniformIn(random, 0, 999)) + ".png"}, indent);
  }
}

}  // namespace

void AddBulkDatabaseTypes(Vizu_Database& db, const BulkContentShape& shape, std::mt19937& random) {
  for (int32_t t = 0; t < shape.typesPerDatabase; ++t) {
    const std::vector<BulkItem> items = BulkItems(random, shape);
    std::vector<DbItemSpec> specs;
    for (const BulkItem& item : items) specs.push_back(item.spec);
    const int32_t entryCount = LogUniformIn(random, shape.fewestEntries, shape.mostEntries);
    const int32_t type = AddDatabaseType(db, "Bulk " + std::to_string(t), specs, entryCount);
    DbTypeData& data = db.types[static_cast<size_t>(type)];
    DbTypeDef& definition = db.typeDefs[static_cast<size_t>(type)];
    definition.typeNote = TextOf(random, shape.longestText);
    for (size_t entry = 0; entry < data.entries.size(); ++entry) {
      FillEntry(data.entries[entry], items, shape, random);
      // Item 0 is a text, so string 0 exists when the type has at least one item; fewestItems must
      // be 1 or more.
      definition.dataNames[entry] = std::string(data.entries[entry].stringValues[0]);
    }
  }
}

void AddBulkCommonEvents(std::vector<CommonEvent>& events, const BulkContentShape& shape, std::mt19937& random) {
  for (int32_t i = 0; i < shape.commonEvents; ++i) {
    CommonEvent event;
    // Events are appended, so the current size is this event's index, and a second call carries on
    // from there.
    event.number = static_cast<int32_t>(events.size());
    event.name = "Common " + std::to_string(event.number) + " " + NameText(random);
    // Replaces the low four bits and keeps the high four: 0x21 leaves 0x20 before the new value is
    // put in.
    event.trigger = static_cast<uint8_t>((event.trigger & 0xF0) | COMMON_START_CALLED);
    const int32_t commandCount = LogUniformIn(random, shape.fewestCommands, shape.mostCommands);
    event.commands.clear();
    // One place is left for the closing command: a count of 5 makes 4 generated commands and 1
    // empty one, and a count of 1 makes the empty one alone.
    for (int32_t c = 0; c + 1 < commandCount; ++c) event.commands.push_back(BulkCommand(random));
    event.commands.push_back(EventCommand{});  // the list's closing empty command
    for (size_t k = 0; k < 5; ++k) event.keptTexts[k] = NameText(random);
    event.keptNote = TextOf(random, shape.longestText);
    events.push_back(std::move(event));
  }
}

void AddBulkContent(GameDescription& game, const BulkContentShape& shape) {
  std::mt19937 random(shape.seed);
  for (Vizu_Database* db : {&game.userDb, &game.variableDb, &game.systemDb}) AddBulkDatabaseTypes(*db, shape, random);
  AddBulkCommonEvents(game.commonEvents, shape, random);
}
