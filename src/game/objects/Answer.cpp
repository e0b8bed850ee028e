/*
 * Turns a tap on a note into either a spoken hint or the start of the puzzle. Click branches on
 * answear: the wrong note runs IncorrectAnswer, the right one sets the level's isPuzzleSipereted
 * and hands over to ClickOnCorrect and PuzzleObject. That shared flag ends further taps, and a
 * hint already running reads it between its lines. Level calls go through
 * ObjectBuildManager::Instance, and a tap without it does nothing.
 */
#include "game/objects/Answer.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/GameData.h"
#include "game/assemble/LetterGameTools.h"
#include "game/objects/ObjectBuildManager.h"

namespace ThirdGamePlay {

using LumoGame::LetterSound::Length;
using LumoGame::LetterSound::Play;

namespace {
bool AnswerPicked() { return ObjectBuildManager::Instance && ObjectBuildManager::Instance->isPuzzleSipereted; }
std::string WrongLetter() {
    ObjectBuildManager* level = ObjectBuildManager::Instance;
    return level ? std::string(1, static_cast<char>(level->LetterToIncorrect)) : std::string();
}
// The wrong object's clip name is letter plus number, so 'K' and 2 give "K2".
std::string WrongObject() {
    ObjectBuildManager* level = ObjectBuildManager::Instance;
    return level ? WrongLetter() + std::to_string(level->RandomNumToIncorrect) : std::string();
}
}  // namespace

void Answer::OnStarted() {
    _spriteColor = GetComponent<Engine::SpriteRenderer>();
    _collider = GetComponent<Engine::Collider2D>();
    // The level may already have coloured the note; a later colouring updates _color itself.
    if (_spriteColor) _color = _spriteColor->color;
}

void Answer::OnPointerClick(Engine::PointerEventData&) { Click(); }

void Answer::Click() {
    ObjectBuildManager* level = ObjectBuildManager::Instance;
    if (!level) return;
    if (answear == Answear::inCorrect) {
        level->StopSelectNoteSound();
        // One hint at a time: _ifCanPressInCorrect stays false until the running hint ends, so
        // quick taps can't skip forms.
        if (_ifCanPressInCorrect && !level->isPuzzleSipereted) {
            if (_anim) _anim->Play();
            _hint = StartRoutine(IncorrectAnswer());
        }
        return;
    }
    if (level->isPuzzleSipereted) return;
    LumoGame::LetterSound::Stop(0);
    StartRoutine(CorrectAnswer());
    level->StopSelectNoteSound();
    if (_collider) _collider->SetEnabled(false);
    // Once this is set, a long hint in progress drops its remaining lines.
    level->isPuzzleSipereted = true;
    level->ClickOnCorrect();
    level->PuzzleObject();
}

Engine::Routine Answer::IncorrectAnswer() {
    LumoGame::LetterSound::Stop(0);
    Play("InCorrectNote");
    _ifCanPressInCorrect = false;
    // Red for as long as the hint speaks.
    if (_spriteColor) _spriteColor->color = WRONG_COLOR;
    if (SoundNumInCorrect == 0) {
        // The long form; the right answer cuts it short, and the next tap still gets the second form.
        SoundNumInCorrect = 1;
        const std::string object = WrongObject();
        Play(object);
        co_await Engine::Wait::Seconds(Length(object));
        // The right note may be tapped during the wait. Skipping the line instead of returning
        // lets the routine still reach the colour reset below.
        if (!AnswerPicked()) {
            Play("startswiththeletter");
            co_await Engine::Wait::Seconds(Length("startswiththeletter"));
        }
        if (!AnswerPicked()) {
            const std::string letter = WrongLetter();
            Play(letter);
            co_await Engine::Wait::Seconds(Length(letter));
        }
    } else if (SoundNumInCorrect == 1) {
        Play("negativefeedback2");
        SoundNumInCorrect = 2;
        co_await Engine::Wait::Seconds(Length("negativefeedback2"));
    } else {
        // Third form: the name alone. The counter returns to 0, so a fourth tap hears the long
        // form again.
        const std::string object = WrongObject();
        Play(object);
        SoundNumInCorrect = 0;
        co_await Engine::Wait::Seconds(Length(object));
    }
    if (_spriteColor) _spriteColor->color = _color;
    _ifCanPressInCorrect = true;
}

Engine::Routine Answer::CorrectAnswer() {
    Play("correct");
    co_await Engine::Wait::Seconds(Length("correct"));
    Play(GameData::LetterText() + std::to_string(GameData::ObjectNumber));
}

}  // namespace ThirdGamePlay
