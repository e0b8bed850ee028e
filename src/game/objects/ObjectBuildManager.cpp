/*
 * Runs one level of the object game from the two notes to the farewell. OnStarted dresses the
 * notes, slides them in and starts the spoken prompt. A correct tap calls ClickOnCorrect and
 * PuzzleObject, whose last tween starts SeparatePieces; that sets IsPuzzleStart and frees the
 * pieces. Placed pieces call CheckIfAllPiecesOnPosition, which on completion starts
 * ObjectStartsWithLetterSound, then PlayEnd and the next scene. The steps are chained by routines
 * and tween callbacks, so later ones count on the flags and objects left by earlier ones.
 */
#include "game/objects/ObjectBuildManager.h"

#include <cmath>

#include "core/Utils.h"
#include "engine/core/Core.h"
#include "engine/core/TestReset.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/util/Log.h"
#include "game/GameData.h"
#include "game/assemble/LetterGameTools.h"
#include "game/objects/Answer.h"
#include "game/objects/DragObject.h"
#include "game/objects/ThirdGamePlayManager.h"
#include "game/objects/ThirdGamePlayScene.h"
#include "game/shared/LevelData.h"
#include "game/shared/TweenManager.h"

namespace ThirdGamePlay {

using LumoGame::GameRandom;
using LumoGame::LetterSound::Length;
using LumoGame::LetterSound::Play;

namespace {
constexpr const char* NOTES_FOLDER = "Art/ObjectsNotes/";

std::string Text(char16_t letter) { return std::string(1, static_cast<char>(letter)); }

void SetShown(const Engine::Ref<Engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

TweenManager* Tweens() { return TweenManager::Instance; }
}  // namespace

void ObjectBuildManager::OnCreated() { Instance = this; }

void ObjectBuildManager::OnDestroyed() {
    if (Instance == this) Instance = nullptr;
}

void ObjectBuildManager::OnStarted() {
    _levelLetter = GameData::LetterChoosed;
    _levelNumber = GameData::ObjectNumber;
    const std::string L = Text(_levelLetter);
    const std::string N = std::to_string(_levelNumber);
    if (!IsPlayable()) {
        // Distinct colours could never be drawn for more notes than colours.
        Engine::Log::Error("ThirdGamePlay: level " + L + N + " has " + std::to_string(_pappers.size()) +
                           " notes; at most 3 are allowed");
        return;
    }

    // The animation is optional. Without a template animationObject stays null and the finale
    // shows the still picture instead; with one, it waits inactive under _object.
    const std::string animPath = std::string(ANIM_TEMPLATE_PREFIX) + L + N + "Anim";
    if (_object && Engine::Templates::Exists(animPath)) {
        animationObject = Engine::Instantiate(animPath, _object->transform());
        if (animationObject) animationObject->SetActive(false);
    }

    if (_letterFomPreviousScene) _letterFomPreviousScene->color = {1, 1, 1, 1};

    const LumoCore::ScreenType screen = LumoCore::Utils::GetScreenType();
    const bool wide = screen == LumoCore::ScreenType::Wide || screen == LumoCore::ScreenType::VeryWide;
    // Starting places off to the right. MoveObject takes 15 from x, so 21, 19.75 and 15.75 end at
    // 6, 4.75 and 0.75.
    _aswersPosition[0] = wide ? Engine::Vector3{21, 1, 0} : Engine::Vector3{19.75f, 1, 0};
    _aswersPosition[1] = {15.75f, 1, 0};
    if (auto* tweens = Tweens(); tweens && _letterSilhouetteFomPreviousScene) {
        const Engine::Vector3 to = wide ? Engine::Vector3{-5, 0, 0} : Engine::Vector3{transform()->localPosition().x - 3.9f, 0, 0};
        tweens->MoveTo(_letterSilhouetteFomPreviousScene.Get(), to, 1);
    }

    for (auto& answer : _allAnswers) SetShown(answer, false);

    ColorNotes();

    distance = 1;
    auto colored = LumoGame::LoadSprite("Art/LetterColored/" + L + "_colored");
    if (_letterFomPreviousScene) _letterFomPreviousScene->sprite = colored;
    if (_letter)
        if (auto* r = _letter->GetComponent<Engine::SpriteRenderer>()) r->sprite = colored;

    RandomImageToIncorrectAnswer();

    if (_silhouette) _silhouette->SetEnabled(false);
    if (_letterSilhouetteFomPreviousScene) {
        // Only the renderer goes off, since the coloured letter is a child of this object and
        // would vanish with it.
        if (auto* r = _letterSilhouetteFomPreviousScene->GetComponent<Engine::SpriteRenderer>()) r->SetEnabled(false);
        if (auto* tweens = Tweens()) tweens->ScaleTo(_letterSilhouetteFomPreviousScene.Get(), 1, 0.75f, 0.75f);
    }
    if (_object) _object->transform()->SetLocalScale({0.4f, 0.4f, 0.4f});

    for (auto& answer : _allAnswers) SetShown(answer, true);
    // f is 0 or 1 and the second note takes 1 - f, so the notes swap sides at random and never
    // share a place.
    const int f = GameRandom().Range(0, 2);
    if (_allAnswers[0]) _allAnswers[0]->transform()->SetPosition(_aswersPosition[f]);
    if (_allAnswers[1]) _allAnswers[1]->transform()->SetPosition(_aswersPosition[1 - f]);
    // Must follow the placing above: the slide's target is worked out from the current position.
    for (auto& answer : _allAnswers) MoveObject(answer.Get());

    _selectNoteSound = StartRoutine(SelectNoteSound());
}

void ObjectBuildManager::ColorNotes() {
    _colorTemp.fill(-1);
    for (size_t j = 0; j < _pappers.size(); ++j) {
        if (_pappers[j]) _pappers[j]->sprite = LumoGame::LoadSprite("Art/Notes/note" + std::to_string(GameRandom().Range(1, 4)));
        if (j < _tapes.size() && _tapes[j])
            _tapes[j]->sprite = LumoGame::LoadSprite("Art/Notes/Tape" + std::to_string(GameRandom().Range(1, 4)));
        int index = 0;
        bool used = true;
        // Draws again until the colour is new. For j = 2 with 0 and 2 taken, only 1 ends the loop;
        // the first note has nothing to compare with and takes whatever is drawn. IsPlayable must
        // have limited the notes first, or this would never end.
        while (used) {
            index = GameRandom().Range(0, 3);
            used = false;
            for (size_t k = 0; k < j; ++k) used = used || _colorTemp[k] == index;
        }
        _colorTemp[j] = index;
        if (_pappers[j]) {
            _pappers[j]->color = _colors[index];
            // The hint restores _color after its red, so the Answer needs the new colour too.
            if (auto* answer = _pappers[j]->GetComponent<Answer>()) answer->_color = _colors[index];
        }
    }
}

void ObjectBuildManager::RandomImageToIncorrectAnswer() {
    char16_t x = 0;
    do {
        // Range gives 0 to 25, so 2 means C. The level's own letter would make the note right, and
        // _letterTemp bars the letter of the previous draw.
        x = static_cast<char16_t>(u'A' + GameRandom().Range(0, 26));
    } while (x == _levelLetter || x == _letterTemp);
    const std::string X = Text(x);
    int m = GameRandom().Range(1, 4);
    auto picture = Engine::Resources::Load<Engine::Sprite>(NOTES_FOLDER + X + std::to_string(m));
    if (!picture) {
        // Letters with two objects: draw again among those. Same folder: a second
        // folder name here would leave the note blank.
        m = GameRandom().Range(1, 3);
        picture = LumoGame::LoadSprite(NOTES_FOLDER + X + std::to_string(m));
    }
    // Follows the possible second draw of m, so that word, picture and clip name share one number.
    if (_incorrectWord) {
        _incorrectWord->sprite = LumoGame::LoadSprite("Art/Words/" + X + std::to_string(m));
        FitWordToNote(_incorrectWord.Get());
    }
    if (_incorrectAswersImages) {
        _incorrectAswersImages->sprite = picture;
        _incorrectAswersImages->sortingOrder = 3;
    }
    _letterTemp = x;
    // Answer builds its hint clip names from this letter and the number below.
    LetterToIncorrect = x;
    RandomNumToIncorrect = m;
}

void ObjectBuildManager::MoveObject(Engine::GameObject* answer) {
    if (!answer || !Tweens()) return;
    const Engine::Vector3 p = answer->transform()->position();
    Tweens()->MoveTo(answer, {p.x - 15, p.y, 0}, 1);
}

// Ends the routine, so lines not yet spoken stay unspoken; the clip already started is a matter
// for LetterSound::Stop, which Answer calls.
void ObjectBuildManager::StopSelectNoteSound() { _selectNoteSound.Stop(); }

Engine::Routine ObjectBuildManager::SelectNoteSound() {
    co_await Engine::Wait::Seconds(0.5f);
    Play("selectthecorrectobject");
    co_await Engine::Wait::Seconds(Length("selectthecorrectobject"));
    Play(Text(_levelLetter));
    if (auto* tweens = Tweens(); tweens && _letterFomPreviousScene) {
        // ClickOnCorrect may destroy this letter's parent during the pulse, so the callback holds
        // a Ref and tests it before scaling back to 1.
        Engine::Ref<Engine::GameObject> letter(_letterFomPreviousScene->gameObject());
        tweens->ScaleTo(letter.Get(), 0.25f, 1.25f, 1.25f, Engine::Ease::Linear, [letter] {
            if (letter && Tweens()) Tweens()->ScaleTo(letter.Get(), 0.25f, 1, 1);
        });
    }
}

void ObjectBuildManager::ClickOnCorrect() {
    if (auto* tweens = Tweens(); tweens && _letterSilhouetteFomPreviousScene) {
        Engine::Ref<Engine::GameObject> side = _letterSilhouetteFomPreviousScene;
        tweens->MoveTo(side.Get(), {transform()->localPosition().x - 15, 0, 0}, 1, Engine::Ease::Linear, false, [side] {
            if (side) Engine::Destroy(side.Get());
        });
    }
    if (_correctAswerImages) _correctAswerImages->gameObject()->SetActive(false);
    // Tape 0 belongs to the right note, which BuildObjectLevel creates first.
    if (!_tapes.empty() && _tapes[0]) _tapes[0]->gameObject()->SetActive(false);
    SetShown(_object, true);
}

void ObjectBuildManager::PuzzleObject() {
    if (_buttonSprite) _buttonSprite->SetEnabled(false);
    auto* tweens = Tweens();
    if (!tweens) return;
    if (_incorrectAswers) {
        const Engine::Vector3 p = _incorrectAswers->transform()->position();
        tweens->MoveTo(_incorrectAswers.Get(), {p.x, -15, 0}, 2);
    }
    if (_correctWord) tweens->MoveTo(_correctWord->gameObject(), {0, -3.25f, 0}, 2, Engine::Ease::OutExpo);
    if (_object) {
        Engine::Ref<ObjectBuildManager> self(this);
        tweens->ScaleTo(_object.Get(), 2, 0.75f, 0.75f, Engine::Ease::OutExpo);
        // Arrival starts the puzzle, and both tweens last 2 seconds, so the object has its final
        // size by then. The Ref covers a level destroyed on the way.
        tweens->MoveTo(_object.Get(), {0, 0, 0}, 2, Engine::Ease::OutExpo, false, [self] {
            if (self) self->StartRoutine(self->SeparatePieces());
        });
    }
}

Engine::Routine ObjectBuildManager::AssmbleLetterSound() {
    Play("assembletheobject");
    co_await Engine::Wait::Seconds(Length("assembletheobject"));
    Play(Text(_levelLetter) + std::to_string(_levelNumber));
}

Engine::Routine ObjectBuildManager::SeparatePieces() {
    // A routine of its own, so the speech runs alongside the animation and doesn't delay the
    // pieces.
    StartRoutine(AssmbleLetterSound());
    co_await Engine::Wait::Seconds(1);
    if (_animColored) _animColored->Play();
    if (_animSilhoute) _animSilhoute->Play();
    co_await Engine::Wait::Seconds(1);
    if (_silhouette) _silhouette->SetEnabled(true);
    SetShown(_piecesHolder, true);
    if (_coloredObject) {
        _coloredObject->SetActive(false);
        // The picture returns in the finale, so its rotation is put straight while it is hidden.
        _coloredObject->transform()->SetLocalRotation(Engine::Quaternion::identity());
    }
    for (auto& piece : _piecesScripts)
        if (piece) piece->PlaySeperateAnimation();
    // DragObject ignores drags until now, about 2 seconds after the object arrived.
    IsPuzzleStart = true;
}

void ObjectBuildManager::CheckIfAllPiecesOnPosition() {
    // Two pieces landing close together both ask; the finale runs once.
    if (IsPuzzleCompleted) return;
    // Finished means each piece is at the world origin, to within 0.00001 on each axis: 0.00002
    // off in x is not done. A missing piece also counts as not done.
    for (auto& piece : _pieces) {
        if (!piece) return;
        const Engine::Vector3 p = piece->transform()->position();
        if (std::fabs(p.x) > 0.00001f || std::fabs(p.y) > 0.00001f || std::fabs(p.z) > 0.00001f) return;
    }
    Play("Objective Complete Opt 1", 1);
    // The letter starts at the level's own place; the tweens below then part them, the level to x
    // = 3 and the letter to x = -3.
    if (_letter) _letter->transform()->SetPosition(transform()->position());
    SetShown(_piecesHolder, false);
    SetShown(_coloredObject, true);
    IsPuzzleCompleted = true;
    if (_silhouette) _silhouette->SetEnabled(false);
    if (animationObject) {
        if (_coloredObject)
            if (auto* r = _coloredObject->GetComponent<Engine::SpriteRenderer>()) r->SetEnabled(false);
        animationObject->SetActive(true);
    }
    if (auto* tweens = Tweens()) {
        tweens->MoveTo(gameObject(), {3, 0, 0}, 2, Engine::Ease::OutExpo);
        if (_letter) {
            tweens->MoveTo(_letter.Get(), {-3, 0, 0}, 2, Engine::Ease::OutExpo);
            _letter->SetActive(true);
            tweens->ScaleTo(_letter.Get(), 3, 0.75f, 0.75f, Engine::Ease::OutExpo);
        }
    }
    StartRoutine(ObjectStartsWithLetterSound());
}

// Each line waits for the length of the one before, so the clips don't overlap. The object and
// then the letter swell to 1 and go back to 0.75 as they are named.
Engine::Routine ObjectBuildManager::ObjectStartsWithLetterSound() {
    co_await Engine::Wait::Seconds(Length("Objective Complete Opt 1"));
    const std::string object = Text(_levelLetter) + std::to_string(_levelNumber);
    Play(object);
    if (auto* tweens = Tweens(); tweens && _object) {
        Engine::Ref<Engine::GameObject> target = _object;
        tweens->ScaleTo(target.Get(), 0.25f, 1, 1, Engine::Ease::Linear, [target] {
            if (target && Tweens()) Tweens()->ScaleTo(target.Get(), 0.25f, 0.75f, 0.75f);
        });
    }
    co_await Engine::Wait::Seconds(Length(object));
    Play("startswiththeletter");
    co_await Engine::Wait::Seconds(Length("startswiththeletter"));
    Play(Text(_levelLetter));
    if (auto* tweens = Tweens(); tweens && _letter) {
        Engine::Ref<Engine::GameObject> target = _letter;
        tweens->ScaleTo(target.Get(), 0.25f, 1, 1, Engine::Ease::Linear, [target] {
            if (target && Tweens()) Tweens()->ScaleTo(target.Get(), 0.25f, 0.75f, 0.75f);
        });
    }
    if (!_playEnd.IsRunning() && !_ended) _playEnd = StartRoutine(PlayEnd());
}

Engine::Routine ObjectBuildManager::PlayEnd() {
    _ended = true;
    // From the level's own letter: the shared one may already have moved on.
    const char16_t letter = _levelLetter;
    // The next letter whose level data is sound; after Z comes A.
    char16_t next = letter;
    for (int tries = 0; tries < 26; ++tries) {
        // From C the first try is D, then E if D's data is unsound; a value outside A to Y goes to
        // A. If no other letter passes, the 26th step is back at the level's own letter.
        next = next >= u'A' && next < u'Z' ? static_cast<char16_t>(next + 1) : u'A';
        if (LumoGame::IsLetterPlayable(std::string(1, static_cast<char>(next)))) break;
    }
    GameData::LetterChoosed = next;
    co_await Engine::Wait::Seconds(1.5f);
    Play("positivefeedback1");
    co_await Engine::Wait::Seconds(Length("positivefeedback1"));
    Play("thenextletter");
    co_await Engine::Wait::Seconds(Length("thenextletter"));
    if (auto* tweens = Tweens()) {
        tweens->MoveTo(gameObject(), {15, 0, 0}, 3, Engine::Ease::OutExpo);
        if (_letter) tweens->MoveTo(_letter.Get(), {-15, 0, 0}, 3, Engine::Ease::OutExpo);
    }
    // The slide takes 3 seconds, but the scene change is asked for after 1, while it is still
    // going.
    co_await Engine::Wait::Seconds(1);
    if (ThirdGamePlayManager* scene = ThirdGamePlayManager::Instance) scene->NextSceneLetter();
}

LUMO_TEST_RESET(Game, ObjectBuildManager::ResetForTests);

}  // namespace ThirdGamePlay
