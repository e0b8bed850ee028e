/*
 * The button listens on the global back-button chain from creation to destruction and shares one
 * path for both inputs: a back press that passes the target and visibility tests calls OnClick,
 * just as a tap would. The visibility test casts a UI ray at the button's own screen point.
 */
#include "game/shared/OpenSceneButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "presentation/sound/SoundManager.h"
#include "presentation/windows/WindowManager.h"

void OpenSceneButton::OnCreated() {
    ButtonBase::OnCreated();
    // The handler holds a checked reference instead of a bare `this`, so a call after the button
    // is gone answers false rather than touching a dead object.
    Engine::Ref<OpenSceneButton> self(this);
    _backToken = LumoCore::WindowManager::OnBackButtonAction.Add([self] { return self ? self->OnBackButton() : false; });
}

void OpenSceneButton::OnDestroyed() {
    // Zero means nothing is registered.
    if (_backToken != 0) LumoCore::WindowManager::OnBackButtonAction.Remove(_backToken);
    _backToken = 0;
    ButtonBase::OnDestroyed();
}

void OpenSceneButton::OnClick() {
    if (auto* sound = LumoCore::SoundManager::instance) {
        sound->Stop(0);
        sound->Play("Blob");
    }
    Engine::SceneManager::LoadScene(_sceneName);
}

bool OpenSceneButton::OnBackButton() {
    if (_sceneName != HOME_SCENE) return false;
    if (IsObjectRaycastNotBlocked()) OnClick();
    return true;
}

bool OpenSceneButton::IsObjectRaycastNotBlocked() const {
    Engine::EventSystem* events = Engine::EventSystem::current();
    // Without an event system, or below without a camera, the button counts as covered: a back
    // press for Home is then answered but loads nothing.
    if (!events) return false;
    const Engine::Vector3 world = transform()->position();
    Engine::PointerEventData pointer;
    // On an overlay canvas world units are screen pixels already; elsewhere the main camera maps them.
    auto* canvas = GetComponentInParent<Engine::Canvas>();
    Engine::Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
    if (root && (root->renderMode == Engine::RenderMode::ScreenSpaceOverlay || !root->EffectiveCamera())) {
        pointer.position = {world.x, world.y};
    } else {
        Engine::Camera* camera = root ? root->EffectiveCamera() : Engine::Camera::main();
        if (!camera) return false;
        Engine::Vector3 screen = camera->WorldToScreenPoint(world);
        pointer.position = {screen.x, screen.y};
    }
    std::vector<Engine::RaycastResult> hits;
    events->RaycastAll(pointer, hits);
    return !hits.empty() && hits.front().gameObject == gameObject();
}
