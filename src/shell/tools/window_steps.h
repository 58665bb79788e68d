#pragma once
// The window changes of the system keys: F4's size step, F11's switch
// between a window and the borderless maximised window, the Windows key's
// return to size 1.0, and the reload of the system graphics after a change
// of the screen mode. The exclusive full screen is never entered here.
class Vizu_Scene;
namespace platform {
class Window;
}

// F4: x1, x2, x3 ... while the next size fits the usable screen, then the
// borderless maximised window, then x1 again. In full screen: size 1.0.
void WindowSizeStep();
// F11: from full screen or the maximised window back to a framed window at
// size 1.0; from a framed window to the borderless maximised one.
void FullScreenToggle(Vizu_Scene* scene);
// Loads the system graphics anew: the window images of `scene` (when given),
// the graphics cache, the text icons, the picture files, the work graphics
// and the kept transition rule; the tileset images follow at the next frame.
void ReloadSystemResources(Vizu_Scene* scene);
// Moves a window whose top lies above the screen down to its top edge.
void KeepTopOnScreen(platform::Window& window);
