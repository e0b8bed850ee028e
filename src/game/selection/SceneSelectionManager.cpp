/*
 * Runs the letter carousel: picks the tile to centre on each visit, plays the introduction and
 * hides the carousel while another scene is open. SetParts hands it the scene's objects; OnStarted
 * then starts a routine that sets up the list, centres a tile and takes a long or a short path by
 * the stored visit count. Prefs carries that count and the next index to centre from one visit to
 * the next. Parts are held as Refs and tested before use, so a missing one only skips its own
 * step.
 */
#include "game/selection/SceneSelectionManager.h"

#include <limits>

#include "core/GlobalEvents.h"
#include "engine/core/GameObject.h"
#include "engine/core/TestReset.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/skeletal/SkeletonAnimation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CircularScrollList.h"
#include "engine/ui/Selectable.h"
#include "game/assemble/LetterGameTools.h"
#include "game/selection/SceneSelectionButton.h"

namespace SceneSelection {

namespace Sound = LumoGame::LetterSound;

// The switch has no default, so a compiler with switch warnings can point out an enumerator added
// without a name here. A value outside the enum answers the first game.
const char* SceneNameText(SceneName name) {
    switch (name) {
        case SceneName::FirstGamePlay: return "FirstGamePlay";
        case SceneName::SecondGamePlay: return "SecondGamePlay";
        case SceneName::ThirdGamePlay: return "ThirdGamePlay";
    }
    return "FirstGamePlay";
}

Engine::CircularScrollList* SceneSelectionManager::circularList() const { return _circularList.Get(); }
Engine::GameObject* SceneSelectionManager::bunny() const { return _bunny.Get(); }
Engine::GameObject* SceneSelectionManager::darkPanel() const { return _darkPanel.Get(); }
Engine::Button* SceneSelectionManager::homeButton() const { return _homeButton.Get(); }
Engine::Canvas* SceneSelectionManager::canvas() const { return _canvas.Get(); }
Engine::Camera* SceneSelectionManager::camera() const { return _camera.Get(); }

void SceneSelectionManager::OnCreated() {
    Instance = this;
    _enterTime = Engine::Prefs::GetInt(ENTER_TIMES_KEY, 0);
    Subscribe();
}

void SceneSelectionManager::OnDestroyed() {
    Unsubscribe();
    // A newer manager may have taken Instance already; clearing it without the test would lose
    // that one.
    if (Instance == this) Instance = nullptr;
}

// The flag makes a second call do nothing: adding again would overwrite the tokens and leave the
// first handlers impossible to remove.
void SceneSelectionManager::Subscribe() {
    if (_subscribed) return;
    _subscribed = true;
    Engine::Ref<SceneSelectionManager> self(this);
    _openToken = LumoCore::GlobalEvents::OnCoreSceneOpen.Add([self](std::string name) {
        if (self) self->OnCoreSceneOpen(name);
    });
    _closeToken = LumoCore::GlobalEvents::OnCoreSceneClose.Add([self](std::string name) {
        if (self) self->OnCoreSceneClose(name);
    });
}

// Also drops the drag handler that SetParts added. Subscribe does not restore it; that takes
// another SetParts.
void SceneSelectionManager::Unsubscribe() {
    if (!_subscribed) return;
    _subscribed = false;
    LumoCore::GlobalEvents::OnCoreSceneOpen.Remove(_openToken);
    LumoCore::GlobalEvents::OnCoreSceneClose.Remove(_closeToken);
    if (auto* list = _circularList.Get()) list->onBeginDrag.Remove(_dragToken);
    _openToken = _closeToken = _dragToken = 0;
}

void SceneSelectionManager::SetParts(const Parts& parts) {
    // The old list must lose its handler before _circularList is overwritten, since the token
    // belongs to that list alone. A token of 0 means no handler is held.
    if (auto* old = _circularList.Get(); old && _dragToken != 0) old->onBeginDrag.Remove(_dragToken);
    _dragToken = 0;
    _circularList = parts.circularList;
    _canvas = parts.canvas;
    _camera = parts.camera;
    _buttons.clear();
    for (SceneSelectionButton* b : parts.buttons) _buttons.emplace_back(b);
    _bunnySkeleton = parts.bunnySkeleton;
    _bunny = parts.bunny;
    _darkPanel = parts.darkPanel;
    _homeButton = parts.homeButton;
    if (auto* list = _circularList.Get()) {
        Engine::Ref<SceneSelectionManager> self(this);
        _dragToken = list->onBeginDrag.Add([self](Engine::PointerEventData& e) {
            if (self) self->OnLoopScrollBeginDrag(e);
        });
    }
}

void SceneSelectionManager::OnStarted() { StartRoutine("Start", StartSequence()); }

Engine::Routine SceneSelectionManager::StartSequence() {
    if (auto* list = _circularList.Get()) list->Init();
    ShowEnterSceneTween();
    co_await Engine::Wait::Seconds(START_DELAY);

    // Later visits take the short path: one sound, and canPlay turns true right after START_DELAY.
    if (_enterTime != 0) {
        isIndroductionSoundPlay = true;
        canPlay = true;
        Sound::Play("gameintroduction_3", 1);
        co_return;
    }

    if (auto* panel = _darkPanel.Get()) panel->SetActive(true);
    if (auto* bunny = _bunny.Get()) bunny->SetActive(true);
    // The list holds still under the panel: a drag or glide begun in the first moments ends where it is.
    if (auto* list = _circularList.Get(); list && list->isMoving()) list->MoveToIndex(list->CenteredIndex(), false);
    auto* skeleton = _bunnySkeleton.Get();
    if (skeleton && skeleton->AnimationState())
        skeleton->AnimationState()->SetAnimation(0, "gameintroduction_2_Enter", false);
    co_await Engine::Wait::Seconds(BUNNY_ENTER_SECONDS);

    Sound::Play("gameintroduction_2");
    // The skeleton is fetched anew after each wait, because the object may have been destroyed
    // while the routine slept.
    skeleton = _bunnySkeleton.Get();
    if (skeleton && skeleton->AnimationState())
        skeleton->AnimationState()->AddAnimation(0, "gameintroduction_2", false, 0);
    co_await Engine::Wait::Seconds(Sound::Length("gameintroduction_2"));

    skeleton = _bunnySkeleton.Get();
    if (skeleton && skeleton->AnimationState())
        skeleton->AnimationState()->AddAnimation(0, "gameintroduction_2_Exit", false, 0);
    co_await Engine::Wait::Seconds(BUNNY_EXIT_SECONDS);

    if (auto* panel = _darkPanel.Get()) panel->SetActive(false);
    if (auto* bunny = _bunny.Get()) bunny->SetActive(false);
    Sound::Play("gameintroduction_3");
    if (_enterTime < std::numeric_limits<int>::max()) _enterTime += 1;  // saturates, never wraps
    // Stored only at the end, so a first visit cut short leaves the count at 0 and the whole
    // introduction plays again next time.
    Engine::Prefs::SetInt(ENTER_TIMES_KEY, _enterTime);
    canPlay = true;
}

// Centres the stored index and stores the one before it for the next visit. With 26 tiles and
// nothing stored it centres 25 and stores 24; at index 0 it stores 25, closing the circle. A
// negative value becomes 0 and one too large wraps, so 30 gives 4.
void SceneSelectionManager::ShowEnterSceneTween() {
    auto* list = _circularList.Get();
    const int count = list ? list->boxCount() : 0;
    // Nothing to centre (and no index to wrap) without tiles.
    if (count <= 0) return;
    int index = Engine::Prefs::GetInt(FOCUS_INDEX_KEY, count - 1);
    if (index < 0) index = 0;
    index %= count;
    list->MoveToIndex(index, false);
    Engine::Prefs::SetInt(FOCUS_INDEX_KEY, index == 0 ? count - 1 : index - 1);
}

Engine::CircularScrollListBox* SceneSelectionManager::GetCurrentListItem() const {
    auto* list = _circularList.Get();
    return list ? list->GetCenteredBox() : nullptr;
}

void SceneSelectionManager::MoveToListItem(const Engine::CircularScrollListBox* item) {
    if (auto* list = _circularList.Get()) list->MoveToBox(item);
}

void SceneSelectionManager::DisableHomeButton() {
    if (auto* button = _homeButton.Get()) button->SetInteractable(false);
}

void SceneSelectionManager::OnLoopScrollBeginDrag(Engine::PointerEventData& e) {
    if (_isLetterClicked) return;
    Sound::Play(e.delta.x > 0 ? "Scroll Right" : "Scroll Left");
}

// The name is not looked at: any scene that opens turns off this canvas and camera, and any that
// closes turns them on again.
void SceneSelectionManager::OnCoreSceneOpen(const std::string&) {
    if (auto* c = _canvas.Get()) c->SetEnabled(false);
    if (auto* c = _camera.Get()) c->SetEnabled(false);
}

void SceneSelectionManager::OnCoreSceneClose(const std::string&) {
    if (auto* c = _canvas.Get()) c->SetEnabled(true);
    if (auto* c = _camera.Get()) c->SetEnabled(true);
}

// Makes the next manager start as on a first visit. One already alive keeps the count it read in
// OnCreated.
void SceneSelectionManager::DeleteEnterTimes() {
    Engine::Prefs::DeleteKey(ENTER_TIMES_KEY);
    Engine::Prefs::DeleteKey(FOCUS_INDEX_KEY);
}

LUMO_TEST_RESET(Game, SceneSelectionManager::ResetForTests);

}  // namespace SceneSelection
