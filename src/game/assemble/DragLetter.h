#pragma once
// One of the three pieces of the assembly game's letter. A piece in place
// can no longer be dragged.
#include "game/assemble/DragPiece.h"

namespace FirstGamePlay {

class DragLetter final : public LumoGame::DragPiece {
public:
    ENGINE_CLONEABLE(DragLetter)
    static constexpr float SEPARATED_SCALE = 0.85f;

    bool isInPosition = false;

    DragLetter() : DragPiece(SEPARATED_SCALE, 0) {}

    void OnBeginDrag(Engine::PointerEventData& e) override;
    void OnEndDrag(Engine::PointerEventData& e) override;

protected:
    LumoGame::PieceGameManager* sceneManager() const override;
    void OnDroppedInPlace() override;
    void OnArrivedInPlace() override { isInPosition = true; }
    void OnPlaced() override;
};

}  // namespace FirstGamePlay
