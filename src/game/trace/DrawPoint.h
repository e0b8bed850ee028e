#pragma once
// A hidden point of the free-writing letter: counts once for its own letter
// when the finger passes, presses or lifts over it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/EventHandlers.h"

namespace Engine {
class Collider2D;
}

namespace SecondGamePlay {

class DrawPoint final : public Engine::Component,
                        public Engine::IPointerEnterHandler,
                        public Engine::IPointerClickHandler,
                        public Engine::IPointerDownHandler,
                        public Engine::IPointerUpHandler,
                        public Engine::IPointerExitHandler {
public:
    ENGINE_CLONEABLE(DrawPoint)
    bool isTouched = false;

    void OnStarted() override;
    void OnPointerEnter(Engine::PointerEventData&) override { Touch(); }
    void OnPointerClick(Engine::PointerEventData&) override { Touch(); }
    void OnPointerDown(Engine::PointerEventData&) override { Touch(); }
    void OnPointerExit(Engine::PointerEventData&) override { Touch(); }
    // A tap on the point is a lift; a press that became a drag lifts at the drag's end.
    void OnPointerUp(Engine::PointerEventData& e) override;

    void Touch();

private:
    Engine::Ref<Engine::Collider2D> _col2D;
};

}  // namespace SecondGamePlay
