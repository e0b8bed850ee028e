#include "game/shared/OpenSceneButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "presentation/sound/SoundManager.h"
#include "presentation/windows/WindowManager.h"

void OpenSceneButton::OnCreated() {
    ButtonBase::OnCreated();
    Engine::Ref<OpenSceneButton> self(this);
    _backToken = LumoCore::WindowManager::OnBackButtonAction.Add([self] { return self ? self->OnBackButton() : false; });
}

void OpenSceneButton::OnDestroyed() {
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
    Engine::Camera* camera = Engine::Camera::main();
    Engine::EventSystem* events = Engine::EventSystem::current();
    if (!camera || !events) return false;
    Engine::Vector3 screen = camera->WorldToScreenPoint(transform()->position());
    Engine::PointerEventData pointer;
    pointer.position = {screen.x, screen.y};
    std::vector<Engine::RaycastResult> hits;
    events->RaycastAll(pointer, hits);
    return !hits.empty() && hits.front().gameObject == gameObject();
}
