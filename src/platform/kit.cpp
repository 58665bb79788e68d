#include "platform/kit.h"

#include <atomic>
#include <cassert>

#include "platform/input/scan_codes.h"
#include "platform/sound/sound_output.h"
#include "platform/system/step_stops.h"
#include "platform/system/termination_signals.h"

namespace platform {
namespace {

std::unique_ptr<Kit>& InstalledKit() {
  static std::unique_ptr<Kit> kit;
  return kit;
}

// The kit whose window's close long work hears, read from any thread.
std::atomic<Kit*>& HearingKit() {
  static std::atomic<Kit*> kit = nullptr;
  return kit;
}

bool InstalledKitHeardClose() {
  Kit* kit = HearingKit().load();
  return kit != nullptr && kit->CloseHeardDuringWork();
}

constexpr int64_t kInactiveWaitMicros = 16000;
constexpr int64_t kModalPassMicros = 16000;
// How often long work looks at the window's events for its close.
constexpr auto kCloseLookPeriod = std::chrono::milliseconds(20);

}  // namespace

Kit::Kit(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {}

Kit::~Kit() {
  // The audio thread stops before the mixer it renders goes away.
  audio().Close();
}

bool Kit::StartSound() { return PlayMixerThrough(audio(), mixer_); }

void Kit::SetGameFolder(const std::filesystem::path& folder) {
  files_.reset();
  files_ = std::make_unique<GameFiles>(folder, handles_);
}

bool Kit::ProcessMessages() {
  for (;;) {
    window().PumpEvents(*this);
    // A signal that asks the program to end closes the window: every loop
    // ends as it does for a window the player closed.
    // So does a close that long work heard before this pump.
    if (!closing_ && (TerminationRequested() || closeHeard_)) OnWindowNotice(WindowNotice::CloseRequested);
    if (closing_) return false;
    if (active_ || runWhileInactive_) return true;
    clock().SleepMicros(kInactiveWaitMicros);
  }
}

bool Kit::CloseHeardDuringWork() {
  if (std::this_thread::get_id() != thread_) return false;
  if (closeHeard_ || closing_) return closeHeard_;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastCloseLook_ < kCloseLookPeriod) return false;
  lastCloseLook_ = now;
  closeHeard_ = window().IsOpen() && window().CloseWaiting();
  return closeHeard_;
}

bool Kit::CloseAskedNow() {
  if (closing_ || closeHeard_) return true;
  closeHeard_ = window().IsOpen() && window().CloseWaiting();
  return closeHeard_;
}

void Kit::CountFrame() {
  EndFrame();
  ++framesCounted_;
}

void Kit::EndFrame() {
  if (framesEnded_ >= framesCounted_) return;
  framesEnded_ = framesCounted_;
  window().FrameEnded(framesEnded_);
  if (frameEndListener_) frameEndListener_(framesEnded_);
}

bool Kit::ModalWaitPass() {
  clock().SleepMicros(kModalPassMicros);
  CountFrame();
  if (FrameLimitReached()) {
    modalCutShort_ = true;
    waitCutShortBox_ = waitingBox_;
    return false;
  }
  ProcessMessages();
  ProcessMessages();
  return !closing_;
}

void Kit::OpenWaitingBox(const std::string& text, const std::string& caption) {
  waitingBox_ = "[" + caption + "] " + text;
  dialogs().NoteModalText(text, caption);
}

void Kit::CloseWaitingBox() { waitingBox_.clear(); }

void Kit::OnWindowNotice(WindowNotice notice) {
  switch (notice) {
    case WindowNotice::CloseRequested:
      closing_ = true;
      break;
    case WindowNotice::FocusGained:
      active_ = true;
      input_.SetWindowActive(true);
      break;
    case WindowNotice::FocusLost:
      active_ = false;
      input_.SetWindowActive(false);
      heldOverKey_ = 0;
      break;
    default:
      break;
  }
  if (noticeListener_) noticeListener_(notice);
}

std::shared_ptr<TextEntry> Kit::OpenTextEntry(int maxBytes, bool cancellable, std::string_view initialText,
                                           const Rect& area) {
  auto entry = std::make_shared<TextEntry>(maxBytes, cancellable, initialText);
  textEntry_ = entry;
  textInputOn_ = true;
  heldOverKey_ = input_.LastPressedKeyHeld();
  window().StartTextInput(area);
  return entry;
}

void Kit::PlaceTextEntry(const Rect& area) {
  if (ActiveTextEntry()) window().StartTextInput(area);
}

std::shared_ptr<TextEntry> Kit::ActiveTextEntry() {
  std::shared_ptr<TextEntry> entry = textEntry_.lock();
  if (!entry && textInputOn_) {
    textInputOn_ = false;
    window().StopTextInput();
  }
  return entry;
}

void Kit::OnKey(int scanCode, bool down) {
  input_.OnKey(scanCode, down);
  // The text that follows is the new key's, or no longer that key's repeat.
  if (down || scanCode == heldOverKey_) heldOverKey_ = 0;
  if (!down) return;
  std::shared_ptr<TextEntry> entry = ActiveTextEntry();
  if (!entry) return;
  switch (scanCode) {
    case scan::kReturn:
    case scan::kNumpadEnter: entry->Confirm(); break;
    case scan::kEscape: entry->Cancel(); break;
    case scan::kBackspace: entry->Backspace(); break;
    default: break;
  }
}

void Kit::OnTextInput(std::string_view utf8) {
  if (heldOverKey_ != 0) return;
  if (std::shared_ptr<TextEntry> entry = ActiveTextEntry()) entry->Insert(utf8);
}

void Kit::OnTextEditing(std::string_view utf8, int cursor) {
  if (std::shared_ptr<TextEntry> entry = ActiveTextEntry()) entry->SetComposition(utf8, cursor);
}

Kit& TheKit() {
  assert(InstalledKit() && "no kit installed");
  return *InstalledKit();
}

bool HasKit() { return InstalledKit() != nullptr; }

void InstallKit(std::unique_ptr<Kit> kit) {
  HearingKit() = nullptr;
  InstalledKit() = std::move(kit);
  // Long work on the kit's thread hears the window's close as it hears a
  // signal.
  HearingKit() = InstalledKit().get();
  HearWindowClose(&InstalledKitHeardClose);
}

std::unique_ptr<Kit> RemoveKit() {
  HearingKit() = nullptr;
  return std::move(InstalledKit());
}

}  // namespace platform
