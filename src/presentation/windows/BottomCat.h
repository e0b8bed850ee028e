#pragma once
// The cat at the bottom of a pop-up window: enters, idles (with a small
// movement every 5 s, or a cheer once for the Hurray cat) and leaves.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/skeletal/SkeletonAnimation.h"
#include "engine/util/EnumNames.h"
#include "engine/math/Vector.h"
#include "engine/core/Screen.h"

namespace Engine {
class GameObject;
class RectTransform;
class Transform;
}  // namespace Engine

namespace LumoCore {

class WindowWithCat;

class BottomCat final : public Engine::Component {
public:
    ENGINE_CLONEABLE(BottomCat)
    enum class Type : int { Loving = 0, Thinking = 1, Hurray = 2 };

    static constexpr const char* ENTER = "Enter";
    static constexpr const char* IDLE = "Idle";
    static constexpr const char* MOVEMENT = "Movement";
    static constexpr const char* EXIT = "Exit";
    static constexpr const char* HURRAY = "Hurray";
    static constexpr float IDLE_CYCLE_SECONDS = 5.0f;

    // Set by the template.
    Type _type = Type::Loving;
    Engine::Ref<Engine::Skeletal::SkeletonGraphic> _skeletalGraphic;
    bool _fitToScreen = true;

    void Show();
    void Hide();
    void FitToScreen();
    // nameBase + "_" + the type's name.
    std::string GetAnimationName(const std::string& nameBase) const;

    void OnStarted() override;
    void OnDestroyed() override { _screenHandler.Reset(); }

private:
    Engine::Routine IdleRoutine();
    void StartIdle();

    // A new screen shape places the cat again from its authored place.
    struct Authored {
        Authored() = default;
        Authored(const Authored&) {}
        Authored& operator=(const Authored&) { return *this; }
        bool captured = false;
        Engine::Vector3 scale;
        Engine::Vector2 position;
    };
    Authored _authored;
    Engine::ScreenSizeHandler _screenHandler;

    Engine::RoutineHandle _idleRoutine;
};

// The cat of a pop-up window, as every window with a cat builds it: a skeletal
// cat of `type` under `parent`, its feet (the rect's pivot) `position` from
// the parent's centre, at `scale`; and the WindowWithCat on `root` that opens
// and closes `window` with it. fitToScreen: the cat takes the screen shape's
// place and scale of its own (BottomCat::FitToScreen) instead of following
// the panel.
WindowWithCat* AddBottomCat(Engine::GameObject& root, Engine::Transform* parent, Engine::RectTransform* window,
                            BottomCat::Type type, Engine::Vector2 position, float scale, bool fitToScreen = true);

}  // namespace LumoCore

LUMO_ENUM_NAMES(LumoCore::BottomCat::Type, {LumoCore::BottomCat::Type::Loving, "Loving"},
                {LumoCore::BottomCat::Type::Thinking, "Thinking"}, {LumoCore::BottomCat::Type::Hurray, "Hurray"})
