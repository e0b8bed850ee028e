#pragma once
// The level of the assembly game: brings the letter in, breaks it into three
// pieces, judges drops against a radius around the world origin (doubling on
// a miss, back to 1 on a hit) and moves on to the tracing game when done.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"

namespace Engine {
class GameObject;
class SpriteRenderer;
}  // namespace Engine
namespace LumoGame {
class BreakUpAnimation;
}

namespace FirstGamePlay {

class DragLetter;

class LetterBuilderManager final : public Engine::Component {
public:
    ENGINE_CLONEABLE(LetterBuilderManager)
    static inline LetterBuilderManager* Instance = nullptr;
    static constexpr const char* NEXT_SCENE = "SecondGamePlay";
    static constexpr float START_X = 15;

    float distance = 1;
    bool ifCanBeDrag = false;
    int picesInPositions = 0;

    // Level data, set by the level template.
    Engine::Ref<Engine::GameObject> _letterObject;
    Engine::Ref<Engine::SpriteRenderer> _letterColored;
    Engine::Ref<Engine::SpriteRenderer> _letterSilhouette;
    Engine::Ref<Engine::GameObject> _pieces;
    std::vector<Engine::Ref<DragLetter>> _piecesScripts;
    Engine::Ref<LumoGame::BreakUpAnimation> _animColored;
    Engine::Ref<LumoGame::BreakUpAnimation> _animSilhoute;
    Engine::Color _color{1, 1, 1, 1};

    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;

    void CheckIfAllPiecesInPlace();
    void NextScene();
    bool isComplete() const { return _complete; }
    bool isLeaving() const { return _leaving; }

    static void ResetForTests() { Instance = nullptr; }

private:
    Engine::Routine ThisIsLetterSound();
    Engine::Routine AssmbleLetterSound();
    Engine::Routine SeparatePieces();
    Engine::Routine CheckIfAllPiecesInTherePlaces();
    Engine::Routine NextSceneRoutine();

    bool _complete = false;
    bool _leaving = false;
};

}  // namespace FirstGamePlay
