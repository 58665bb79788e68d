/*
 * Simulates a window whose time is the game's frame count. FrameEnded moves that count on, stamps
 * the clock and writes the screenshots due for it; PumpEvents then hands over queued notices and
 * the script events that have come due by that count and stamp. Present stores images under a
 * separate count of its own, so an image must be presented before its game frame ends to appear in
 * that frame's screenshot.
 */
#include "platform/backend/headless/headless_window.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <variant>

#include "platform/image/png_writer.h"

namespace platform {

HeadlessWindow::HeadlessWindow(Clock& clock) : clock_(clock), lastEndMicros_(clock.NowMicros()) {}

bool HeadlessWindow::Open(const WindowConfig& config) {
  // The rate test is a negated comparison so that NaN is refused too. A refused config changes
  // nothing.
  if (config.gameWidth <= 0 || config.gameHeight <= 0 || !(config.sizeRate > 0.0)) return false;
  config_ = config;
  open_ = true;
  return true;
}

void HeadlessWindow::SetSizeRate(double rate) {
  if (!(rate > 0.0)) return;
  config_.sizeRate = rate;
  // Clears the pixel size, which ClientSize would otherwise prefer to the new rate.
  fixedWidth_ = fixedHeight_ = 0;
}

void HeadlessWindow::SetClientSize(int width, int height) {
  if (width < 1 || height < 1) return;
  fixedWidth_ = width;
  fixedHeight_ = height;
}

void HeadlessWindow::Maximize() {
  if (maximized_) return;
  maximized_ = true;
  notices_.push_back(WindowNotice::Maximized);
}

void HeadlessWindow::Restore() {
  if (!maximized_) return;
  maximized_ = false;
  notices_.push_back(WindowNotice::Restored);
}

void HeadlessWindow::ClientSize(int& width, int& height) const {
  // The first match wins: full monitor, usable area, pixel size, then rate. A 640 x 480 game at
  // rate 1.5 gives 960 x 720.
  if (config_.mode != WindowMode::Windowed) {
    width = kMonitor.bounds.w;
    height = kMonitor.bounds.h;
  } else if (maximized_) {
    width = kMonitor.usable.w;
    height = kMonitor.usable.h;
  } else if (fixedWidth_ > 0) {
    width = fixedWidth_;
    height = fixedHeight_;
  } else {
    width = std::max(1, static_cast<int>(std::lround(config_.gameWidth * config_.sizeRate)));
    height = std::max(1, static_cast<int>(std::lround(config_.gameHeight * config_.sizeRate)));
  }
}

void HeadlessWindow::Present(const FrameView& frame) {
  if (!open_ || frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0) return;
  ++presented_;
  last_.Assign(frame);
  // The count was raised above, so the first image is number 1. Only a slot made earlier by
  // KeepFrame is filled; asking after the image has passed leaves it empty.
  if (auto kept = kept_.find(presented_); kept != kept_.end()) kept->second.Assign(frame);
}

void HeadlessWindow::FrameEnded(int64_t frame) {
  // A count that does not advance is ignored, so delays keep their starting point.
  if (frame <= ended_) return;
  ended_ = frame;
  lastEndMicros_ = clock_.NowMicros();
  TakeScreenshots();
}

void HeadlessWindow::TakeScreenshots() {
  auto save = [this](const FrameBuffer& image, const std::filesystem::path& file, const char* what) {
    std::string error;
    if (!SavePng(image.View(), file, kScreenshotCompression, error)) {
      std::cerr << "vizu: " << what << " of frame " << ended_ << ": " << error << '\n';
      screenshotErrors_.push_back(std::move(error));
    }
  };
  // Frames that end unseen (a run that ends early) leave theirs pending.
  auto [first, end] = screenshots_.equal_range(ended_);
  // Before the game has shown anything the window is black.
  const FrameBuffer black = last_.width == 0 && first != end
                                ? FrameBuffer(std::max(config_.gameWidth, 1), std::max(config_.gameHeight, 1))
                                : FrameBuffer();
  for (auto it = first; it != end; ++it) save(last_.width == 0 ? black : last_, it->second, "screenshot");
  screenshots_.erase(first, end);
  auto [toolFirst, toolEnd] = toolScreenshots_.equal_range(ended_);
  for (auto it = toolFirst; it != toolEnd; ++it) {
    if (toolWindow_ != nullptr && toolWindow_->IsOpen() && toolWindow_->LastFrame().width > 0) {
      save(toolWindow_->LastFrame(), it->second, "tool window screenshot");
    } else {
      std::cerr << "vizu: tool window screenshot of frame " << ended_ << ": the tool window is closed\n";
      screenshotErrors_.push_back("the tool window is closed at frame " + std::to_string(ended_));
    }
  }
  // Failed requests are erased too: each is tried once and then no longer pending.
  toolScreenshots_.erase(toolFirst, toolEnd);
}

void HeadlessWindow::RequestToolScreenshot(int64_t frame, std::filesystem::path file) {
  toolScreenshots_.emplace(frame, std::move(file));
}

const FrameBuffer* HeadlessWindow::KeptFrame(int64_t frame) const {
  auto kept = kept_.find(frame);
  return kept == kept_.end() || kept->second.width == 0 ? nullptr : &kept->second;
}

void HeadlessWindow::RequestScreenshot(int64_t frame, std::filesystem::path file) {
  screenshots_.emplace(frame, std::move(file));
}

std::vector<std::pair<int64_t, std::filesystem::path>> HeadlessWindow::PendingScreenshots() const {
  std::vector<std::pair<int64_t, std::filesystem::path>> pending(screenshots_.begin(), screenshots_.end());
  pending.insert(pending.end(), toolScreenshots_.begin(), toolScreenshots_.end());
  return pending;
}

void HeadlessWindow::SetInputScript(InputScript script) {
  script_ = std::move(script);
  nextEvent_ = 0;
  // Script frames count from here: with 120 frames ended, an event at frame 5 belongs to frame
  // 125. The new time stamp below makes a delay on script frame 0 count from now.
  scriptStartFrame_ = ended_;
  lastEndMicros_ = clock_.NowMicros();
}

bool HeadlessWindow::EventDue(const ScriptedEvent& event) {
  const int64_t frame = ended_ - scriptStartFrame_;
  // A passed frame makes its events due whatever their delay, so 5+2000ms waits at most until
  // script frame 6 has ended.
  if (frame > event.frame) return true;
  return frame == event.frame && clock_.NowMicros() - lastEndMicros_ >= event.delayMillis * int64_t{1000};
}

bool HeadlessWindow::CloseWaiting() {
  // Only looks ahead; nextEvent_ stays put, so PumpEvents still delivers the close.
  // ParseInputScript sorts by time, so the walk may stop at the first event not due.
  for (size_t next = nextEvent_; next < script_.events.size() && EventDue(script_.events[next]); ++next) {
    if (std::holds_alternative<ScriptedClose>(script_.events[next].action)) return true;
  }
  return false;
}

void HeadlessWindow::PumpEvents(EventSink& sink) {
  // Taken out first: a listener may maximise or restore again.
  std::vector<WindowNotice> notices;
  notices.swap(notices_);
  for (WindowNotice notice : notices) sink.OnWindowNotice(notice);

  int clientWidth = 0, clientHeight = 0;
  ClientSize(clientWidth, clientHeight);
  // Worked out after the notices, so a size changed by their listener counts for the mouse
  // positions below.
  const Viewport viewport = Viewport::Fit(config_.gameWidth, config_.gameHeight, clientWidth, clientHeight);
  while (nextEvent_ < script_.events.size() && EventDue(script_.events[nextEvent_])) {
    // Advanced first, so a sink that pumps again does not see the event twice.
    const ScriptedEvent& event = script_.events[nextEvent_++];
    if (const auto* tool = std::get_if<ScriptedToolEvent>(&event.action)) {
      // Tool events go straight to the tool window's queue. With none attached they are used up
      // and dropped.
      if (toolWindow_ != nullptr) toolWindow_->Deliver(tool->event);
      continue;
    }
    DeliverScriptedAction(event.action, sink, viewport);
  }
}

}  // namespace platform
