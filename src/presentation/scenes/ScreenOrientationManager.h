#pragma once
// Remembers the game's orientation, shape and resolution at start, switches the
// device to portrait or landscape for a while and back, and reports whether the
// screen turned within 3 s. The input blocker shows while it waits.
#include <functional>

#include "core/Utils.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Screen.h"

namespace LumoCore {

// The device's orientation setting, numbered as the settings below are. The
// engine's screen unless another device is installed (a test's slow one).
class OrientationDevice {
public:
    virtual ~OrientationDevice() = default;
    virtual int Orientation() const;
    virtual void SetOrientation(int orientation);

    // Null puts the engine's screen back.
    static void Install(OrientationDevice* device);
    static OrientationDevice& Get();
};

struct GameResolutionSize {
    int width = 0;
    int height = 0;
};

class ScreenOrientationManager final : public Engine::Component {
public:
    // Device orientation settings.
    static constexpr int PORTRAIT = 1;
    static constexpr int PORTRAIT_UPSIDE_DOWN = 2;
    static constexpr int LANDSCAPE_LEFT = 3;
    static constexpr int LANDSCAPE_RIGHT = 4;
    static constexpr int AUTO_ROTATION = 5;
    static constexpr float MAX_WAIT_SECONDS = 3.0f;

    static ScreenOrientationManager* Instance() { return _instance; }

    int GameScreenOrientation() const { return _gameScreenOrientation; }
    ScreenType GameScreenType() const { return _gameScreenType; }
    GameResolutionSize GameResolution() const { return _gameResolution; }

    using Callback = std::function<void(bool success)>;
    void EnterPortrait(Callback onFinish) { EnterOrientation(true, std::move(onFinish)); }
    void EnterLandscape(Callback onFinish) { EnterOrientation(false, std::move(onFinish)); }
    void ReturnToGameOrientationIfNeeded(Callback onFinish);

    bool IsBusy() const { return _isBusy; }
    bool IsOutOfGameOrientation() const { return _isOutOfGameOrientation; }

    void OnCreated() override;
    void OnDestroyed() override;

    static void ResetForTests();

private:
    void RecordGameScreen();
    void EnterOrientation(bool portrait, Callback onFinish);
    Callback Chain(Callback onFinish);
    Engine::Routine WaitForOrientation(bool portrait, Callback onFinish);

    static inline ScreenOrientationManager* _instance = nullptr;
    int _gameScreenOrientation = AUTO_ROTATION;
    ScreenType _gameScreenType = ScreenType::LandscapeTablet;
    GameResolutionSize _gameResolution;
    bool _isOutOfGameOrientation = false;
    bool _isBusy = false;
    Engine::ScreenSizeHandler _screenHandler;
};

}  // namespace LumoCore
