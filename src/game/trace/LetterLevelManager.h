/*
 * Holds one level's scene objects and its progress through them. The template builder fills the
 * public lists, which must be ready before OnStarted reads them. The per-stroke lists run in
 * parallel, so entry i of each belongs to the same stroke. The private routines advance the two
 * progress counters, while markers and finished letters call in through the public methods.
 */
#pragma once
// The level object of one letter in the tracing scene: the demonstration of
// each stroke, the guided strokes and the move to free writing.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace Engine {
class Animation;
class GameObject;
class SpriteRenderer;
class Transform;
}  // namespace Engine
namespace LumoPaint {
class PaintableTexture;
}

namespace SecondGamePlay {

class SnapToPath;
class DrawSliderPoints;

class LetterLevelManager final : public Engine::Component {
public:
    ENGINE_CLONEABLE(LetterLevelManager)
    enum class KindOfLetter : int { moreThenOnePieces = 0, onePiece = 1 };

    // A plain pointer, so OnDestroyed has to clear it; it would not turn null by itself.
    static inline LetterLevelManager* Instance = nullptr;

    // Level data.
    KindOfLetter kindOfLetter = KindOfLetter::moreThenOnePieces;
    // Entry 0 is the demonstration and entry 1 the guided strokes.
    std::vector<Engine::Ref<Engine::GameObject>> _stages;
    std::vector<Engine::Ref<Engine::GameObject>> _lines;
    std::vector<Engine::Ref<Engine::GameObject>> _pointsObjects;
    std::vector<Engine::Ref<Engine::Animation>> _animations;
    // The moving points whose positions are painted during the demonstration.
    std::vector<Engine::Ref<Engine::Transform>> _paintAnimationPoints;
    std::vector<Engine::Ref<LumoPaint::PaintableTexture>> _paintableTextures;
    // Seconds of painting for one demonstrated stroke.
    float _animationDuration = 2.0f;
    std::vector<Engine::Ref<Engine::SpriteRenderer>> _stage1Pieces;
    // Pieces uncovered as the child paints along the stroke.
    std::vector<Engine::Ref<Engine::SpriteRenderer>> _stage2Pieces;
    // The same pieces in full, invisible until their stroke is done and then faded in.
    std::vector<Engine::Ref<Engine::SpriteRenderer>> _stage2Pieces2;
    std::vector<Engine::Ref<SnapToPath>> _slider;
    std::vector<Engine::Ref<DrawSliderPoints>> _stage2PointsPieces;
    std::vector<Engine::Ref<Engine::GameObject>> _stage2Piecess;
    // Number of guided strokes, compared with _pieceNumber to tell whether another one follows.
    float _howMuchLevelsInStage2 = 1;
    // How many parts the progress bar is divided into; must be above zero.
    int32_t _steps = 3;
    Engine::Ref<Engine::GameObject> _letterFomPreviousScene;
    std::string _stage3;  // template path of the free-writing letter

    // Stroke being demonstrated, counted from 0.
    int32_t _currentStage = 0;
    // Guided stroke in progress, counted from 1.
    int32_t _pieceNumber = 1;

    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;

    // Takes a stroke number from 1; a number outside the list is logged and ignored.
    void CheckPointsInStage2Piece(int pieceNumber);
    void StopUseYourFingerToWriteLetterSound();
    void MoveStage2();
    // Returns null when the free-writing template is not registered.
    Engine::GameObject* LoadStage3();
    void Stage3Function(float time);
    void MoveStage(Engine::GameObject* newStage, Engine::GameObject* previousStage);
    // Ends what a finishing guided stroke would still do (used by the skip).
    void StopGuidedStrokes();

    static void ResetForTests() { Instance = nullptr; }

private:
    Engine::Routine LetsLearnHowToWriteLetterSound();
    Engine::Routine AnimatePainting(float waitTime);
    Engine::Routine Stage2();
    Engine::Routine UseYourFingerToWriteLetterSound();
    Engine::Routine Piece(Engine::Ref<DrawSliderPoints> marker, Engine::Ref<SnapToPath> slider,
                          Engine::Ref<Engine::SpriteRenderer> piece, Engine::Ref<Engine::GameObject> next);
    Engine::Routine CanYouWriteWithoutHelpSound();
    Engine::Routine Stage3(float time);
    void SetPieceSprites();
    float LocalX() const;
};

}  // namespace SecondGamePlay
