#pragma once
// A scroll view inside another: a drag mostly across its own axis goes to the
// outer view (a vertical swipe on a horizontal strip scrolls the page). The
// choice is made when the drag begins and holds until it ends.
#include "engine/ui/ScrollRect.h"

namespace LumoCore {

class InnerScrollRect final : public Engine::ScrollRect {
public:
    ENGINE_CLONEABLE(InnerScrollRect)
    Engine::Ref<Engine::ScrollRect> _parentScrollRect;
    bool _isAffectingParent = false;

    void OnCreated() override;
    void OnBeginDrag(Engine::PointerEventData& e) override;
    void OnDrag(Engine::PointerEventData& e) override;
    void OnEndDrag(Engine::PointerEventData& e) override;
};

}  // namespace LumoCore
