// The string command (122): a source text (a literal, a string variable or
// text the player types) goes through one operation with the target's
// current text, and the result is stored in the target. Operations that
// store nothing (the file write, refused names) end early.
#include "catalogue/catalog_format.h"
#include "interpreter/command_operands.h"
#include "interpreter/services/text_services.h"
#include "interpreter/string_command_parts.h"
#include "interpreter/string_edit.h"
#include "interpreter/variable_ids.h"
#include "interpreter/variable_store.h"
#include "interpreter/vizu_interpreter.h"
#include "runtime/error_log.h"
#include "runtime/error_reporter.h"
#include "runtime/leading_number.h"
#include "runtime/text_tokens.h"
#include "text/text_cut.h"

namespace string_command {

std::string ExpandForString(const Vizu_Interpreter& run, const std::string& text, size_t maxBytes, bool* cut) {
  return TheTextServices().ExpandEscapeCodes(text, run.eventId, run.commonEventNumber, run.mapNumber, false, false,
                                             std::nullopt, std::nullopt, false, maxBytes, cut);
}

std::string ExpandToFollow(const Vizu_Interpreter& run, const std::string& addition, size_t held, bool& cut) {
  const size_t room = STRING_MAX_BYTES - std::min(held, STRING_MAX_BYTES);
  if (room > 0) return ExpandForString(run, addition, room, &cut);
  cut |= !addition.empty();
  return {};
}

}  // namespace string_command

namespace {

using namespace string_command;

constexpr size_t ENCODING_ARGUMENT = 4;

// The operation a flags word names; unlisted values set, 0xF00 appends.
int32_t OperationOf(int32_t flags) {
  const int32_t operation = flags & STRING_OPERATION_MASK;
  switch (operation) {
    case STR_APPEND_TOO: return STR_APPEND;
    case STR_SET:
    case STR_APPEND:
    case STR_COPY_FIRST_LINE:
    case STR_CUT_FIRST_LINE:
    case STR_CUT_FIRST_CHAR:
    case STR_READ:
    case STR_WRITE_FILE:
    case STR_LIST_FOLDER:
    case STR_REMOVE:
    case STR_REPLACE:
    case STR_BEFORE:
    case STR_AFTER:
    case STR_READ_BASE64:
    case STR_STRIP_TOKENS:
    case STR_CUT_LAST_CHAR: return operation;
    default: return STR_SET;
  }
}

// The text of plain string variable `id` when an append may go straight into
// it: the variable exists and no value watch traces its writes. Appending in
// place keeps a run of appends linear in the text's length.
std::string* AppendableStringVariable(int32_t id) {
  if (KindOfVariableId(id) != VAR_ID_STRING) return nullptr;
  if (g_debugWindowOpen && g_watchedVariables.count(id) != 0) return nullptr;
  std::vector<std::string>& strings = g_variables.stringVariables;
  const size_t index = static_cast<size_t>(id % 1'000'000);
  return index < strings.size() ? &strings[index] : nullptr;
}

bool UsesCurrentText(int32_t operation) {
  switch (operation) {
    case STR_APPEND:
    case STR_WRITE_FILE:
    case STR_REMOVE:
    case STR_REPLACE:
    case STR_BEFORE:
    case STR_AFTER: return true;
    default: return false;
  }
}

// One run of the command: its operands and the texts it works on.
class StringCommand {
 public:
  StringCommand(Vizu_Interpreter& run, const EventCommand& command)
      : run_(run),
        command_(command),
        flags_(ArgumentOr0(command, 2)),
        operation_(OperationOf(flags_)),
        sourceKind_(flags_ & STRING_SOURCE_MASK),
        sourceOperand_(ArgumentOr0(command, 3)),
        encoding_(command.arguments.size() > ENCODING_ARGUMENT ? std::optional<int32_t>(command.arguments[ENCODING_ARGUMENT])
                                                               : std::nullopt) {}

  // False when the line must run again next frame. A text cut to what one
  // string may hold, however many of its steps were cut, is reported once.
  bool Run() {
    const bool done = RunSteps();
    if (cut_) ReportTextCut(STRING_MAX_BYTES);
    return done;
  }

