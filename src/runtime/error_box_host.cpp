/*
 * Keeps the one installed host, starting with a default one built at first use. The default input
 * polls the kit and tells a new press from a held button by remembering the previous poll.
 */
#include "runtime/error_box_host.h"

#include "platform/kit.h"

namespace {

std::unique_ptr<ErrorBoxHost>& InstalledHost() {
  static std::unique_ptr<ErrorBoxHost> host = std::make_unique<ErrorBoxHost>();
  return host;
}

}  // namespace

ErrorBoxInput ErrorBoxHost::PollInput() {
  if (!platform::HasKit()) return {};
  const platform::InputSnapshot now = platform::TheKit().PollInput();
  namespace scan = platform::scan;
  ErrorBoxInput input;
  input.actionHeld = now.KeyDown(scan::kZ) || now.KeyDown(scan::kReturn) || now.KeyDown(scan::kSpace) ||
                     now.MouseDown(platform::MouseButton::Left);
  input.actionPressed = input.actionHeld && !actionWasHeld_;
  input.systemKeyDown = now.KeyDown(scan::kF11) || now.KeyDown(scan::kF12);
  // Stored only after actionPressed has been compared with the previous poll's value.
  actionWasHeld_ = input.actionHeld;
  return input;
}

ErrorBoxHost& TheErrorBoxHost() { return *InstalledHost(); }

void InstallErrorBoxHost(std::unique_ptr<ErrorBoxHost> host) {
  // Never left null, as TheErrorBoxHost dereferences it. The former host is destroyed, so
  // references to it end here.
  InstalledHost() = host ? std::move(host) : std::make_unique<ErrorBoxHost>();
}
