#pragma once
// The window front end: an SDL2 window titled "Quillop Plus", resizable, drawn through a WindowTarget
// (software rows into the window's surface, or SDL's accelerated renderer).
//
// Frames are paced by the wall clock at 60 a second. Without a script the runtime is handed
// wall-clock time; with one it steps the virtual clock a frame at a time, as headless, so a script
// behaves the same in both. The mouse is the single touch (window pixels to content units through
// the canvas's transform; losing the window's focus cancels a touch in progress), Escape is the
// back key, S shakes the device, typed text goes to the focused text field, and closing the window
// ends the program. Minimising or leaving the window suspends the app and coming back
// resumes it (system events "applicationSuspend" and "applicationResume"). A resize keeps the
// layout made at start-up, scaled to fit.
#include "platform/script/session.h"
#include "platform/sdl/window_target.h"

namespace plat::sdl {

inline constexpr const char* kWindowTitle = "Quillop Plus";

// The program's exit code: 0 when the window was closed or the script quit, kExitUsage for a
// bad or failing script, kExitFailure when no window could be opened.
// renderer: the drawing path (window_target.h); Auto picks the faster one for the machine.
int runWindow(const LaunchOptions& launch, const StartHook& start,
              RendererChoice renderer = RendererChoice::Auto);

// Window pixels (as mouse events give them) to content units through the canvas's transform, for a
// window whose renderer output is outputW x outputH pixels while the window is windowW x windowH
// (they differ on high-DPI screens).
void windowToContent(const Canvas& canvas, float px, float py, int windowW, int windowH, int outputW,
                     int outputH, float& cx, float& cy);

}  // namespace plat::sdl
