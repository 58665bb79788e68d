#pragma once
// The headless backend's tool window: nothing is shown. It keeps the last
// frame presented and where it was asked to open; its clicks, wheel steps
// and close requests come from the input script ("tool click X Y",
// "tool drag X Y", "tool release X Y", "tool key [ctrl+]LETTER",
// "tool wheel N", "tool close").
#include <functional>
#include <vector>

#include "platform/window/tool_window.h"

namespace platform {

class HeadlessToolWindow final : public ToolWindow {
 public:
  bool Open(const ToolWindowConfig& config) override;
  void Close() override { open_ = false; }
  bool IsOpen() const override { return open_; }
  void Present(const FrameView& frame) override;
  std::vector<ToolWindowEvent> TakeEvents() override;
  void Focus() override {
    if (open_ && focusListener_) focusListener_();
  }
  // Told when the window takes the focus.
  void SetFocusListener(std::function<void()> listener) { focusListener_ = std::move(listener); }

  // An event of the script; dropped while the window is closed.
  void Deliver(const ToolWindowEvent& event);

  const ToolWindowConfig& Config() const { return config_; }
  const FrameBuffer& LastFrame() const { return last_; }  // empty before the first frame
  int OpenCount() const { return openCount_; }

 private:
  ToolWindowConfig config_;
  bool open_ = false;
  int openCount_ = 0;
  FrameBuffer last_;
  std::vector<ToolWindowEvent> events_;
  std::function<void()> focusListener_;
};

}  // namespace platform
