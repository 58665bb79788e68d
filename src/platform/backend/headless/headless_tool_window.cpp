/*
 * Queues delivered events and keeps the last presented frame, doing both only while the window is
 * open.
 */
#include "platform/backend/headless/headless_tool_window.h"

namespace platform {

bool HeadlessToolWindow::Open(const ToolWindowConfig& config) {
  if (config.width <= 0 || config.height <= 0) return false;
  config_ = config;
  // Opening an already open window replaces the config and drops waiting events, but is not
  // counted again.
  if (!open_) ++openCount_;
  open_ = true;
  events_.clear();
  return true;
}

void HeadlessToolWindow::Present(const FrameView& frame) {
  if (!open_ || frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0) return;
  last_.Assign(frame);
}

std::vector<ToolWindowEvent> HeadlessToolWindow::TakeEvents() {
  std::vector<ToolWindowEvent> events;
  events.swap(events_);
  return events;
}

void HeadlessToolWindow::Deliver(const ToolWindowEvent& event) {
  if (open_) events_.push_back(event);
}

}  // namespace platform
