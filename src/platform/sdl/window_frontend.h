#pragma once
// The window front end: an SDL2 window titled "Quillop Plus", resizable, drawn by TreeRenderer.
//
// Frames are paced by the wall clock at 60 a second (the runtime is handed wall-clock time).
// The mouse is the single touch (window pixels to content units by the canvas scale; losing the
// window's focus cancels a touch in progress), Escape is the back key, S shakes the device,
// typed text goes to the focused text field, and closing the window ends the program. An input
// script, when given, runs on the same frames with wall-clock waits.
#include "platform/script/session.h"

namespace plat::sdl {

inline constexpr const char* kWindowTitle = "Quillop Plus";

// The program's exit code: 0 when the window was closed or the script quit, kExitUsage for a
// bad or failing script, kExitFailure when no window could be opened.
int runWindow(const LaunchOptions& launch, const StartHook& start);

// Window pixels (as mouse events give them) to content units, for a window whose renderer output
// is outputW x outputH pixels while the window is windowW x windowH (they differ on high-DPI screens).
void windowToContent(float px, float py, int windowW, int windowH, int outputW, int outputH, float& cx,
                     float& cy);

}  // namespace plat::sdl
