#pragma once
// The app's driver: options, device, settings store, assets, scene list, then
// the frame loop until --frames run out, the window closes or a signal arrives.
#include <functional>
#include <string>
#include <vector>

#include "app/AppOptions.h"

namespace LumoApp {

// The window facilities (rendering, input); without them the app runs headless.
struct WindowDriver {
    std::function<bool(const AppOptions&)> open;   // false: no window, run headless
    std::function<bool()> pumpEvents;              // once a frame; false when the window was closed
    std::function<void()> close;
};
WindowDriver& Window();

// Sets up everything up to (not including) the first frame. False on a fatal error.
bool StartUp(const AppOptions& options);
// Runs frames until done; answers the exit code.
int RunLoop(const AppOptions& options);
// Quit notification, one last frame, stores flushed and closed.
void ShutDown();

int Main(int argc, char** argv);

// Target frame rate asked by the loader (windowed runs pace to it).
int TargetFrameRate();

}  // namespace LumoApp
