// Calls: a common event by number or by name (with number and string
// arguments and a return value), a page of a map event, and the loading of
// ".common" files.
#include <algorithm>
#include <string>

#include "catalogue/catalog_format.h"
#include "data/basic_settings.h"
#include "data/common_events_file.h"
#include "interpreter/variable_store.h"
#include "interpreter/vizu_interpreter.h"
#include "map/characters.h"
#include "map/vizu_map.h"
#include "runtime/error_reporter.h"
#include "runtime/game_folders.h"
#include "runtime/safe_path.h"
#include "runtime/saturate.h"
#include "state/common_event_names.h"
#include "state/startup_globals.h"
#include "text/escape_expansion.h"

// Maps a ".common" file's name to the number of the first common event its import added, so a
// second call by that name imports nothing.
std::map<std::string, int32_t> g_commonFileCache;

int32_t ResolveRelativeCommonEvent(int32_t value, int32_t runningCommonEvent);

namespace {

constexpr int32_t FIRST_COMMON_CALL = 500'000;
// Each common event owns 100 numbers from here: self variable 3 of event 12 is 15,001,203.
constexpr int32_t COMMON_SELF_BASE = 15'000'000;
constexpr int32_t PAGE_BY_VARIABLE = 999'999;
constexpr int32_t PAGE_INDEX_VERSION = 323;
constexpr int32_t RETURN_WANTED = 1 << 24;
constexpr int32_t NAME_EXPANDED = 1 << 8;
constexpr int32_t EXPANDED_STRING_ARGUMENTS = 8;
constexpr size_t MIN_COMMON_FILE_NAME = 7;

// An argument the command does not have reads as 0, so callers need no size checks.
int32_t Argument(const EventCommand& command, size_t index) {
  return index < command.arguments.size() ? command.arguments[index] : 0;
}

bool IsCommonEventNumber(int32_t n) { return n >= 0 && n < static_cast<int32_t>(g_commonEvents.size()); }

Vizu_Event* EventOnMap(int32_t id) {
  for (Vizu_Event& event : g_mapEvents)
    if (event.id == id) return &event;
  return nullptr;
}

std::string CatalogText(const char* key) { return GetCatalogText(key); }

void ReportTooDeep(int32_t number) {
  const std::string name = IsCommonEventNumber(number) ? g_commonEvents[static_cast<size_t>(number)].name : "";
  ReportError(false,
              CatalogText("【エラー】コモンイベント呼び出しが500階層を超えたため、以下のイベントは呼び出されませんでした。"),
              FormatCatalogText("コモンイベント %d [%s]", {number, name}), BuildErrorLocation());
}

}  // namespace

