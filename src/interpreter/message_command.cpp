// The message command: expands its text, hands it to the message window
// through the run state and waits until the window closes. Choices that
// follow it directly are set up in the same step, so both windows open as
// one pair.
#include "data/event_command_codes.h"
#include "interpreter/command_operands.h"
#include "interpreter/services/text_services.h"
#include "interpreter/variable_store.h"
#include "interpreter/vizu_interpreter.h"
#include "runtime/clipboard.h"
#include "runtime/text_tokens.h"
#include "runtime/vizu_ini.h"
#include "state/run_state.h"
#include "state/system_state.h"
#include "text/escape_expansion.h"
#include "text/message_windows.h"

namespace {
constexpr int32_t OPEN_DELAY_VALUE = 10;  // the window's open delay, captured with the text
}  // namespace

uint8_t Vizu_Interpreter::CommandMessage() {
  Vizu_RunState& rs = g_runState;
  // Another message or choice is still on screen: try again next frame.
  if (!rs.messageText.empty() || !rs.choiceText.empty()) return 0;
  const EventCommand* command = currentCommand();
  if (!command) return 1;
  const std::string expanded =
      TheTextServices().ExpandEscapeCodes(StringOrEmpty(*command, 0), eventId, commonEventNumber, mapNumber, false,
                                          true, g_system.messageTexts[0], g_system.messageTexts[1], true,
                                          MESSAGE_TEXT_MAX_BYTES);
  waitWindow = true;
  rs.messageWait = 1;
  rs.messageOwner = Handle();
  // An empty text still opens the window.
  rs.messageText = expanded.empty() ? " " : expanded;
  rs.messageText3 = expanded;
  rs.messageText2.clear();
  rs.messageValue2 = g_variables.GetSystemValue(OPEN_DELAY_VALUE);
  if (g_mainTextToClipBoard >= 1 && g_clipBoardUse >= 1) SetClipboardUtf8(StripControlTokens(expanded));
  rs.messageByte2 = 0;

  const std::vector<EventCommand>* list = commands();
  const size_t next = static_cast<size_t>(line) + 1;
  if (list && next < list->size() && (*list)[next].code() == CMD_CHOICES) {
    const EventCommand choices = (*list)[next];
    ++line;
    rs.messageSetting = 0;
    rs.windowState = 1;
    rs.windowState2 = 0;
    if (!SetupChoices(choices)) rs.windowState = 0;
  }
  if (g_messageWindow) {
    Vizu_TextBlock& block = g_messageWindow->textBlock;
    block.sourceMapEventId = g_runningMapEventId;
    block.sourceCommonEventId = g_runningCommonEventId;
    block.sourceLine = g_runningLine;
  }
  return 1;
}