 private:
  bool RunSteps() {
    appendInPlace_ = operation_ == STR_APPEND && sourceKind_ != SOURCE_TYPED && AppendableStringVariable(Target());
    if (UsesCurrentText(operation_) && !appendInPlace_) current_ = CurrentText(Target());
    if (sourceKind_ == SOURCE_TYPED) {
      if (!OpenTextInput(run_, command_, Target(), current_)) return false;
    } else if (CutFirstLineInPlace()) {
      Store();
      return true;
    } else {
      source_ = Source();
    }
    if (!Operate()) return true;
    Store();
    return true;
  }

  int32_t Target() {
    const int32_t operand = ArgumentOr0(command_, 1);
    return (flags_ & STRING_TARGET_INDIRECT) ? run_.GetValue(operand) : operand;
  }

  // The first-line cut from a plain string variable without CR bytes, done
  // in the variable itself: the same result as the general path without
  // copying the rest of the text, so cutting a long text line by line stays
  // linear. False when the general path must run.
  bool CutFirstLineInPlace() {
    if (operation_ != STR_CUT_FIRST_LINE || sourceKind_ != SOURCE_VARIABLE) return false;
    std::string* text = AppendableStringVariable(sourceOperand_);
    if (!text || text->find('\r') != std::string::npos) return false;
    const int lineFeed = FindInEncodedText(*text, "\n", 0);
    if (lineFeed < 0) {
      source_ = std::move(*text);
      text->clear();
    } else {
      source_.assign(*text, 0, static_cast<size_t>(lineFeed));
      text->erase(0, static_cast<size_t>(lineFeed) + 1);
    }
    return true;
  }

  // A number target's text is its value in decimal, so an append to it
  // joins digits.
  std::string CurrentText(int32_t target) {
    if (Vizu_Variables::IsNumberId(target)) return std::to_string(run_.GetValue(target));
    return run_.GetStringValue(target);
  }

  std::string Source() {
    switch (sourceKind_) {
      case SOURCE_LITERAL: return ExpandToFollow(run_, StringOrEmpty(command_, 0), HeldBeforeSource(), cut_);
      case SOURCE_VARIABLE: return run_.GetStringValue(sourceOperand_);
      case SOURCE_VARIABLE_OR_ADDRESS:
        if (Vizu_Variables::IsNumberId(sourceOperand_)) return run_.GetStringValue(run_.GetValue(sourceOperand_));
        return run_.GetStringValue(sourceOperand_);
      default: return {};
    }
  }

  // Writes `text` where a variable of `address` holds it: the leading
  // number into a number, else the text.
  void StoreAt(int32_t address, const std::string& text) {
    if (Vizu_Variables::IsNumberId(address))
      run_.SetVariable(address, ReadLeadingNumber(text));
    else
      run_.SetVariableString(address, text);
  }

  // What is left of a source variable after a cut: to the variable of
  // source kind 1, or for kind 2 to the address it holds when `indirect`.
  void GiveBackToSource(const std::string& rest, bool indirect) {
    if (sourceKind_ == SOURCE_VARIABLE) StoreAt(sourceOperand_, rest);
    if (sourceKind_ == SOURCE_VARIABLE_OR_ADDRESS)
      StoreAt(indirect ? run_.GetValue(sourceOperand_) : sourceOperand_, rest);
  }

  // For the character cuts, kind 2 follows the address when the operand
  // itself reads as no text.
  bool CharacterCutIsIndirect() { return run_.GetStringValue(sourceOperand_) == ERROR_TEXT; }

