#pragma once
// The headless backend's window: nothing is shown. Presented images are
// counted and kept in memory (the last one always, others when asked for by
// number). The game's frames (the kit's count, told through FrameEnded) drive
// the harness: a screenshot of frame N is the image shown when frame N ended,
// and scripted input is delivered as that count moves on. It reports one
// fixed 1920 x 1080 monitor.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/backend/headless/headless_tool_window.h"
#include "platform/backend/headless/input_script.h"
#include "platform/time/clock.h"
#include "platform/window/window.h"

namespace platform {

class HeadlessWindow final : public Window {
 public:
  static constexpr MonitorInfo kMonitor{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}};
  // zlib level of the screenshots: fast, as tests take many.
  static constexpr int kScreenshotCompression = 1;

  explicit HeadlessWindow(Clock& clock);

  bool Open(const WindowConfig& config) override;
  void Close() override { open_ = false; }
  bool IsOpen() const override { return open_; }

  void SetCaption(const std::string& utf8) override { config_.caption = utf8; }
  void SetIcon(const FrameView& image) override { icon_ = FrameBuffer::CopyOf(image); }
  void SetMode(WindowMode mode) override { config_.mode = mode; }
  WindowMode Mode() const override { return config_.mode; }
  void SetSizeRate(double rate) override;
  double SizeRate() const override { return config_.sizeRate; }
  void SetClientSize(int width, int height) override;
  void SetScaleFilter(ScaleFilter filter) override { config_.filter = filter; }
  void Maximize() override;
  void Restore() override;
  bool IsMaximized() const override { return maximized_; }
  void SetCursorVisible(bool visible) override { cursorVisible_ = visible; }
  void ClientSize(int& width, int& height) const override;
  Point Position() const override { return position_; }
  void SetPosition(int x, int y) override { position_ = {x, y}; }
  void Focus() override { NoteFocus("game"); }

  std::vector<MonitorInfo> Monitors() override { return {kMonitor}; }
  int MonitorUnderMouse() override { return 0; }

  void Present(const FrameView& frame) override;
  void FrameEnded(int64_t frame) override;
  void PumpEvents(EventSink& sink) override;
  // A scripted close is due.
  bool CloseWaiting() override;

  // What the game did to the window, for tests and the harness.
  const WindowConfig& Config() const { return config_; }  // as opened, with later changes
  bool CursorVisible() const { return cursorVisible_; }
  const FrameBuffer& Icon() const { return icon_; }
  int64_t PresentedFrames() const { return presented_; }
  int64_t EndedFrames() const { return ended_; }  // the game's frames that have ended
  const FrameBuffer& LastFrame() const { return last_; }  // empty before the first frame

  // Keeps a copy of presented image `frame` (1 = the first presented) when
  // it comes.
  void KeepFrame(int64_t frame) { kept_.try_emplace(frame); }
  // The kept copy, or nullptr when it was not asked for or not yet presented.
  const FrameBuffer* KeptFrame(int64_t frame) const;

  // Writes the image shown at the end of the game's frame `frame` as a PNG
  // file when that frame ends.
  void RequestScreenshot(int64_t frame, std::filesystem::path file);
  // Screenshots asked for whose frame has not ended (yet).
  std::vector<std::pair<int64_t, std::filesystem::path>> PendingScreenshots() const;
  // Writes the tool window's last frame as a PNG file when the game's frame
  // `frame` ends; nothing when the tool window shows no frame then.
  void RequestToolScreenshot(int64_t frame, std::filesystem::path file);
  // The tool window that the script's "tool" lines go to.
  void AttachToolWindow(HeadlessToolWindow* toolWindow) { toolWindow_ = toolWindow; }

  // The windows given the keyboard focus, oldest first: "game" for this
  // one, "tool" for the tool window.
  void NoteFocus(std::string who) { focuses_.push_back(std::move(who)); }
  const std::vector<std::string>& Focuses() const { return focuses_; }

  // Screenshots that could not be written, one message each.
  const std::vector<std::string>& ScreenshotErrors() const { return screenshotErrors_; }

  // Replaces the input script; its events count the game's frames from 0,
  // whatever ended before.
  void SetInputScript(InputScript script);
  bool InputScriptFinished() const { return nextEvent_ >= script_.events.size(); }

 private:
  void TakeScreenshots();
  bool EventDue(const ScriptedEvent& event);

  Clock& clock_;
  WindowConfig config_;
  bool open_ = false;
  bool maximized_ = false;
  // A client size set in pixels; 0 while the size rate gives it.
  int fixedWidth_ = 0, fixedHeight_ = 0;
  bool cursorVisible_ = true;
  FrameBuffer icon_;
  std::vector<WindowNotice> notices_;  // reported at the next pump

  int64_t presented_ = 0;
  int64_t ended_ = 0;
  int64_t lastEndMicros_ = 0;
  FrameBuffer last_;
  std::map<int64_t, FrameBuffer> kept_;  // empty until its frame comes
  std::multimap<int64_t, std::filesystem::path> screenshots_;
  std::multimap<int64_t, std::filesystem::path> toolScreenshots_;
  HeadlessToolWindow* toolWindow_ = nullptr;
  Point position_;
  std::vector<std::string> screenshotErrors_;
  std::vector<std::string> focuses_;

  InputScript script_;
  size_t nextEvent_ = 0;
  int64_t scriptStartFrame_ = 0;
};

}  // namespace platform
