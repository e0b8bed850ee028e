/*
 * Holds the state of one object-game level and the references that BuildObjectLevel fills in.
 * Dragged pieces reach it through Instance, where ifCanBeDrag, IsPuzzleStart and IsPuzzleCompleted
 * decide whether a piece may move. The references can be null, and the code tests them before use.
 * Notes share one index across _allAnswers, _pappers and _tapes, with the right note at 0 and the
 * wrong one at 1.
 */
#pragma once
// The level of the object game: the question with two notes, the wrong
// note's hints, the four-piece puzzle of the right object and the finale that
// moves on to the next letter's assembly game.
#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace Engine {
class GameObject;
class SpriteRenderer;
}  // namespace Engine
namespace LumoGame {
class BreakUpAnimation;
}

namespace ThirdGamePlay {

class DragObject;

class ObjectBuildManager final : public Engine::Component {
public:
    ENGINE_CLONEABLE(ObjectBuildManager)
    static inline ObjectBuildManager* Instance = nullptr;
    // Must not exceed the number of entries in _colors: a fourth note would find all three colours
    // taken, and the draw in ColorNotes would never end. It also sizes _colorTemp.
    static constexpr int MAX_NOTES = 3;
    static constexpr const char* ANIM_TEMPLATE_PREFIX = "Templates/Objects/";

    // The limit a released piece passes to JudgeDrop; OnStarted sets it to 1.
    float distance = 1;
    bool isPuzzleSipereted = false;
    // Null when the level has no animation template; otherwise inactive until the puzzle is
    // complete.
    Engine::Ref<Engine::GameObject> animationObject;
    // Taken by a piece when its drag begins and given back on release, so a second piece finds it
    // false and stays put.
    bool ifCanBeDrag = true;
    bool IsPuzzleStart = false;
    bool IsPuzzleCompleted = false;
    // Together with RandomNumToIncorrect this names the wrong object: letter B and number 2 stand
    // for the picture B2.
    char16_t LetterToIncorrect = 0;
    int RandomNumToIncorrect = 0;

    // Level data, set by the level template.
    Engine::Ref<Engine::GameObject> _object;
    Engine::Ref<Engine::GameObject> _piecesHolder;
    // Filled side by side with _pieces, so the same index gives a piece's script here and its
    // object there.
    std::vector<Engine::Ref<DragObject>> _piecesScripts;
    std::vector<Engine::Ref<Engine::GameObject>> _pieces;
    Engine::Ref<Engine::GameObject> _coloredObject;
    Engine::Ref<LumoGame::BreakUpAnimation> _animColored;
    Engine::Ref<LumoGame::BreakUpAnimation> _animSilhoute;
    Engine::Ref<Engine::GameObject> _letterSilhouetteFomPreviousScene;
    Engine::Ref<Engine::SpriteRenderer> _letterFomPreviousScene;
    Engine::Ref<Engine::SpriteRenderer> _buttonSprite;
    Engine::Ref<Engine::GameObject> _incorrectAswers;
    Engine::Ref<Engine::SpriteRenderer> _incorrectAswersImages;
    Engine::Ref<Engine::SpriteRenderer> _correctAswerImages;
    std::array<Engine::Ref<Engine::GameObject>, 2> _allAnswers;
    Engine::Ref<Engine::GameObject> _letter;
    Engine::Ref<Engine::SpriteRenderer> _silhouette;
    std::vector<Engine::Ref<Engine::SpriteRenderer>> _pappers;
    std::vector<Engine::Ref<Engine::SpriteRenderer>> _tapes;
    Engine::Ref<Engine::SpriteRenderer> _correctWord;
    Engine::Ref<Engine::SpriteRenderer> _incorrectWord;

    static constexpr Engine::Color _blueColor{152 / 255.0f, 234 / 255.0f, 1, 1};
    static constexpr Engine::Color _redColor{1, 127 / 255.0f, 176 / 255.0f, 1};
    static constexpr Engine::Color _yellowColor{1, 231 / 255.0f, 101 / 255.0f, 1};
    // ColorNotes stores indexes into this array, so its order decides what the values in colorTemp
    // mean.
    static constexpr std::array<Engine::Color, 3> _colors{_blueColor, _redColor, _yellowColor};

    // A level whose notes cannot all get different colours is refused.
    bool IsPlayable() const { return _pappers.size() <= MAX_NOTES; }

    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;

    void RandomImageToIncorrectAnswer();
    void MoveObject(Engine::GameObject* answer);
    void StopSelectNoteSound();
    void ClickOnCorrect();
    void PuzzleObject();
    void CheckIfAllPiecesOnPosition();

    char16_t letter() const { return _levelLetter; }
    const std::array<Engine::Vector3, 2>& aswersPosition() const { return _aswersPosition; }
    // One colour index per note in note order; -1 marks a place for which no colour was drawn.
    const std::array<int, MAX_NOTES>& colorTemp() const { return _colorTemp; }
    // Stays true once the ending has begun, as _ended is not cleared when the routine finishes.
    bool isEnding() const { return _playEnd.IsRunning() || _ended; }

    static void ResetForTests() { Instance = nullptr; }

private:
    Engine::Routine SelectNoteSound();
    Engine::Routine SeparatePieces();
    Engine::Routine AssmbleLetterSound();
    Engine::Routine ObjectStartsWithLetterSound();
    Engine::Routine PlayEnd();
    void ColorNotes();

    // Letter of the previous wrong answer, 0 before the first; the next draw avoids it.
    char16_t _letterTemp = 0;
    char16_t _levelLetter = 0;
    int _levelNumber = 0;
    // Start places of the notes, to the right of where they come to rest.
    std::array<Engine::Vector3, 2> _aswersPosition{};
    std::array<int, MAX_NOTES> _colorTemp{-1, -1, -1};
    Engine::RoutineHandle _selectNoteSound;
    Engine::RoutineHandle _playEnd;
    bool _ended = false;
};

}  // namespace ThirdGamePlay
