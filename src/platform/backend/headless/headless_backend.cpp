/*
 * Connects the backend's parts: the window learns of the tool window and its focus, and each clock
 * advance makes the audio pull samples.
 */
#include "platform/backend/headless/headless_backend.h"

namespace platform {

HeadlessBackend::HeadlessBackend(std::ostream* messageEcho)
    : window_(clock_), dialogs_(messageEcho), audio_(clock_.NowMicros()) {
  window_.AttachToolWindow(&toolWindow_);
  toolWindow_.SetFocusListener([this] { window_.NoteFocus("tool"); });
  clock_.SetAdvanceListener([this](int64_t from, int64_t to) { audio_.OnClockAdvanced(from, to); });
}

}  // namespace platform
