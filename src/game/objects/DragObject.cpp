/*
 * Ties a puzzle piece's drag to the level and scene managers. Drags count only between
 * IsPuzzleStart and IsPuzzleCompleted, and a begun drag takes ifCanBeDrag until OnEndDrag gives it
 * back. OnDroppedInPlace adds to the scene's count, while OnPlaced asks the level whether the
 * puzzle is finished.
 */
#include "game/objects/DragObject.h"

#include <string>

#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/assemble/LetterGameTools.h"
#include "game/objects/ObjectBuildManager.h"
#include "game/objects/ThirdGamePlayManager.h"

namespace ThirdGamePlay {

LumoGame::PieceGameManager* DragObject::sceneManager() const { return ThirdGamePlayManager::Instance; }

void DragObject::OnBeginDrag(Engine::PointerEventData& e) {
    ObjectBuildManager* level = ObjectBuildManager::Instance;
    if (!level || level->IsPuzzleCompleted || !level->IsPuzzleStart) return;
    StartDragFeedback();
    if (!level->ifCanBeDrag) return;  // another piece is on the move
    level->ifCanBeDrag = false;
    FollowFinger(e);
}

void DragObject::OnEndDrag(Engine::PointerEventData&) {
    ObjectBuildManager* level = ObjectBuildManager::Instance;
    if (!level || level->IsPuzzleCompleted || !level->IsPuzzleStart) return;
    LetGo();
    level->ifCanBeDrag = true;
    JudgeDrop(level->distance);
}

void DragObject::OnDroppedInPlace() {
    ThirdGamePlayManager* scene = ThirdGamePlayManager::Instance;
    // The equality makes the praise play once, on the step from 3 to 4; Range leaves out its upper
    // bound, giving clip 1 or 2.
    if (scene && ++scene->puzzlePiecesInPlace == 4)
        LumoGame::LetterSound::Play("positivefeedback" + std::to_string(LumoGame::GameRandom().Range(1, 3)));
}

void DragObject::OnPlaced() {
    if (ObjectBuildManager* level = ObjectBuildManager::Instance) level->CheckIfAllPiecesOnPosition();
}

}  // namespace ThirdGamePlay
