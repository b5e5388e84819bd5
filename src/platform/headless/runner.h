#pragma once
// The headless main loop: no window, the virtual clock, as fast as the CPU allows.
//
// Builds the platform over the measuring backend, runs the game's start-up and the first frame,
// then the input script frame by frame; ends when the script ends, on its quit, or when the game
// asks to close. Without a script it ends after the first frame. Sounds are recorded, not played:
// each one that would have sounded is a line "headless: sound FILE" on stderr.
#include "platform/script/session.h"

namespace plat::headless {

// The program's exit code: 0, kExitUsage for a bad or failing script, kExitFailure when the
// program could not start.
int run(const LaunchOptions& launch, const StartHook& start);

}  // namespace plat::headless
