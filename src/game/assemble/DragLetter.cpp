/*
 * Adds the assembly game's rules to the shared drag piece: when a drag may start, which radius
 * judges the drop, and how the level learns of a placed piece.
 */
#include "game/assemble/DragLetter.h"

#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/assemble/FirstGamePlayManager.h"
#include "game/assemble/LetterBuilderManager.h"
#include "game/assemble/LetterGameTools.h"

namespace FirstGamePlay {

LumoGame::PieceGameManager* DragLetter::sceneManager() const { return FirstGamePlayManager::Instance; }

void DragLetter::OnBeginDrag(Engine::PointerEventData& e) {
    LetterBuilderManager* level = LetterBuilderManager::Instance;
    // A piece already being dragged ignores a second begin, which would restart the follow
    // routine.
    if (!level || !level->ifCanBeDrag || isInPosition || isDraging()) return;
    StartDragFeedback();
    FollowFinger(e);
}

void DragLetter::OnEndDrag(Engine::PointerEventData&) {
    if (isInPosition || !isDraging()) return;
    LetGo();
    // The radius is passed by reference and belongs to the level, so a miss with one piece widens
    // the target for the others too.
    if (LetterBuilderManager* level = LetterBuilderManager::Instance) JudgeDrop(level->distance);
}

void DragLetter::OnDroppedInPlace() {
    FirstGamePlayManager* scene = FirstGamePlayManager::Instance;
    // Counts at the drop; the level's own count in OnPlaced follows after the bounce.
    if (scene && ++scene->puzzlePiecesInPlace == 3) LumoGame::LetterSound::Play("positivefeedback1");
}

void DragLetter::OnPlaced() {
    if (LetterBuilderManager* level = LetterBuilderManager::Instance) {
        level->picesInPositions += 1;
        level->CheckIfAllPiecesInPlace();
    }
}

}  // namespace FirstGamePlay
