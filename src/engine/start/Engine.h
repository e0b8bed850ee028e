#pragma once
// The engine's one start. Init brings the facilities up in this order, each
// step relying only on the ones before it:
//  1. the frame (InstallFrame): image loaders (PNG/JPEG as textures and
//     sprites), then the phase systems of input (Input), pointer events
//     (Pointer), mask culling (LateFrame) and the scene renderer (Render);
//  2. the display (Display::Setup): the screen's size, the input script and
//     the final screenshot; the window itself opens later, in the app's loop;
//  3. the physics world (its FixedFrame system);
//  4. the resource loaders of skeletons and animation clips;
//  5. tweens (their phase system).
// Call Init once, before the first scene is built. Fixtures that build a
// world without a display call InstallFrame alone; physics, tweens and the
// skeleton and clip loaders also install themselves at first use there.
#include "engine/window/Display.h"

namespace Engine {

struct Config {
    DisplayOptions display;
};

void Init(const Config& config);

// Step 1 of Init. Safe to call more than once.
void InstallFrame();
// Clears the frame and registers its phase systems afresh (a test cleared
// the frame phases without the reset of every singleton).
void ReinstallFrameForTests();

}  // namespace Engine
