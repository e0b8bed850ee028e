#pragma once
// Components that place or scale one object for the screen's shape when it
// starts (TransformScaler: when created), and again from the object's authored
// placement whenever the screen changes (a window resized, a device turned),
// so a turned screen looks as one started in that shape. Positions go to the
// anchored position of UI objects, else to the local position; a uniform scale
// of 0 or less means "not set".
#include <string>

#include "core/Utils.h"
#include "engine/core/Core.h"
#include "engine/math/Vector.h"
#include "engine/core/Screen.h"

namespace Engine {
class RectTransform;
}

namespace LumoCore {

class ScreenShapeLayout {
public:
    static void SetPosition(Engine::Transform* t, Engine::Vector2 position);
    static void SetUniformScale(Engine::Transform* t, float scale);
};

// Base of the components below: Place() lays the object out for the current
// screen; PlaceFollowingScreen() does it from the authored placement, which the
// first call remembers, and repeats it at every change of the screen's size.
class ScreenShapeComponent : public Engine::Component {
public:
    void OnDestroyed() override { _screenHandler.Reset(); }

protected:
    virtual void Place() = 0;
    void PlaceFollowingScreen();

private:
    // What the layout changes: position (anchored on UI objects) and scale. A copy starts unset.
    struct Authored {
        Authored() = default;
        Authored(const Authored&) {}
        Authored& operator=(const Authored&) { return *this; }
        bool captured = false;
        Engine::Vector3 localPosition, localScale;
        Engine::Vector2 anchoredPosition;
    };
    Authored _authored;
    Engine::ScreenSizeHandler _screenHandler;
};

class PositionToLandscapeScreen final : public ScreenShapeComponent {
public:
    ENGINE_CLONEABLE(PositionToLandscapeScreen)
    Engine::Vector2 _tablet, _wide, _veryWide;
    Engine::Event<> OnApplyCompleted;
    void ApplyValuesForCurrentScreen();
    void OnStarted() override { ApplyValuesForCurrentScreen(); }

protected:
    void Place() override;
};

class PositionToPortraitScreen final : public ScreenShapeComponent {
public:
    ENGINE_CLONEABLE(PositionToPortraitScreen)
    Engine::Vector2 _tablet, _tall, _veryTall;
    Engine::Event<> OnApplyCompleted;
    void ApplyValuesForCurrentScreen();
    void OnStarted() override { ApplyValuesForCurrentScreen(); }

protected:
    void Place() override;
};

class UniversalRectTransfromToScreen final : public ScreenShapeComponent {
public:
    ENGINE_CLONEABLE(UniversalRectTransfromToScreen)
    Engine::Vector2 _positionPortrait, _positionTall, _positionVeryTall, _positionLandscape, _positionWide,
        _positionVeryWide;
    float _scalePortrait = 0, _scaleTall = 0, _scaleVeryTall = 0, _scaleLandscape = 0, _scaleWide = 0,
          _scaleVeryWide = 0;
    Engine::Event<> OnApplyCompleted;

    void ApplyValuesForCurrentScreen();
    // Authoring aids: at the next frame, store the object's scale (x) and
    // anchored position into the current shape's pair, or apply that pair.
    void Editor_SaveValuesForCurrentScreen();
    void Editor_ApplyValuesForCurrentScreen();
    void OnStarted() override { ApplyValuesForCurrentScreen(); }

protected:
    void Place() override;

private:
    std::pair<float*, Engine::Vector2*> FieldsFor(ScreenType type);
};

class TransformScaler final : public ScreenShapeComponent {
public:
    ENGINE_CLONEABLE(TransformScaler)
    float _scaleDefaultLandscape = 1, _scaleDefaultPortrait = 1;
    float _scaleWide = 0, _scaleVeryWide = 0, _scaleTall = 0, _scaleVeryTall = 0;

    void FixScale() { PlaceFollowingScreen(); }
    void SetScale(float scale);
    void ScaleBy(float scale);
    void OnCreated() override { FixScale(); }

protected:
    void Place() override;
};

// Holder of the two icons of a scrolling icon strip.
class ElementIcons final : public Engine::Component {
public:
    ENGINE_CLONEABLE(ElementIcons)
    Engine::Ref<Engine::GameObject> UpIcon;
    Engine::Ref<Engine::GameObject> DownIcon;
};

// A marker without behaviour.
class EmptyComponent final : public Engine::Component {
public:
    ENGINE_CLONEABLE(EmptyComponent)
};

}  // namespace LumoCore

namespace ScreenScripts {

enum class EffectType { XY = 0, X = 1, Y = 2 };

class PositionPerScreen final : public LumoCore::ScreenShapeComponent {
public:
    ENGINE_CLONEABLE(PositionPerScreen)
    bool _initiateInStart = true;
    Engine::Vector2 _veryWide, _wide, _ipad;
    void Position() { PlaceFollowingScreen(); }
    void OnStarted() override {
        if (_initiateInStart) Position();
    }

protected:
    void Place() override;
};

class ScalePerScreen final : public LumoCore::ScreenShapeComponent {
public:
    ENGINE_CLONEABLE(ScalePerScreen)
    bool _initiateInStart = true;
    float _veryWideX = 0, _veryWideY = 0, _wideX = 0, _wideY = 0, _ipadX = 0, _ipadY = 0;
    void Scale() { PlaceFollowingScreen(); }
    void OnStarted() override {
        if (_initiateInStart) Scale();
    }

protected:
    void Place() override;
};

class FitToScreen final : public LumoCore::ScreenShapeComponent {
public:
    ENGINE_CLONEABLE(FitToScreen)
    bool _initiateInStart = true;
    EffectType _effectType = EffectType::XY;
    Engine::Ref<Engine::RectTransform> _screen;
    bool _keepAspectRatio = false;
    bool CanShowAspectRationBool = false;
    bool IsRectTransform = false;

    EffectType GetEffectType() const { return _effectType; }
    void Fit() { PlaceFollowingScreen(); }
    void OnStarted() override {
        if (_initiateInStart) Fit();
    }

protected:
    void Place() override;
};

}  // namespace ScreenScripts
