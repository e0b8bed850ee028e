/*
 * Creates the square entry button in code and handles its tap. The tap doesn't change the scene
 * itself: it hands the window manager a callback that opens the parents' scene, which runs when
 * the window manager calls it.
 */
#include "parents/OpenForParentsButton.h"

#include "engine/core/Core.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "parents/ForParentsManager.h"
#include "presentation/windows/WindowManager.h"

namespace LumoCore::ForParents {

void OpenForParentsButton::OnClick() {
    if (!WindowManager::instance) {
        Utils::SystemLogError("OpenForParentsButton: no window manager");
        return;
    }
    // No path is asked for here, hence the nullopt; ForParentsArea::OpenAt passes one to the same
    // function.
    WindowManager::instance->OpenPerentalControlWithAction([] { ForParentsManager::OpenScene(std::nullopt); }, nullptr, true);
}

OpenForParentsButton* OpenForParentsButton::Create(Engine::Transform* parent, Engine::Vector2 anchor, Engine::Vector2 position,
                                                   float size) {
    Engine::GameObject* go = Engine::GameObject::Create<Engine::RectTransform>(OBJECT_NAME, parent);
    auto* rect = go->rectTransform();
    rect->SetAnchors(anchor, anchor);
    // With the pivot in the middle, the position below has to be shifted by up to half a size.
    // Anchor {1, 1}, position {-20, -20} and size 100 give -20 + (0.5 - 1) * 100 = -70 on both
    // axes: the centre is 70 from the corner and the button's edges 20. A centred anchor gives no
    // shift.
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta({size, size});
    // The corner nearest the anchor sits `position` from it.
    rect->SetAnchoredPosition({position.x + (0.5f - anchor.x) * size, position.y + (0.5f - anchor.y) * size});
    auto* image = go->AddComponent<Engine::Image>();
    image->sprite = Engine::Resources::Load<Engine::Sprite>(ART);
    // Missing art is only logged; the button is still built and returned.
    if (!image->sprite) Utils::SystemLogError("OpenForParentsButton: no art at " + std::string(ART));
    image->preserveAspect = true;
    image->raycastTarget = true;
    go->AddComponent<Engine::Button>();
    return go->AddComponent<OpenForParentsButton>();
}

}  // namespace LumoCore::ForParents
