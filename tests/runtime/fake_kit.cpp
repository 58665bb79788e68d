/*
 * Puts a scripted platform kit in place of a real one for the length of a scope, so tests can run
 * code that opens windows, shows boxes or uses the clipboard without a desktop. The scope object
 * builds the backend, hands it to the kit that it installs globally, and keeps a plain pointer to
 * it. Through that pointer a test arms events beforehand and reads afterwards what the code under
 * test did.
 */
#include "fake_kit.h"

namespace runtime_testing {

namespace {

class FakeWindow final : public platform::Window {
 public:
  bool closeAtNextPump = false;

  bool Open(const platform::WindowConfig&) override { return open_ = true; }
  void Close() override { open_ = false; }
  bool IsOpen() const override { return open_; }
  void SetCaption(const std::string&) override {}
  void SetIcon(const platform::FrameView&) override {}
  void SetMode(platform::WindowMode mode) override { mode_ = mode; }
  platform::WindowMode Mode() const override { return mode_; }
  void SetSizeRate(double) override {}
  double SizeRate() const override { return 1.0; }
  void SetClientSize(int, int) override {}
  void SetScaleFilter(platform::ScaleFilter) override {}
  void Maximize() override {}
  void Restore() override {}
  bool IsMaximized() const override { return false; }
  void SetCursorVisible(bool) override {}
  // The size stays 640 by 480 whatever SetClientSize was given.
  void ClientSize(int& width, int& height) const override { width = 640, height = 480; }
  std::vector<platform::MonitorInfo> Monitors() override { return {}; }
  int MonitorUnderMouse() override { return -1; }
  void Present(const platform::FrameView&) override {}
  void PumpEvents(platform::EventSink& sink) override {
    if (!closeAtNextPump) return;
    // Cleared before the sink is told, so one arming gives one notice, even if the sink pumps
    // again from inside the call.
    closeAtNextPump = false;
    // Only the request is passed on: open_ stays true until Close is called.
    sink.OnWindowNotice(platform::WindowNotice::CloseRequested);
  }

 private:
  bool open_ = false;
  platform::WindowMode mode_ = platform::WindowMode::Windowed;
};

class RecordingDialogs final : public platform::Dialogs {
 public:
  std::vector<ShownMessageBox> shown;
  std::string clipboard;
  bool refuseClipboard = false;

  platform::MessageBoxAnswer ShowMessageBox(const std::string& text, const std::string& caption,
                                            platform::MessageBoxButtons) override {
    // Boxes are kept in the order shown and answered Ok at once, whichever buttons were asked for,
    // so no test waits on a user.
    shown.push_back({text, caption});
    return platform::MessageBoxAnswer::Ok;
  }
  std::string ClipboardText() override { return clipboard; }
  bool SetClipboardText(const std::string& utf8) override {
    // A refused write leaves the earlier clipboard text in place.
    if (refuseClipboard) return false;
    clipboard = utf8;
    return true;
  }
};

class SilentAudio final : public platform::AudioOutput {
 public:
  bool Open(const platform::AudioSpec&, platform::AudioCallback) override { return false; }
  void Close() override {}
  bool IsOpen() const override { return false; }
  bool IsSilentFallback() const override { return true; }
  int SampleRate() const override { return 0; }
};

}  // namespace

class FakeBackend final : public platform::Backend {
 public:
  FakeWindow window_;
  RecordingDialogs dialogs_;
  SilentAudio audio_;
  platform::VirtualClock clock_{1'000'000};

  std::string_view Name() const override { return "fake"; }
  platform::Window& window() override { return window_; }
  platform::Dialogs& dialogs() override { return dialogs_; }
  platform::AudioOutput& audio() override { return audio_; }
  platform::Clock& clock() override { return clock_; }
};

ScopedFakeKit::ScopedFakeKit() {
  auto backend = std::make_unique<FakeBackend>();
  // Taken before the move below, which leaves the local pointer null.
  backend_ = backend.get();
  platform::InstallKit(std::make_unique<platform::Kit>(std::move(backend)));
}

ScopedFakeKit::~ScopedFakeKit() { platform::RemoveKit(); }

// A live view: later boxes appear in it, but adding one may move the elements, so don't hold a
// reference to a single box across another report.
const std::vector<ShownMessageBox>& ScopedFakeKit::messageBoxes() const { return backend_->dialogs_.shown; }
std::string& ScopedFakeKit::clipboard() { return backend_->dialogs_.clipboard; }
platform::VirtualClock& ScopedFakeKit::clock() { return backend_->clock_; }
void ScopedFakeKit::CloseWindowAtNextPump() { backend_->window_.closeAtNextPump = true; }
void ScopedFakeKit::RefuseClipboard() { backend_->dialogs_.refuseClipboard = true; }

}  // namespace runtime_testing
