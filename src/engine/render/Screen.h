#pragma once
// The screen the app draws on: the window's drawable size or the off-screen
// surface's. Coordinates in screen pixels have their origin at the bottom left.
//
// Portrait switch: asking for a portrait orientation on a landscape surface
// (or the other way round) turns on a simulated rotation, which swaps width
// and height; the window letterboxes the rotated frame.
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
    static void ResetForTests();
};

}  // namespace Engine
