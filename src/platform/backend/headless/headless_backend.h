#pragma once
// The headless backend: no window system at all. Frames are kept in memory,
// time is a virtual clock that moves only when the game sleeps (so a paced
// loop runs as fast as the machine allows), audio is pulled by that clock,
// dialogs are recorded instead of shown and input comes from a script. Tests,
// benchmarks and the harness options of the program run the same main loop
// on it as a player does on the SDL backend.
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/backend/headless/headless_audio.h"
#include "platform/backend/headless/headless_dialogs.h"
#include "platform/backend/headless/headless_tool_window.h"
#include "platform/backend/headless/headless_window.h"
#include "platform/time/clock.h"

namespace platform {

class HeadlessBackend final : public Backend {
 public:
  // Message boxes are echoed to `messageEcho` (nullptr: not at all).
  explicit HeadlessBackend(std::ostream* messageEcho = &std::cerr);
  HeadlessBackend(const HeadlessBackend&) = delete;
  HeadlessBackend& operator=(const HeadlessBackend&) = delete;

  std::string_view Name() const override { return "headless"; }
  HeadlessWindow& window() override { return window_; }
  HeadlessDialogs& dialogs() override { return dialogs_; }
  HeadlessAudio& audio() override { return audio_; }
  VirtualClock& clock() override { return clock_; }
  HeadlessToolWindow& toolWindow() override { return toolWindow_; }
  // Records the request; no program starts. After RefuseOpens every open
  // fails with the reason given there, as an opener that cannot run does.
  bool OpenWithDesktop(const std::string& path, OpenerFailed whenFailed) override {
    openedFiles_.push_back(path);
    if (openRefusal_.empty()) return true;
    if (whenFailed) whenFailed(openRefusal_);
    return false;
  }
  const std::vector<std::string>& OpenedFiles() const { return openedFiles_; }
  void RefuseOpens(std::string reason) { openRefusal_ = std::move(reason); }

 private:
  VirtualClock clock_;
  HeadlessWindow window_;
  HeadlessToolWindow toolWindow_;
  std::vector<std::string> openedFiles_;
  std::string openRefusal_;
  HeadlessDialogs dialogs_;
  HeadlessAudio audio_;
};

}  // namespace platform