// Hands the arguments over, puts the child in place and notes where the return value goes. The
// caller must have checked `n` and the call depth. Arguments and the return target are worked out
// in this interpreter, since their numbers are relative to the calling event.
void Vizu_Interpreter::StartCommonEventChild(int32_t n, int32_t flags, const EventCommand& command) {
  // Bits 0 to 3 count the numbers and bits 4 to 7 the strings. With flags 0x1000023 the numbers
  // are arguments 3 to 5, the strings 6 and 7, and the return target is argument 8.
  const int32_t numbers = flags & 15;
  const int32_t strings = (flags >> 4) & 15;
  for (int32_t k = 0; k < numbers; ++k)
    g_variables.SetNumber(COMMON_SELF_BASE + n * 100 + k, GetValue(Argument(command, 3 + static_cast<size_t>(k))));
  // String j goes to self variable 5 + j. Bit 12 + j chooses its source: set, the command's own
  // text with its codes expanded; clear, the string variable the argument names.
  for (int32_t j = 0; j < strings; ++j) {
    std::string text;
    if (j < EXPANDED_STRING_ARGUMENTS && (flags & (1 << (12 + j))) != 0)
      text = ExpandEscapeCodes(static_cast<size_t>(j) < command.strings.size() ? command.strings[static_cast<size_t>(j)] : "",
                               eventId, commonEventNumber, mapNumber);
    else
      text = GetStringValue(Argument(command, 3 + static_cast<size_t>(numbers + j)));
    g_variables.SetString(COMMON_SELF_BASE + n * 100 + 5 + j, nullptr, text);
  }
  auto child = std::make_unique<Vizu_Interpreter>();
  child->Clear();
  child->mapNumber = g_map.mapId;
  child->commonEventNumber = n;
  child->eventId = eventId;
  child->UseCommonEventCommands(n);
  child->line = 0;
  child->depth = depth + 1;
  child->isMain = isMain;
  child->parent = this;
  child->isParallel = isParallel;
  // An interpreter keeps one child at a time, so an earlier one is destroyed here.
  children.clear();
  children.push_back(std::move(child));

  // Cleared before the early exits below, so a call without a return value cannot keep the target
  // of the call before it.
  returnTarget = 0;
  returnSource = 0;
  const int32_t slot = g_commonEvents[static_cast<size_t>(n)].returnSlot;
  if ((flags & RETURN_WANTED) == 0 || slot == -1) return;
  int32_t target = Argument(command, 3 + static_cast<size_t>(numbers + strings));
  // A self variable of the calling common event becomes an absolute number while the caller is
  // known: 1,600,007 in event 12 gives 15,001,207.
  if (target >= 1'600'000 && target <= 1'699'999) {
    target = target % 100 + commonEventNumber * 100 + COMMON_SELF_BASE;
  } else if (target >= 1'100'000 && target <= 1'199'999) {
    if (eventId == -1) {
      ReportError(false,
                  FormatCatalogText("マップEvのセルフ変数に格納しようとしましたが、呼出元マップEvがありませんでした => %d",
                                    {target}),
                  BuildErrorLocation(), "");
      return;
    }
    // For map event 5, 1,100,003 becomes 1,000,053.
    target = target % 10 + eventId * 10 + 1'000'000;
  } else if (target >= 9'190'000 && target <= 9'199'999) {
    // The same for the other range: 9,190,004 in map event 5 becomes 9,100,054.
    target = target % 10 + eventId * 10 + 9'100'000;
  }
  // Both are variable numbers, not values, because the child has not run yet.
  returnTarget = target;
  returnSource = COMMON_SELF_BASE + n * 100 + slot;
}

// Starts a page of a map event as the child. -1 means the event that runs this command, and a
// negative page means the page the event is on now.
uint8_t Vizu_Interpreter::CallMapEventPage(int32_t target) {
  const EventCommand& command = *currentCommand();
  if (target == -1) target = eventId;
  int32_t page = 0;
  const int32_t stored = Argument(command, 2);
  // A page read from a variable counts from 1; the lowest value stays below 0
  // (the current page) instead of overflowing.
  if (g_editorVersion >= PAGE_INDEX_VERSION)
    page = stored >= PAGE_BY_VARIABLE ? SaturateToInt32(int64_t{GetValue(SaturateToInt32(int64_t{stored} + 1))} - 1)
                                      : stored;
  else
    page = GetValue(stored);
  Vizu_Event* event = EventOnMap(target);
  // Only the upper end is tested, because a negative page is a valid request here.
  if (!event || page >= static_cast<int32_t>(event->eventData.pages.size())) {
    if (g_testPlay)
      ReportError(false, CatalogText("【テストプレイ専用エラー】"),
                  FormatCatalogText("存在しないマップEv%d,ページ%dを呼び出そうとしました",
                                    {GetValue(Argument(command, 1)), page}),
                  "");
    return 1;
  }
  if (ChainDepth() > MAX_CALL_DEPTH) {
    ReportTooDeep(-1);
    return 1;
  }
  auto child = std::make_unique<Vizu_Interpreter>();
  if (page >= 0) {
    // The child runs its own copy of the page, so it does not depend on the event's list staying
    // as it is.
    child->ownCommands = event->eventData.pages[static_cast<size_t>(page)].commands;
  } else {
    if (g_editorVersion >= PAGE_INDEX_VERSION) event->Refresh(0);
    child->ownCommands = event->commands;
    // An empty page still gets an end command, so the child ends at its first step.
    if (child->ownCommands.empty()) child->ownCommands.emplace_back().SetCode(CMD_END);
  }
  child->Clear();
  child->mapNumber = g_map.mapId;
  child->eventId = target;
  child->commonEventNumber = -1;
  child->UseOwnCommands();
  child->line = 0;
  child->parent = this;
  child->isParallel = isParallel;
  children.clear();
  children.push_back(std::move(child));
  return 1;
}

