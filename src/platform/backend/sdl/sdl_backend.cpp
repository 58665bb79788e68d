/*
 * Assembles one backend from the SDL session, window, tool window, dialogs and audio, and hands
 * each out by reference. The session is started first and then moved in, so the other parts are
 * built only once SDL runs. The references stay good only while the backend lives.
 */
#include "platform/backend/sdl/sdl_backend.h"

#include "platform/backend/sdl/sdl_audio.h"
#include "platform/backend/sdl/sdl_dialogs.h"
#include "platform/backend/sdl/sdl_session.h"
#include "platform/backend/sdl/sdl_tool_window.h"
#include "platform/backend/sdl/sdl_window.h"

namespace platform {
namespace {

// Members are destroyed in reverse: the audio device and the window go
// before SDL itself stops.
class SdlBackend final : public Backend {
 public:
  explicit SdlBackend(std::unique_ptr<sdl::SdlSession> session) : session_(std::move(session)) {
    // Done in the body, when both windows are already constructed.
    window_.AttachToolWindow(&toolWindow_);
  }

  std::string_view Name() const override { return "sdl"; }
  Window& window() override { return window_; }
  Dialogs& dialogs() override { return dialogs_; }
  AudioOutput& audio() override { return audio_; }
  Clock& clock() override { return clock_; }
  ToolWindow& toolWindow() override { return toolWindow_; }

 private:
  std::unique_ptr<sdl::SdlSession> session_;
  SteadyClock clock_;
  sdl::SdlWindow window_;
  sdl::SdlToolWindow toolWindow_;
  sdl::SdlDialogs dialogs_{window_};
  sdl::SdlAudio audio_;
};

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend(std::string& error) {
  auto session = std::make_unique<sdl::SdlSession>();
  // On failure the session is destroyed on return, and no window or audio object was ever made.
  if (!session->Start(error)) return nullptr;
  return std::make_unique<SdlBackend>(std::move(session));
}

}  // namespace platform
