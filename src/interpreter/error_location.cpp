// The location of the running command for error reports, and the chain of
// calls that led to an interpreter.
#include <string>

#include "catalogue/catalog_format.h"
#include "interpreter/vizu_interpreter.h"
#include "runtime/replace_all.h"
#include "runtime/text_encoders.h"
#include "state/run_state.h"

namespace {

// Builds readable positions for error reports from event ids and command lines, leaving out an id
// of -1. An error location describes the current interpreter, or the running-event globals when
// there is none, and adds its callers as a chain. Chains follow the parent and child links, so
// these must be intact while a report is built.
std::string LocationParts(int32_t eventId, int32_t commonEventNumber, int32_t line) {
  std::string text;
  if (eventId != -1) text += FormatCatalogText("マップEv %d ", {eventId});
  if (commonEventNumber != -1) text += FormatCatalogText("コモンEv %d ", {commonEventNumber});
  text += FormatCatalogText("行 %d 】", {line});
  return text;
}

std::string ChainEntry(const Vizu_Interpreter& interpreter) {
  const bool hasEvent = interpreter.eventId != -1;
  const bool hasCommon = interpreter.commonEventNumber != -1;
  std::string entry;
  if (hasEvent) entry += "Ev" + IntToText(interpreter.eventId) + " ";
  if (hasCommon) entry += "Common" + IntToText(interpreter.commonEventNumber);
  // A caller's line has already moved past its call.
  const int32_t line = interpreter.child() ? interpreter.line - 1 : interpreter.line;
  return entry + " line" + IntToText(line);
}

}  // namespace

// Upward starts at the given interpreter and ends at the root. Otherwise the walk starts at the
// root and follows the children down, so it can run past the given one. Null gives an empty text.
std::string BuildCallChainText(const Vizu_Interpreter* interpreter, bool upward) {
  if (!interpreter) return {};
  std::string text;
  if (upward) {
    for (const Vizu_Interpreter* p = interpreter; p; p = p->parent) {
      if (!text.empty()) text += " <- \r\n";
      text += ChainEntry(*p);
    }
    return text;
  }
  const Vizu_Interpreter* top = interpreter;
  while (top->parent) top = top->parent;
  for (const Vizu_Interpreter* p = top; p; p = p->child()) {
    if (!text.empty()) text += " -> \r\n";
    text += ChainEntry(*p);
  }
  return text;
}

std::string BuildErrorLocation() {
  std::string text = GetCatalogText("処理地点:【");
  const Vizu_Interpreter* p = g_runState.currentInterpreter;
  if (!p) return text + LocationParts(g_runningMapEventId, g_runningCommonEventId, g_runningLine);
  text += LocationParts(p->eventId, p->commonEventNumber, p->line);
  // Starts at the parent, as the current command is already named; the chain's line breaks are
  // removed to keep it on one line.
  if (p->parent) text += "       <=[ " + ReplaceAll(BuildCallChainText(p->parent, true), "\r\n", "") + " ]";
  return text;
}