// Values below 500,000 name a map event, the others a common event: 500,012 calls number 12.
uint8_t Vizu_Interpreter::CommandCallCommonEvent() {
  const EventCommand& command = *currentCommand();
  int32_t v = GetValue(Argument(command, 1));
  if (v < FIRST_COMMON_CALL) return CallMapEventPage(v);
  v = ResolveRelativeCommonEvent(v, commonEventNumber);
  const int32_t n = v % FIRST_COMMON_CALL;
  if (!IsCommonEventNumber(n)) {
    if (g_testPlay)
      ReportError(false, CatalogText("【テストプレイ専用エラー】"),
                  FormatCatalogText("存在しないコモンEv%dを呼び出そうとしました",
                                    {GetValue(Argument(command, 1)) % FIRST_COMMON_CALL}),
                  "");
    return 1;
  }
  if (depth > MAX_CALL_DEPTH || ChainDepth() > MAX_CALL_DEPTH) {
    ReportTooDeep(n);
    return 1;
  }
  StartCommonEventChild(n, Argument(command, 2), command);
  return 1;
}

// Gives in `number` the first event of the file and returns true, or reports and returns false.
// The cache is asked before the path check, so a name is judged only until its first successful
// load.
bool Vizu_Interpreter::LoadCommonFile(const std::string& name, int32_t& number) {
  if (!isMain) {
    ReportError(false, CatalogText("【エラー】並列イベント中では.commonファイルの読み込みはできません。"),
                BuildErrorLocation(), "");
    return false;
  }
  if (g_testPlay)
    ReportError(false, CatalogText("【テストプレイ専用メッセージ】.commonファイル読み込み機能は2.00でサポート対象外になりました。"),
                CatalogText("正常動作は保証できませんのでご了承ください"), BuildErrorLocation());
  const auto cached = g_commonFileCache.find(name);
  if (cached != g_commonFileCache.end()) {
    number = cached->second;
  } else {
    // The name comes from game data: it must stay inside the game folder.
    if (!IsSafeRelativePath(name, 1)) {
      ReportError(false, CatalogText("エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)"),
                  name, BuildErrorLocation());
      return false;
    }
    // The imported events go behind the present ones: with 40 events loaded, the first new one is
    // number 40.
    const int32_t first = static_cast<int32_t>(g_commonEvents.size());
    // A failed import leaves before the cache is written, so a later call tries the file again.
    if (ImportCommonEvents(g_vizuFolder + name, first) == -1) return false;
    g_variables.GrowCommonSelfLists();
    // The imported lists run prepared like the others.
    Vizu_Variables::PrepareCommonEvents();
    g_commonFileCache[name] = first;
    // A name that already exists now leads to the imported event, and among equal names the last
    // one wins.
    for (size_t i = static_cast<size_t>(first); i < g_commonEvents.size(); ++i)
      g_commonEventIdsByName[g_commonEvents[i].name] = static_cast<int32_t>(i);
    number = first;
  }
  // Interpreters hold a common event's list by its number, so a list that
  // moved is found again without re-pointing anyone.
  return true;
}

uint8_t Vizu_Interpreter::CommandCallCommonEventByName() {
  const EventCommand command = *currentCommand();  // the list may move under a ".common" load
  std::string name = command.strings.empty() ? "" : command.strings[0];
  if (Argument(command, 1) & NAME_EXPANDED) {
    // The values first, read on the current map; then every code, those the
    // values brought in included.
    name = ExpandEscapeCodes(name, eventId, commonEventNumber, g_map.mapId, true);
    name = ExpandEscapeCodes(name, eventId, commonEventNumber, mapNumber);
  }
  int32_t n = -1;
  // A name with ".common" anywhere in it is taken as a file; any other must match an event's name
  // exactly, and an unknown one is passed over without a report.
  if (name.size() >= MIN_COMMON_FILE_NAME && name.find(".common") != std::string::npos) {
    if (!LoadCommonFile(name, n)) return 1;
  } else {
    const auto found = g_commonEventIdsByName.find(name);
    if (found == g_commonEventIdsByName.end()) return 1;
    n = found->second;
  }
  if (!IsCommonEventNumber(n)) return 1;
  if (depth > MAX_CALL_DEPTH || ChainDepth() > MAX_CALL_DEPTH) {
    ReportError(false, CatalogText("コモン挿入：500階層以上呼び出そうとしています！処理を見直してください。"),
                BuildErrorLocation(), "");
    return 1;
  }
  StartCommonEventChild(n, Argument(command, 2), command);
  return 1;
}
