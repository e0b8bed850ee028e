#pragma once
// Frame clock. Read-only values are functions; the settable ones are plain
// statics. Headless runs step it with a fixed delta (Application::Step), the
// window driver with measured deltas (Application::StepFrame).
namespace Engine {

class Time {
public:
    static float deltaTime();          // scaled; fixedDeltaTime during physics steps
    static float unscaledDeltaTime();
    static float time();               // scaled, since start
    static float unscaledTime();
    static float realtimeSinceStartup();
    static float timeSinceLevelLoad(); // scaled, since the last Single load completed
    static float fixedTime();          // scaled time of the last physics step
    static int frameCount();           // 1 during the first frame
    static double timeAsDouble();
    static double unscaledTimeAsDouble();

    // Negative values count as 0.
    static inline float timeScale = 1.0f;
    static inline float fixedDeltaTime = 0.02f;
    // Measured deltas longer than this are cut (a stalled window must not run
    // hundreds of physics steps at once).
    static inline float maximumDeltaTime = 1.0f / 3.0f;
    // Frames a second the app's loop aims at; 0 or less leaves the loop its own.
    static inline int targetFrameRate = -1;
};

}  // namespace Engine
