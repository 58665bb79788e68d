#pragma once
// The kit: the one object through which game code reaches the platform. It
// owns a backend, the input record, the handle registry, the game file
// system, the renderer with its movies, the fonts, and the sound mixer. The program
// installs one kit; tests install their own and remove it again, so no state
// outlives a test.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/backend/backend.h"
#include "platform/files/game_files.h"
#include "platform/font/font_system.h"
#include "platform/handles/handle_registry.h"
#include "platform/input/event_sink.h"
#include "platform/input/input_state.h"
#include "platform/input/text_entry.h"
#include "platform/movie/movie_player.h"
#include "platform/render/renderer.h"
#include "platform/sound/sound_mixer.h"

namespace platform {

class Kit final : public EventSink {
 public:
  explicit Kit(std::unique_ptr<Backend> backend);
  ~Kit() override;
  Kit(const Kit&) = delete;
  Kit& operator=(const Kit&) = delete;

  Backend& backend() { return *backend_; }
  Window& window() { return backend_->window(); }
  Dialogs& dialogs() { return backend_->dialogs(); }
  AudioOutput& audio() { return backend_->audio(); }
  Clock& clock() { return backend_->clock(); }
  ToolWindow& toolWindow() { return backend_->toolWindow(); }
  InputState& input() { return input_; }
  HandleRegistry& handles() { return handles_; }
  // The screen and every image; the screen starts at 640 x 480 until the
  // game sets its size.
  Renderer& renderer() { return renderer_; }
  MoviePlayer& movies() { return movies_; }
  FontSystem& fonts() { return fonts_; }
  SoundMixer& mixer() { return mixer_; }

  // Opens the audio device playing the mixer. False when even the silent
  // fallback cannot open; the game then goes on without sound.
  bool StartSound();

  // The game file system, rooted at the game folder once one is set.
  void SetGameFolder(const std::filesystem::path& folder);
  bool HasGameFiles() const { return files_ != nullptr; }
  GameFiles& files() { return *files_; }

  // Processes pending window events. While the window is inactive and the
  // game may not run in the background, it waits here. False once the window
  // is closing, which a termination signal (Ctrl+C, kill) counts as.
  bool ProcessMessages();
  bool WindowClosing() const { return closing_ || closeHeard_; }
  // The player closed the window while long work runs (see
  // HearWindowClose): looked for on the kit's thread, every 20 ms at most.
  bool CloseHeardDuringWork();
  // Whether the window is closing or a close waits among its events, looked
  // at now, whenever asked: for the few points where the start decides
  // whether to go on to its next step.
  bool CloseAskedNow();
  bool WindowActive() const { return active_; }
  void SetRunWhileInactive(bool run) { runWhileInactive_ = run; }
  bool RunWhileInactive() const { return runWhileInactive_; }
  // The game's frames, one count for the harness: the frame limit, the
  // window's screenshots and scripted input, the trace. The frame loop counts
  // each of its cycles and every modal wait (a box waiting for the player)
  // each of its passes, so a run ends at its limit wherever it waits; frame
  // N is the last frame of a run of N frames.
  // The frame limit of a harness run (0: none).
  void SetFrameLimit(int64_t frames) { frameLimit_ = frames; }
  // A frame begins; the one before it, if any, has ended (EndFrame).
  void CountFrame();
  // The frame counted last has ended: the window is told, whether the frame
  // presented a new image or not. Once per frame; the end of the run calls
  // it for its last frame.
  void EndFrame();
  // Called with the frame's number each time a frame ends (the trace of a
  // harness run is written as its frames end, the passes of a box included).
  void SetFrameEndListener(std::function<void(int64_t)> listener) { frameEndListener_ = std::move(listener); }
  int64_t FramesCounted() const { return framesCounted_; }
  int64_t FramesEnded() const { return framesEnded_; }
  bool FrameLimitReached() const { return frameLimit_ > 0 && framesCounted_ >= frameLimit_; }

  // One pass of a modal wait: 16 ms of the clock, one frame counted, the
  // message pump run twice. False when the wait must end: the window is
  // closing, or the frame limit was reached (the box is then noted as left
  // open).
  bool ModalWaitPass();
  bool ModalWaitCutShort() const { return modalCutShort_; }
  // A box of the program's own that waits for the player (the error box,
  // the screenshot's notice, a test play's lists) is up, from its opening
  // to its closing (WaitingBox below does both). The opening tells the
  // dialogs, which print it in a headless run; a wait that the frame limit
  // cuts short keeps its text for WaitCutShortBox.
  void OpenWaitingBox(const std::string& text, const std::string& caption);
  void CloseWaitingBox();
  // "[caption] text" of the box that waited when the frame limit came; empty
  // when no wait was cut short, or when the wait had no box opened.
  const std::string& WaitCutShortBox() const { return waitCutShortBox_; }

