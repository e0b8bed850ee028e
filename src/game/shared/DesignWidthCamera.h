#pragma once
#include "engine/core/Core.h"
#include "engine/core/Screen.h"

namespace Engine {
class Camera;
}

namespace LumoGame {

// Scenes are laid out for a 16:9 landscape view. On narrower landscape screens
// (4:3 tablets, a window resized) the camera widens its view instead of
// cutting the sides, so nothing the child must reach leaves the screen. In
// portrait a scene shows its own narrower portrait width (the part of the
// design its content needs), so the game fills the width of a turned tablet
// instead of shrinking to a strip. All of it follows the screen each frame.
inline constexpr float DESIGN_ASPECT = 16.0f / 9.0f;
// World units across a portrait screen unless a scene asks for more.
inline constexpr float DEFAULT_PORTRAIT_WIDTH = 10.0f;

// The orthographic size that shows at least the design width of `baseSize`
// on a landscape screen, or `portraitWidth` world units across (0: the whole
// design width) on a portrait one; never less than `baseSize`.
float FitOrthographicSize(float baseSize, int screenWidth, int screenHeight, float portraitWidth = 0);

// Applies itself when it starts, every frame after, and at a change of the
// screen's size also while its scene is paused beneath an overlay (the game
// drawn behind the end-of-play screen follows a turn too).
class FollowsScreen : public Engine::Component {
public:
    void OnStarted() override {
        Apply();
        Engine::Ref<FollowsScreen> self(this);
        _screenHandler.Set([self] {
            if (self) self->Apply();
        });
    }
    void OnLateFrame() override { Apply(); }
    void OnDestroyed() override { _screenHandler.Reset(); }
    virtual void Apply() = 0;

private:
    Engine::ScreenSizeHandler _screenHandler;
};

class DesignWidthCamera final : public FollowsScreen {
public:
    ENGINE_CLONEABLE(DesignWidthCamera)
    float baseSize = 5;
    float portraitWidth = 0;
    void Apply() override;

private:
    unsigned _screenVersion = 0;
};

// The same rule for a screen-overlay canvas laid out for 16:9 with its height
// matched: on narrower screens it matches the design width (landscape) or the
// portrait width in canvas units (portrait) instead, so corner buttons stay on
// screen at their usual size relative to the view.
class DesignWidthCanvas final : public FollowsScreen {
public:
    ENGINE_CLONEABLE(DesignWidthCanvas)
    Engine::Vector2 referenceResolution{2048, 1536};
    float portraitWidth = 0;  // canvas units; 0: the design width
    void Apply() override;

private:
    unsigned _screenVersion = 0;
};

// Keeps a sprite (a scene's background) covering the whole view of the main
// camera, centred on it, whatever the screen's shape; refits only when the
// screen or the camera's size changed.
class CoverViewSprite final : public FollowsScreen {
public:
    ENGINE_CLONEABLE(CoverViewSprite)
    void Apply() override;

private:
    unsigned _screenVersion = 0;
    float _orthographicSize = -1;
};

}  // namespace LumoGame
