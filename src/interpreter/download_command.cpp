// The download command: prepares the address, the destination and the
// request body from the command's operands and hands them to the download
// job, which runs on its own and reports its own failures.
#include <string>

#include "catalogue/message_catalog.h"
#include "data/basic_settings.h"
#include "interpreter/command_operands.h"
#include "interpreter/game_path_check.h"
#include "interpreter/services/download_services.h"
#include "interpreter/services/text_services.h"
#include "interpreter/vizu_interpreter.h"
#include "runtime/char_code_types.h"
#include "runtime/error_reporter.h"
#include "runtime/text_conversion.h"
#include "runtime/text_encoders.h"
#include "text/token_conversions.h"

namespace {

// Flags (argument 1).
constexpr int32_t KEEP_IN_MEMORY = 0x1;
constexpr int32_t WAIT_FOR_DOWNLOAD = 0x2;
// Options (argument 3).
constexpr int32_t URL_IN_UTF8 = 0x2;
constexpr int32_t ENCODE_QUERY = 0x4;
constexpr int32_t SEND_BY_POST = 0x10;
constexpr int32_t BODY_IN_UTF8 = 0x20;
constexpr int32_t ENCODE_BODY = 0x40;
constexpr int32_t RESULT_IN_UTF8 = 0x100;

constexpr int32_t DO_NOTHING = -4;
constexpr int32_t OWN_SELF_FIRST = 1'600'000;
constexpr int32_t OWN_SELF_LAST = 1'699'999;
constexpr int32_t COMMON_SELF_BASE = 15'000'000;

// The game's texts go out in its code page unless the option asks for UTF-8
// and the game data is UTF-8 itself.
std::string InGameCodePage(const std::string& text, bool keepUtf8) {
  if (keepUtf8 && g_vizuSettings.dataUtf8 == 1) return text;
  return Utf8ToAnsi(text, GameLocaleName());
}

// The part after the first "?" percent-encoded; an address without one stays.
std::string EncodeQuery(const std::string& url) {
  const size_t mark = url.find('?');
  if (mark == std::string::npos) return url;
  return url.substr(0, mark + 1) + PercentEncode(std::string_view(url).substr(mark + 1));
}

}  // namespace

uint8_t Vizu_Interpreter::CommandDownload() {
  const EventCommand* current = currentCommand();
  if (!current) return 1;
  const EventCommand command = *current;
  const int32_t flags = ArgumentOr0(command, 1);
  int32_t result = ArgumentOr0(command, 2);
  const bool hasOptions = command.arguments.size() >= 4;
  const int32_t options = hasOptions ? command.arguments[3] : 0;
  const bool dataUtf8 = g_vizuSettings.dataUtf8 == 1;
  const auto expand = [&](const std::string& text) {
    return TheTextServices().ExpandEscapeCodes(text, eventId, commonEventNumber, mapNumber, false);
  };

  DownloadRequest request;
  request.url = expand(StringOrEmpty(command, 0));
  request.destination = TokensToEscapeText(expand(StringOrEmpty(command, 1)));
  if (result >= OWN_SELF_FIRST && result <= OWN_SELF_LAST)
    result = COMMON_SELF_BASE + commonEventNumber * 100 + result % 100;
  request.keepInMemory = (flags & KEEP_IN_MEMORY) != 0;
  request.resultVariable = result;
  if (flags & WAIT_FOR_DOWNLOAD) request.waitFlag = DownloadWaitHandle();
  request.url = InGameCodePage(request.url, (options & URL_IN_UTF8) != 0);
  request.resultInVizuCodePage = !((options & RESULT_IN_UTF8) && dataUtf8);
  if (hasOptions) {
    if (options & ENCODE_QUERY) request.url = EncodeQuery(request.url);
    if ((options & SEND_BY_POST) && command.strings.size() >= 3) {
      request.post = true;
      request.body = InGameCodePage(TokensToEscapeText(expand(command.strings[2])), (options & BODY_IN_UTF8) != 0);
      if (options & ENCODE_BODY) request.body = PercentEncode(request.body);
    }
  }
  if (result == DO_NOTHING) return 1;
  if (!AcceptGamePath(request.destination)) return 1;
  request.location = {eventId, commonEventNumber, mapNumber};
  if (!TheDownloadServices().Start(std::move(request)))
    ReportError(true, GetCatalogText("前のインターネット接続が未終了です、以下のURLに接続できませんでした"),
                StringOrEmpty(command, 0), "");
  return 1;
}
