/*
 * Runs the level as a chain of tweens and routines: the letter slides in, breaks up, and dragging
 * is unlocked. Placed pieces then report through CheckIfAllPiecesInPlace, which celebrates once
 * and leads to NextScene. The flag _leaving lets the next button cut in at any point, and
 * _complete keeps the celebration from repeating.
 */
#include "game/assemble/LetterBuilderManager.h"

#include "engine/core/Core.h"
#include "engine/core/TestReset.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/util/Log.h"
#include "game/GameData.h"
#include "game/assemble/DragLetter.h"
#include "game/assemble/LetterGameTools.h"
#include "game/shared/ToolsManager.h"
#include "game/shared/TweenManager.h"

namespace FirstGamePlay {

using LumoGame::LetterSound::Length;
using LumoGame::LetterSound::Play;

void LetterBuilderManager::OnCreated() { Instance = this; }

void LetterBuilderManager::OnDestroyed() {
    if (Instance == this) Instance = nullptr;
}

// Starts the spoken introduction and the slide-in side by side. The slide's end callback starts
// SeparatePieces, so without a TweenManager or a letter object the pieces never separate and
// dragging stays locked.
void LetterBuilderManager::OnStarted() {
    ifCanBeDrag = false;
    StartRoutine(ThisIsLetterSound());
    GameData::LetterColor = _color;
    distance = 1;
    const std::string letter = GameData::LetterText();
    if (_letterObject) _letterObject->transform()->SetPosition({START_X, 0, 0});
    if (_letterColored) _letterColored->sprite = LumoGame::LoadSprite("Art/LetterColored/" + letter + "_colored");
    if (_letterSilhouette) _letterSilhouette->sprite = LumoGame::LoadSprite("Art/LetterSilhouettes/" + letter);
    if (auto* tweens = TweenManager::Instance; tweens && _letterObject) {
        Engine::Ref<LetterBuilderManager> self(this);
        tweens->MoveTo(_letterObject.Get(), {transform()->localPosition().x, 0, 0}, 1, Engine::Ease::Linear, false, [self] {
            if (self) self->StartRoutine(self->SeparatePieces());
        });
    }
}

Engine::Routine LetterBuilderManager::ThisIsLetterSound() {
    Play("introducingtheletter");
    // Waits for the length of the clip so that the letter's own sound follows it instead of
    // overlapping.
    co_await Engine::Wait::Seconds(Length("introducingtheletter"));
    Play(GameData::LetterText());
    if (auto* tweens = TweenManager::Instance) {
        Engine::Ref<Engine::GameObject> level(gameObject());
        tweens->ScaleTo(gameObject(), 0.25f, 1.25f, 1.25f, Engine::Ease::Linear, [level] {
            if (level && TweenManager::Instance) TweenManager::Instance->ScaleTo(level.Get(), 0.25f, 1, 1);
        });
    }
}

Engine::Routine LetterBuilderManager::AssmbleLetterSound() {
    Play("assemblethepuzzle");
    co_await Engine::Wait::Seconds(Length("assemblethepuzzle"));
    Play(GameData::LetterText());
}

// Counted from the end of the slide, the break-up starts after 2 seconds, the pieces fly out at 3,
// and dragging opens at 3.25.
Engine::Routine LetterBuilderManager::SeparatePieces() {
    co_await Engine::Wait::Seconds(2);
    // The next button may have been pressed during the wait; going on would separate pieces that
    // NextSceneRoutine is bringing together.
    if (_leaving) co_return;
    if (_animColored) _animColored->Play();
    if (_animSilhoute) _animSilhoute->Play();
    StartRoutine(AssmbleLetterSound());
    co_await Engine::Wait::Seconds(1);
    if (_leaving) co_return;
    if (_pieces) _pieces->SetActive(true);
    // Hides the whole picture through its alpha; the separate pieces take its place.
    if (_letterColored) _letterColored->color = {1, 1, 1, 0};
    for (auto& piece : _piecesScripts)
        if (piece) piece->PlaySeperateAnimation();
    // Matches the 0.25 second fly-out in PlaySeperateAnimation.
    co_await Engine::Wait::Seconds(0.25f);
    ifCanBeDrag = true;
}

void LetterBuilderManager::CheckIfAllPiecesInPlace() {
    if (_complete) return;
    for (auto& piece : _piecesScripts)
        if (!piece || !piece->isInPosition) return;
    // isInPosition is set on arrival, the count after the bounce. With three pieces home but the
    // last still bouncing, the count is 2 and the level is not yet complete.
    if (picesInPositions != static_cast<int>(_piecesScripts.size())) return;
    _complete = true;
    if (auto* tools = ToolsManager::Instance; tools && _letterColored) tools->FadeInColorRoutine(_letterColored.Get(), 2);
    Play("Objective Complete Opt 1", 1);
    if (auto* tweens = TweenManager::Instance) {
        Engine::Ref<LetterBuilderManager> self(this);
        // Grows and shrinks the level, then names the letter and schedules the exit. Both
        // callbacks check that the level still exists.
        tweens->ScaleTo(gameObject(), 0.25f, 1.25f, 1.25f, Engine::Ease::Linear, [self] {
            if (!self || !TweenManager::Instance) return;
            TweenManager::Instance->ScaleTo(self->gameObject(), 0.25f, 1, 1, Engine::Ease::Linear, [self] {
                if (!self) return;
                Play(GameData::LetterText());
                self->StartRoutine(self->CheckIfAllPiecesInTherePlaces());
            });
        });
    }
}

Engine::Routine LetterBuilderManager::CheckIfAllPiecesInTherePlaces() {
    co_await Engine::Wait::Seconds(0.5f);
    NextScene();
}

void LetterBuilderManager::NextScene() {
    // The next button and the completed letter may both ask; the scene is left once.
    if (_leaving) return;
    // Set before the routine starts, as SeparatePieces and repeated calls test it.
    _leaving = true;
    ifCanBeDrag = false;
    StartRoutine(NextSceneRoutine());
}

// Brings the pieces to the world origin at full size, placed or not. The half-second tweens finish
// within the one-second wait, before the scene is replaced.
Engine::Routine LetterBuilderManager::NextSceneRoutine() {
    for (auto& piece : _piecesScripts) {
        if (!piece) continue;
        piece->MoveTo({0, 0, 0}, 0.5f, false);
        piece->ScaleTo(1, 0.5f);
    }
    co_await Engine::Wait::Seconds(1);
    Engine::SceneManager::LoadScene(NEXT_SCENE);
}

LUMO_TEST_RESET(Game, LetterBuilderManager::ResetForTests);

}  // namespace FirstGamePlay
