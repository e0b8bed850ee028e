#pragma once
// One of the four pieces of the object puzzle. Only one piece moves at a
// time (ObjectBuildManager::ifCanBeDrag).
#include "game/assemble/DragPiece.h"

namespace ThirdGamePlay {

class DragObject final : public LumoGame::DragPiece {
public:
    ENGINE_CLONEABLE(DragObject)
    static constexpr float SEPARATED_SCALE = 0.75f;

    DragObject() : DragPiece(SEPARATED_SCALE, 5) {}

    bool isMoving() const { return _checkDistance.IsRunning(); }

    void OnBeginDrag(Engine::PointerEventData& e) override;
    void OnEndDrag(Engine::PointerEventData& e) override;

protected:
    LumoGame::PieceGameManager* sceneManager() const override;
    void OnDroppedInPlace() override;
    void OnPlaced() override;
};

}  // namespace ThirdGamePlay
