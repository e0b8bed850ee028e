#pragma once
// The screen the app draws on: the window's drawable size or the off-screen
// surface's. Coordinates in screen pixels have their origin at the bottom left.
//
// Portrait switch: asking for a portrait orientation on a landscape surface
// (or the other way round) turns on a simulated rotation, which swaps width
// and height; the window letterboxes the rotated frame.
#include <functional>

#include "engine/core/Application.h"
#include "engine/core/Event.h"

namespace Engine {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    static ScreenOrientation orientation();
    static void SetOrientation(ScreenOrientation o);
    static bool simulatedRotation();
    static void SetSimulatedRotation(bool rotated);
    static inline bool autorotateToPortrait = true;
    static inline bool autorotateToLandscapeLeft = true;
    static inline int sleepTimeout = -2;  // SleepTimeout.SystemSetting

    // The physical surface (window or off-screen), before any simulated rotation.
    static void SetPhysicalSize(int width, int height);
    static int physicalWidth();
    static int physicalHeight();
    static void SetDpi(float dpi);
    // Bumped whenever width or height change.
    static unsigned sizeVersion();
    // Raises Application::screenSizeChanged when the size differs from the one last raised for.
    static void RaiseSizeChangedIfNeeded();
    static void ResetForTests();
};

// A component's handler of Application::screenSizeChanged, removed by Reset (from the
// component's OnDestroyed). A copy holds none: a cloned component sets its own.
class ScreenSizeHandler {
public:
    ScreenSizeHandler() = default;
    ScreenSizeHandler(const ScreenSizeHandler&) {}
    ScreenSizeHandler& operator=(const ScreenSizeHandler&) { return *this; }
    void Set(std::function<void()> handler) {
        Reset();
        _token = Application::screenSizeChanged.Add(std::move(handler));
    }
    void Reset() {
        if (_token != 0) Application::screenSizeChanged.Remove(_token);
        _token = 0;
    }
    bool IsSet() const { return _token != 0; }

private:
    EventToken _token = 0;
};

}  // namespace Engine