  // Called on maximise, restore and the other window notices.
  void SetNoticeListener(std::function<void(WindowNotice)> listener) { noticeListener_ = std::move(listener); }

  // The input of this poll; the wheel and latched presses are consumed.
  InputSnapshot PollInput() { return input_.TakeSnapshot(); }

  // Opens a text-input field and makes it the active one: the window's text
  // events and the Enter, Escape and Backspace keys go to it (the keys still
  // reach the input record too), and the input method's window is placed at
  // `area`. A key still held from before the opening (the one that picked
  // what opened the field) types nothing into it: the text its auto-repeat
  // brings is dropped until it is let go or another key is pressed. The
  // field lives while its holder keeps it; the kit turns text input off once
  // no holder is left.
  std::shared_ptr<TextEntry> OpenTextEntry(int maxBytes, bool cancellable, std::string_view initialText,
                                           const Rect& area);
  // Moves the input method's window to the field's place on the screen.
  void PlaceTextEntry(const Rect& area);
  // The active field, or null.
  std::shared_ptr<TextEntry> ActiveTextEntry();

  // Releases any handle of the kit.
  bool ReleaseHandle(int handle) { return handles_.Release(handle); }

  // EventSink: what the backend reports while it pumps.
  void OnKey(int scanCode, bool down) override;
  void OnMouseMove(int gameX, int gameY, int clientX, int clientY) override {
    input_.OnMouseMove(gameX, gameY, clientX, clientY);
  }
  void OnMouseButton(MouseButton button, bool down) override { input_.OnMouseButton(button, down); }
  void OnMouseWheel(int steps) override { input_.OnMouseWheel(steps); }
  void OnPadConnected(PadType type, std::string_view name) override { input_.OnPadConnected(type, name); }
  void OnPadDisconnected() override { input_.OnPadDisconnected(); }
  void OnPadButton(PadButton button, bool down) override { input_.OnPadButton(button, down); }
  void OnPadAxis(PadAxis axis, int value) override { input_.OnPadAxis(axis, value); }
  void OnWindowNotice(WindowNotice notice) override;
  void OnTouch(TouchPhase phase, int id, int x, int y) override { input_.OnTouch(phase, id, x, y); }
  void OnTextInput(std::string_view utf8) override;
  void OnTextEditing(std::string_view utf8, int cursor) override;

 private:
  static constexpr int kDefaultScreenWidth = 640;
  static constexpr int kDefaultScreenHeight = 480;
  static constexpr int kMixRate = 44100;

  // Declared so that everything holding handles goes before the registry.
  std::unique_ptr<Backend> backend_;
  HandleRegistry handles_;
  InputState input_;
  Renderer renderer_{handles_, kDefaultScreenWidth, kDefaultScreenHeight};
  // The mixer is made before the movies and outlives them: their sound
  // tracks are its streams.
  SoundMixer mixer_{handles_, kMixRate};
  MoviePlayer movies_{renderer_, backend_->clock(), mixer_};
  FontSystem fonts_{handles_};
  std::unique_ptr<GameFiles> files_;
  std::weak_ptr<TextEntry> textEntry_;
  bool textInputOn_ = false;
  int heldOverKey_ = 0;  // held since before the field opened; 0: none
  std::function<void(WindowNotice)> noticeListener_;
  std::function<void(int64_t)> frameEndListener_;
  std::thread::id thread_ = std::this_thread::get_id();
  std::chrono::steady_clock::time_point lastCloseLook_{};
  bool closeHeard_ = false;
  bool closing_ = false;
  bool active_ = true;
  bool runWhileInactive_ = false;
  int64_t frameLimit_ = 0;
  int64_t framesCounted_ = 0;
  int64_t framesEnded_ = 0;
  bool modalCutShort_ = false;
  std::string waitingBox_, waitCutShortBox_;
};

// Opens a waiting box of the program's for as long as it lives.
class WaitingBox {
 public:
  WaitingBox(Kit& kit, const std::string& text, const std::string& caption) : kit_(kit) {
    kit_.OpenWaitingBox(text, caption);
  }
  ~WaitingBox() { kit_.CloseWaitingBox(); }
  WaitingBox(const WaitingBox&) = delete;
  WaitingBox& operator=(const WaitingBox&) = delete;

 private:
  Kit& kit_;
};

// The installed kit. Installing replaces (and destroys) the previous one.
Kit& TheKit();
bool HasKit();
void InstallKit(std::unique_ptr<Kit> kit);
std::unique_ptr<Kit> RemoveKit();

}  // namespace platform
