/*
 * Turns the text of an input script into events ordered by time, and plays single events into an
 * event sink. ParseInputScript cuts the text into lines and words; a LineParser for each line that
 * has words appends events to a shared list or returns a reason, where an empty string means
 * success. The caller's script is replaced only after the whole text has parsed and the list is
 * sorted. DeliverScriptedAction is the other half: it turns one parsed action into the matching
 * sink call.
 */
#include "platform/backend/headless/input_script.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/input/scan_codes.h"

namespace platform {
namespace {

// Leaves room in an int for the extra frame that a press adds for its release. The message in
// ParseWhen spells this limit out, so the two must change together.
constexpr int kMaxFrame = 1'000'000'000;
constexpr int kMaxDelayMillis = 1'000'000'000;

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // The form with both ends is false for words of different length, so "key" does not match
  // "keys". The casts are needed because tolower is undefined for negative char values.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

std::string Quoted(std::string_view word) { return "\"" + std::string(word) + "\""; }

// A whole word as a number in [low, high]; `base` 16 takes no prefix.
std::optional<int> ParseNumber(std::string_view word, int low, int high, int base = 10) {
  int value = 0;
  const char* end = word.data() + word.size();
  auto [stop, ec] = std::from_chars(word.data(), end, value, base);
  // The whole word must be used up, so "12x" fails, and so does "+5", as from_chars takes a minus
  // sign but no plus. A number too large for int comes back as an error code.
  if (ec != std::errc() || stop != end || word.empty() || value < low || value > high) return std::nullopt;
  return value;
}

std::vector<std::string_view> SplitWords(std::string_view line) {
  // The words are views into the line, not copies, so they keep their places in the script text.
  // ParseText and the pad name rely on that to recover the spacing between words.
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    const size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    // Spaces at the end of a line lead here with nothing read, and no empty word may be added.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The order must be that of PadButton, because the index found here is cast to the enum. The axis
// and mouse button names below follow the same rule.
constexpr std::array<std::string_view, static_cast<int>(PadButton::Count)> kPadButtonNames = {
    "South", "East",      "West",       "North",  "LeftShoulder", "RightShoulder", "Back",      "Start",
    "Guide", "LeftStick", "RightStick", "DpadUp", "DpadDown",     "DpadLeft",      "DpadRight", "Misc"};

constexpr std::array<std::string_view, static_cast<int>(PadAxis::Count)> kPadAxisNames = {
    "LeftX", "LeftY", "RightX", "RightY", "TriggerLeft", "TriggerRight"};

constexpr std::array<std::string_view, 3> kMouseButtonNames = {"left", "right", "middle"};

// Index of `word` in `names`, without regard to case.
template <size_t N>
std::optional<int> IndexOfName(const std::array<std::string_view, N>& names, std::string_view word) {
  for (size_t i = 0; i < N; ++i) {
    if (EqualsIgnoringCase(names[i], word)) return static_cast<int>(i);
  }
  return std::nullopt;
}

std::optional<int> KeyFromWord(std::string_view word) {
  // Names are tried first, then hexadecimal codes: "0x2C" has its prefix cut off, which from_chars
  // would not accept, and gives 44. Code 0 is refused, and a plain number counts only if it is a
  // known name.
  if (auto named = scan::ScanCodeFromName(word)) return named;
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X'))
    return ParseNumber(word.substr(2), 1, scan::kCount - 1, 16);
  return std::nullopt;
}

std::optional<PadType> PadTypeFromWord(std::string_view word) {
  // Starts after None, so a script cannot connect a pad of that type. The walk needs the types to
  // be numbered without gaps, with Other as the last.
  for (int i = static_cast<int>(PadType::None) + 1; i <= static_cast<int>(PadType::Other); ++i) {
    const auto type = static_cast<PadType>(i);
    if (EqualsIgnoringCase(PadTypeName(type), word)) return type;
  }
  return std::nullopt;
}

enum class Motion { Down, Up, Press };

// The caller gives the word for a full press, since keys and pad buttons say "press" and the mouse
// says "click".
std::optional<Motion> MotionFromWord(std::string_view word, std::string_view pressWord) {
  if (EqualsIgnoringCase(word, "down")) return Motion::Down;
  if (EqualsIgnoringCase(word, "up")) return Motion::Up;
  if (EqualsIgnoringCase(word, pressWord)) return Motion::Press;
  return std::nullopt;
}

// Parses one line that holds at least one word. Appends its events to
// `events` or returns the reason it is bad.
class LineParser {
 public:
  // Holds views into the script text and a reference to the caller's list, so a parser must not
  // outlive either. One is made per line, as the frame and delay start at 0 and are set once.
  LineParser(std::vector<std::string_view> words, int line, std::vector<ScriptedEvent>& events)
      : words_(std::move(words)), line_(line), events_(events) {}

  std::string Parse() {
    // Must come before the verbs, because Add stamps each event with the frame and delay read
    // here.
    if (std::string reason = ParseWhen(words_[0]); !reason.empty()) return reason;
    if (words_.size() < 2) return "an event must follow the frame";
    const std::string_view verb = words_[1];
    if (EqualsIgnoringCase(verb, "key")) return ParseKey();
    if (EqualsIgnoringCase(verb, "mouse")) return ParseMouse();
    if (EqualsIgnoringCase(verb, "wheel")) return ParseWheel();
    if (EqualsIgnoringCase(verb, "pad")) return ParsePad();
    if (EqualsIgnoringCase(verb, "focus")) return ParseFocus();
    if (EqualsIgnoringCase(verb, "touch")) return ParseTouch();
    if (EqualsIgnoringCase(verb, "tool")) return ParseTool();
    if (EqualsIgnoringCase(verb, "close")) return Done(2, "close", [&] { Add(ScriptedClose{}); });
    if (EqualsIgnoringCase(verb, "text")) return ParseText();
    return "unknown event " + Quoted(verb);
  }

 private:
  std::string ParseWhen(std::string_view word) {
    std::string_view frameWord = word, delayWord;
    // "120+250ms" becomes frame 120 and a delay of 250; without a plus the delay stays 0.
    if (const size_t plus = word.find('+'); plus != std::string_view::npos) {
      frameWord = word.substr(0, plus);
      delayWord = word.substr(plus + 1);
      // At least one character must stand before "ms". So "5+" and "5+ms" fail here, and an empty
      // delay word further down can only mean that no delay was written.
      if (delayWord.size() < 3 || !EqualsIgnoringCase(delayWord.substr(delayWord.size() - 2), "ms"))
        return "expected a frame number or FRAME+MILLISECONDSms, found " + Quoted(word);
      delayWord.remove_suffix(2);
    }
    const auto frame = ParseNumber(frameWord, 0, kMaxFrame);
    if (!frame) return "expected a frame number (0 to 1000000000), found " + Quoted(word);
    frame_ = *frame;
    if (!delayWord.empty()) {
      const auto delay = ParseNumber(delayWord, 0, kMaxDelayMillis);
      if (!delay) return "expected milliseconds after \"+\", found " + Quoted(word);
      delay_ = *delay;
    }
    return {};
  }

  // Checks the count of words, then adds the events.
  template <typename AddEvents>
  std::string Done(size_t wordCount, std::string_view usage, AddEvents addEvents) {
    // Too few words is the business of NeedWords, which must run before a parser reads its words.
    // The events are added only after this check, and before returning, so the callers' lambdas
    // may capture locals by reference.
    if (words_.size() > wordCount)
      return "unexpected " + Quoted(words_[wordCount]) + " after " + Quoted(usage);
    addEvents();
    return {};
  }

  std::string NeedWords(size_t count, std::string_view usage) {
    // Reading the verb is fine even when the count is short, as Parse has already made sure of two
    // words.
    if (words_.size() < count) return Quoted(words_[1]) + " needs: " + std::string(usage);
    return {};
  }

  void Add(ScriptedAction action, int frameOffset = 0) {
    ScriptedEvent event;
    event.frame = frame_ + frameOffset;
    // The delay belongs to the written frame only. "10+50ms key press KEY" gives a down at frame
    // 10 after 50 ms and an up at frame 11 with no delay.
    event.delayMillis = frameOffset == 0 ? delay_ : 0;
    event.line = line_;
    event.action = std::move(action);
    events_.push_back(std::move(event));
  }

  // Down, up, or a press: down now and up at the next frame.
  template <typename Action>
  void AddMotion(Motion motion, Action action) {
    action.down = motion != Motion::Up;
    // Adds a copy, so the same action can be turned into the release below.
    Add(action);
    if (motion == Motion::Press) {
      action.down = false;
      Add(action, 1);
    }
  }

  std::string ParseKey() {
    constexpr std::string_view usage = "key down|up|press KEY";
    if (auto reason = NeedWords(4, usage); !reason.empty()) return reason;
    const auto motion = MotionFromWord(words_[2], "press");
    if (!motion) return "expected down, up or press after \"key\", found " + Quoted(words_[2]);
    const auto key = KeyFromWord(words_[3]);
    if (!key)
      return "unknown key " + Quoted(words_[3]) + " (a scan code such as 0x2C, or a name, in any case: " +
             scan::ScanCodeNameList() + ")";
    // AddMotion sets the down state itself, so the false given here has no effect.
    return Done(4, usage, [&] { AddMotion(*motion, ScriptedKey{*key, false}); });
  }

  std::string ParseMouse() {
    // Three words are enough to tell the two forms apart; each form then checks its own count.
    if (auto reason = NeedWords(3, "mouse move X Y, or mouse down|up|click BUTTON"); !reason.empty())
      return reason;
    // Has to be tested before MotionFromWord, which does not know "move" and would report it as an
    // error.
    if (EqualsIgnoringCase(words_[2], "move")) {
      constexpr std::string_view usage = "mouse move X Y";
      if (auto reason = NeedWords(5, usage); !reason.empty()) return reason;
      // Positions are game pixels and may lie outside the picture, negative ones included.
      const auto x = ParseNumber(words_[3], -100000, 100000), y = ParseNumber(words_[4], -100000, 100000);
      if (!x || !y)
        return "expected two whole numbers after \"mouse move\", found " + Quoted(words_[3]) + " " +
               Quoted(words_[4]);
      return Done(5, usage, [&] { Add(ScriptedMouseMove{*x, *y}); });
    }
    const auto motion = MotionFromWord(words_[2], "click");
    if (!motion) return "expected move, down, up or click after \"mouse\", found " + Quoted(words_[2]);
    constexpr std::string_view usage = "mouse down|up|click left|right|middle";
    if (auto reason = NeedWords(4, usage); !reason.empty()) return reason;
    const auto button = IndexOfName(kMouseButtonNames, words_[3]);
    if (!button) return "unknown mouse button " + Quoted(words_[3]) + " (left, right or middle)";
    return Done(4, usage,
                [&] { AddMotion(*motion, ScriptedMouseButton{static_cast<MouseButton>(*button)}); });
  }

  // The text is the rest of the line, from its first word to its last.
  std::string ParseText() {
    if (words_.size() < 3) return "expected the text to type after \"text\"";
    // The words lie in one buffer, so the span from the first to the last keeps inner spaces as
    // typed, while those at either end are gone. There is no upper word count to check, hence no
    // call to Done.
    const char* begin = words_[2].data();
    const char* end = words_.back().data() + words_.back().size();
    Add(ScriptedText{std::string(begin, static_cast<size_t>(end - begin))});
    return {};
  }

  std::string ParseTouch() {
    constexpr std::string_view usage = "touch down|move|up ID X Y";
    if (auto reason = NeedWords(6, usage); !reason.empty()) return reason;
    std::optional<TouchPhase> phase;
    if (EqualsIgnoringCase(words_[2], "down")) phase = TouchPhase::Down;
    if (EqualsIgnoringCase(words_[2], "move")) phase = TouchPhase::Move;
    if (EqualsIgnoringCase(words_[2], "up")) phase = TouchPhase::Up;
    if (!phase) return "expected down, move or up after \"touch\", found " + Quoted(words_[2]);
    // The finger number is any label in this range, negative too; a down, its moves and its up are
    // not checked against each other.
    const auto id = ParseNumber(words_[3], -1000000, 1000000);
    const auto x = ParseNumber(words_[4], -100000, 100000), y = ParseNumber(words_[5], -100000, 100000);
    if (!id || !x || !y)
      return "expected three whole numbers (finger, x, y) after \"touch " + std::string(words_[2]) + "\"";
    return Done(6, usage, [&] { Add(ScriptedTouch{*phase, *id, *x, *y}); });
  }

  std::string ParseWheel() {
    constexpr std::string_view usage = "wheel STEPS";
    if (auto reason = NeedWords(3, usage); !reason.empty()) return reason;
    // The sign gives the direction, and 0 is accepted as well.
    const auto steps = ParseNumber(words_[2], -10000, 10000);
    if (!steps) return "expected a number of steps after \"wheel\", found " + Quoted(words_[2]);
    return Done(3, usage, [&] { Add(ScriptedWheel{*steps}); });
  }

  std::string ParsePad() {
    if (auto reason = NeedWords(3, "pad connect|disconnect|down|up|press|axis ..."); !reason.empty())
      return reason;
    const std::string_view what = words_[2];
    if (EqualsIgnoringCase(what, "disconnect"))
      return Done(3, "pad disconnect", [&] { Add(ScriptedPadDisconnect{}); });
    if (EqualsIgnoringCase(what, "connect")) {
      constexpr std::string_view usage = "pad connect TYPE [NAME]";
      if (auto reason = NeedWords(4, usage); !reason.empty()) return reason;
      const auto type = PadTypeFromWord(words_[3]);
      if (!type) return "unknown pad type " + Quoted(words_[3]) + " (XBOX_360, PS_DUAL_SHOCK_4, OTHER ...)";
      // The name is optional and stays as the type's default when the line ends after the pad
      // type.
      ScriptedPadConnect connect{*type};
      // The name is the rest of the line, inner spaces kept.
      if (words_.size() > 4) {
        const char* begin = words_[4].data();
        const char* end = words_.back().data() + words_.back().size();
        connect.name.assign(begin, static_cast<size_t>(end - begin));
      }
      // Added without Done, because any number of further words belongs to the name.
      Add(connect);
      return {};
    }
    if (EqualsIgnoringCase(what, "axis")) {
      constexpr std::string_view usage = "pad axis AXIS VALUE";
      if (auto reason = NeedWords(5, usage); !reason.empty()) return reason;
      const auto axis = IndexOfName(kPadAxisNames, words_[3]);
      if (!axis)
        return "unknown pad axis " + Quoted(words_[3]) +
               " (LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight)";
      // The full range of a signed 16-bit value, accepted for the triggers as well as the sticks.
      const auto value = ParseNumber(words_[4], -32768, 32767);
      if (!value)
        return "pad axis value must be a whole number from -32768 to 32767, found " + Quoted(words_[4]);
      return Done(5, usage, [&] { Add(ScriptedPadAxis{static_cast<PadAxis>(*axis), *value}); });
    }
    // The words with forms of their own were handled above, so what is left must be a button
    // motion.
    const auto motion = MotionFromWord(what, "press");
    if (!motion)
      return "expected connect, disconnect, down, up, press or axis after \"pad\", found " + Quoted(what);
    constexpr std::string_view usage = "pad down|up|press BUTTON";
    if (auto reason = NeedWords(4, usage); !reason.empty()) return reason;
    const auto button = IndexOfName(kPadButtonNames, words_[3]);
    if (!button)
      return "unknown pad button " + Quoted(words_[3]) + " (South, East, West, North, Start, DpadUp ...)";
    return Done(4, usage, [&] { AddMotion(*motion, ScriptedPadButton{static_cast<PadButton>(*button)}); });
  }

  std::string ParseTool() {
    if (auto reason = NeedWords(3, "tool click|drag|release X Y, tool key [ctrl+]LETTER, tool wheel STEPS or tool close");
        !reason.empty())
      return reason;
    const std::string_view what = words_[2];
    // One event serves all the forms below; each sets its kind and the fields it needs, and the
    // others keep their defaults.
    ToolWindowEvent event;
    if (EqualsIgnoringCase(what, "close")) {
      event.kind = ToolWindowEvent::Kind::CloseRequested;
      return Done(3, "tool close", [&] { Add(ScriptedToolEvent{event}); });
    }
    if (EqualsIgnoringCase(what, "wheel")) {
      constexpr std::string_view usage = "tool wheel STEPS";
      if (auto reason = NeedWords(4, usage); !reason.empty()) return reason;
      const auto steps = ParseNumber(words_[3], -10000, 10000);
      if (!steps) return "expected a number of steps after \"tool wheel\", found " + Quoted(words_[3]);
      event.kind = ToolWindowEvent::Kind::Wheel;
      event.steps = *steps;
      return Done(4, usage, [&] { Add(ScriptedToolEvent{event}); });
    }
    if (EqualsIgnoringCase(what, "key")) {
      constexpr std::string_view usage = "tool key [ctrl+]LETTER";
      if (auto reason = NeedWords(4, usage); !reason.empty()) return reason;
      std::string_view key = words_[3];
      constexpr std::string_view ctrl = "ctrl+";
      // "Ctrl+S" sets the flag and leaves "S". A bare "ctrl+" is not longer than the prefix, so it
      // stays whole and is refused below for not being one letter.
      if (key.size() > ctrl.size() && EqualsIgnoringCase(key.substr(0, ctrl.size()), ctrl)) {
        event.ctrl = true;
        key.remove_prefix(ctrl.size());
      }
      // A word of another length gives 0, which lies below 'a', so the one range test refuses it
      // along with digits and signs. Letters are stored in lower case.
      const char letter = key.size() == 1 ? static_cast<char>(std::tolower(static_cast<unsigned char>(key[0]))) : 0;
      if (letter < 'a' || letter > 'z') return "expected a letter after \"tool key\", found " + Quoted(words_[3]);
      event.kind = ToolWindowEvent::Kind::Key;
      event.key = letter;
      return Done(4, usage, [&] { Add(ScriptedToolEvent{event}); });
    }
    static constexpr std::pair<std::string_view, ToolWindowEvent::Kind> kPointed[] = {
        {"click", ToolWindowEvent::Kind::Click},
        {"drag", ToolWindowEvent::Kind::Drag},
        {"release", ToolWindowEvent::Kind::Release}};
    // The three pointed events differ only in name and kind, so they share one form: "tool drag 40
    // 25" gives Drag at x 40, y 25.
    for (const auto& [name, kind] : kPointed) {
      if (!EqualsIgnoringCase(what, name)) continue;
      const std::string usage = "tool " + std::string(name) + " X Y";
      if (auto reason = NeedWords(5, usage); !reason.empty()) return reason;
      const auto x = ParseNumber(words_[3], -100000, 100000), y = ParseNumber(words_[4], -100000, 100000);
      if (!x || !y)
        return "expected two whole numbers after \"tool " + std::string(name) + "\", found " + Quoted(words_[3]) +
               " " + Quoted(words_[4]);
      event.kind = kind;
      event.x = *x;
      event.y = *y;
      return Done(5, usage, [&] { Add(ScriptedToolEvent{event}); });
    }
    return "expected click, drag, release, key, wheel or close after \"tool\", found " + Quoted(what);
  }

  std::string ParseFocus() {
    constexpr std::string_view usage = "focus lost|gained";
    if (auto reason = NeedWords(3, usage); !reason.empty()) return reason;
    // Left unset here because both accepted words assign it and the remaining branch returns.
    bool gained;
    if (EqualsIgnoringCase(words_[2], "gained")) {
      gained = true;
    } else if (EqualsIgnoringCase(words_[2], "lost")) {
      gained = false;
    } else {
      return "expected lost or gained after \"focus\", found " + Quoted(words_[2]);
    }
    return Done(3, usage, [&] { Add(ScriptedFocus{gained}); });
  }

  std::vector<std::string_view> words_;
  int line_;
  std::vector<ScriptedEvent>& events_;
  int frame_ = 0;
  int delay_ = 0;
};

// Joins several lambdas into one object for std::visit. The using line puts their call operators
// in one overload set; without it a call would be ambiguous. An action type with no handler fails
// to compile.
template <class... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
// Lets the compiler work out the handler types from the braces, as lambda types cannot be written
// by name.
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

}  // namespace

bool ParseInputScript(std::string_view text, InputScript& script, std::string& error) {
  // Collected in a local list, so a bad line leaves the caller's script as it was, even when
  // earlier lines had added events.
  std::vector<ScriptedEvent> events;
  int lineNumber = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack a newline. Adding 1 to npos would wrap to 0, remove nothing and keep
    // the loop going for ever.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Raised before blank and comment lines are skipped, so messages give the line's place in the
    // text.
    ++lineNumber;
    // A comment starts at a "#" anywhere, so the text typed by a "text" line or a pad's name
    // cannot hold one.
    if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    std::vector<std::string_view> words = SplitWords(line);
    // A Windows line ending needs no care: its carriage return counts as space in SplitWords.
    if (words.empty()) continue;
    std::string reason = LineParser(std::move(words), lineNumber, events).Parse();
    if (!reason.empty()) {
      error = "line " + std::to_string(lineNumber) + ": " + reason;
      return false;
    }
  }
  // Lines may stand in any order, but readers of the script stop at the first event not due, so it
  // has to be sorted. Stable keeps the written order for equal times. A press at frame 10 followed
  // by a line for frame 10 gives down, that line's event, then the up at 11.
  std::stable_sort(events.begin(), events.end(), [](const ScriptedEvent& a, const ScriptedEvent& b) {
    return a.frame != b.frame ? a.frame < b.frame : a.delayMillis < b.delayMillis;
  });
  script.events = std::move(events);
  return true;
}

bool LoadInputScript(const std::filesystem::path& file, InputScript& script, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read the input script " + file.string();
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (!ParseInputScript(text.str(), script, error)) {
    error = file.string() + ", " + error;
    return false;
  }
  return true;
}

// Mouse positions are the one thing that needs the viewport. Tool window events do nothing here,
// as they have no call on the sink; the window's pump takes them out first.
void DeliverScriptedAction(const ScriptedAction& action, EventSink& sink, const Viewport& viewport) {
  std::visit(
      Overloaded{
          [&](const ScriptedKey& e) { sink.OnKey(e.scanCode, e.down); },
          [&](const ScriptedMouseMove& e) {
            // The centre of the game pixel, in window pixels.
            auto toClient = [](int game, int offset, int size, int gameSize) {
              // With a 320 wide game shown 960 wide at offset 100, pixel 10 gives 100 +
              // floor(31.5) = 131. Floor also keeps positions left of the picture in step: pixel
              // -1 gives 98, where a plain cast would give 99. The max avoids dividing by zero.
              return offset + static_cast<int>(std::floor((game + 0.5) * size / std::max(gameSize, 1)));
            };
            const int clientX = toClient(e.x, viewport.target.x, viewport.target.w, viewport.gameWidth);
            const int clientY = toClient(e.y, viewport.target.y, viewport.target.h, viewport.gameHeight);
            // The sink gets both positions: the game pixel exactly as scripted and the window
            // pixel worked out from it.
            sink.OnMouseMove(e.x, e.y, clientX, clientY);
          },
          [&](const ScriptedMouseButton& e) { sink.OnMouseButton(e.button, e.down); },
          [&](const ScriptedWheel& e) { sink.OnMouseWheel(e.steps); },
          [&](const ScriptedPadConnect& e) { sink.OnPadConnected(e.type, e.name); },
          [&](const ScriptedPadDisconnect&) { sink.OnPadDisconnected(); },
          [&](const ScriptedPadButton& e) { sink.OnPadButton(e.button, e.down); },
          [&](const ScriptedPadAxis& e) { sink.OnPadAxis(e.axis, e.value); },
          [&](const ScriptedFocus& e) {
            sink.OnWindowNotice(e.gained ? WindowNotice::FocusGained : WindowNotice::FocusLost);
          },
          [&](const ScriptedClose&) { sink.OnWindowNotice(WindowNotice::CloseRequested); },
          [&](const ScriptedTouch& e) { sink.OnTouch(e.phase, e.id, e.x, e.y); },
          [&](const ScriptedToolEvent&) {},
          [&](const ScriptedText& e) { sink.OnTextInput(e.text); },
      },
      action);
}

}  // namespace platform