  // The operation; false when nothing is to be stored.
  bool Operate() {
    switch (operation_) {
      case STR_COPY_FIRST_LINE:
      case STR_CUT_FIRST_LINE: {
        StringSplit split = SplitFirstLine(source_);
        if (operation_ == STR_CUT_FIRST_LINE)
          GiveBackToSource(split.rest, Vizu_Variables::IsNumberId(sourceOperand_));
        source_ = std::move(split.taken);
        return true;
      }
      case STR_CUT_FIRST_CHAR: {
        StringSplit split = SplitFirstCharacter(source_);
        if (split.badLead)
          ReportError(true,
                      GetCatalogText("【文字列操作】処理に失敗しました。ファイル読み込み時の文字コードが違う可能性があります("
                                     "内部処理はUTF-8)"),
                      source_, BuildErrorLocation());
        GiveBackToSource(split.rest, CharacterCutIsIndirect());
        source_ = std::move(split.taken);
        return true;
      }
      case STR_CUT_LAST_CHAR: {
        StringSplit split = SplitLastCharacter(source_);
        GiveBackToSource(split.rest, CharacterCutIsIndirect());
        source_ = std::move(split.taken);
        return true;
      }
      case STR_STRIP_TOKENS: source_ = StripControlTokens(source_); return true;
      case STR_REMOVE:
        current_ = RemoveEveryOccurrence(BackslashesAsTokens(current_), source_);
        source_.clear();
        return true;
      case STR_REPLACE:
        current_ = ReplaceEveryOccurrence(BackslashesAsTokens(current_), source_,
                                          ExpandForString(run_, StringOrEmpty(command_, 1), STRING_MAX_BYTES, &cut_),
                                          STRING_MAX_BYTES);
        source_.clear();
        return true;
      case STR_BEFORE:
      case STR_AFTER: {
        std::string search;
        for (char c : source_)
          if (c != '\r') search += c;
        const std::string text = BackslashesAsTokens(current_);
        current_ = operation_ == STR_BEFORE ? TextBefore(text, search) : TextAfter(text, search);
        source_.clear();
        return true;
      }
      case STR_READ: return Read();
      case STR_WRITE_FILE: WriteTextFile(source_, current_, encoding_); return false;
      case STR_LIST_FOLDER: source_ = ListFolder(source_); return true;
      case STR_READ_BASE64: {
        std::optional<std::string> encoded = ReadFileAsBase64(source_);
        if (!encoded) return false;
        source_ = std::move(*encoded);
        return true;
      }
      default: return true;
    }
  }

  bool Read() {
    if (std::optional<std::string> answer = AnswerKeyword(run_, source_)) {
      source_ = std::move(*answer);
      return true;
    }
    std::optional<std::string> text = ReadTextFile(source_, encoding_);
    if (!text) return false;
    source_ = std::move(*text);
    return true;
  }

  // The result is the current text and the expanded source joined, within
  // what one string may hold: the source's expansions get the room the
  // current text leaves.
  void Store() {
    if (appendInPlace_) {
      // The expansion may read the target itself, so it comes first.
      const std::string expanded = SourceToStore(HeldBeforeSource());
      std::string* text = AppendableStringVariable(Target());
      if (text && text->size() + expanded.size() <= STRING_MAX_BYTES) {
        text->append(expanded);
        return;
      }
      current_ = CurrentText(Target());
      current_ += expanded;
      cut_ |= CutToWholeUnits(current_, STRING_MAX_BYTES);
      StoreAt(Target(), current_);
      return;
    }
    std::string result = std::move(current_);
    cut_ |= CutToWholeUnits(result, STRING_MAX_BYTES);
    result += SourceToStore(result.size());
    StoreAt(Target(), result);
  }

  // The source expanded to follow `held` bytes. A source already cut (its
  // literal's expansion passed the bound) is stored as it stands, within the
  // room: expanding it again could only cut it again, at the cost of another
  // expansion as long as the bound allows.
  std::string SourceToStore(size_t held) {
    if (!cut_) return ExpandToFollow(run_, source_, held, cut_);
    std::string kept = std::move(source_);
    CutToWholeUnits(kept, STRING_MAX_BYTES - std::min(held, STRING_MAX_BYTES));
    return kept;
  }

  // The bytes the source will follow in the result: the current text for an
  // append, none for the operations that store the source alone or use it
  // to search.
  size_t HeldBeforeSource() {
    if (operation_ != STR_APPEND) return 0;
    if (appendInPlace_) {
      const std::string* text = AppendableStringVariable(Target());
      return text ? text->size() : 0;
    }
    return current_.size();
  }

  Vizu_Interpreter& run_;
  const EventCommand& command_;
  const int32_t flags_;
  const int32_t operation_;
  const int32_t sourceKind_;
  const int32_t sourceOperand_;
  const std::optional<int32_t> encoding_;
  std::string current_;
  std::string source_;
  bool appendInPlace_ = false;
  bool cut_ = false;  // some text was cut to what one string may hold
};

}  // namespace

uint8_t Vizu_Interpreter::CommandSetString() {
  const EventCommand* command = currentCommand();
  if (!command) return 1;
  return StringCommand(*this, *command).Run() ? 1 : 0;
}
