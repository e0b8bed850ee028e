/*
 * Keeps the carousel's scene objects together with the state that tells whether play may begin.
 * SetParts supplies the objects and should come before OnStarted, whose StartSequence routine uses
 * them across several timed waits. OnCreated publishes the manager through Instance and reads the
 * saved visit count, and OnDestroyed undoes the publishing and the event subscriptions.
 */
#pragma once
// The letter carousel's singleton: the start sequence (saved focus, first-visit
// introduction with the mascot), drag sounds and overlay handling.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace Engine {
class Button;
class Camera;
class Canvas;
class CircularScrollList;
class CircularScrollListBox;
class GameObject;
class PointerEventData;
namespace Skeletal {
class SkeletonGraphic;
}
}  // namespace Engine

namespace SceneSelection {

// Value names are the scene names a tile opens.
enum class SceneName { FirstGamePlay = 0, SecondGamePlay = 1, ThirdGamePlay = 2 };
const char* SceneNameText(SceneName name);

class SceneSelectionButton;

class SceneSelectionManager final : public Engine::Component {
public:
    ENGINE_CLONEABLE(SceneSelectionManager)
    static inline SceneSelectionManager* Instance = nullptr;

    // Both keys name values already saved on players' devices; changing the text would replay the
    // introduction or lose the focus position.
    static constexpr const char* ENTER_TIMES_KEY = "Player Entered To Game";
    static constexpr const char* FOCUS_INDEX_KEY = "SceneButtonIndexToFocusOn";
    static constexpr float START_DELAY = 0.15f;
    // Time from the start of the enter animation to the start of the voice line; it has to be kept
    // in step with the animation by hand.
    static constexpr float BUNNY_ENTER_SECONDS = 1.433f;
    static constexpr float BUNNY_EXIT_SECONDS = 0.9f;

    // Scene data.
    struct Parts {
        // Each pointer may stay null: SetParts stores it in a Ref and the methods check before
        // use.
        Engine::CircularScrollList* circularList = nullptr;
        Engine::Canvas* canvas = nullptr;
        Engine::Camera* camera = nullptr;
        std::vector<SceneSelectionButton*> buttons;
        Engine::Skeletal::SkeletonGraphic* bunnySkeleton = nullptr;
        Engine::GameObject* bunny = nullptr;
        Engine::GameObject* darkPanel = nullptr;
        Engine::Button* homeButton = nullptr;
    };
    void SetParts(const Parts& parts);

    Engine::CircularScrollListBox* GetCurrentListItem() const;
    void MoveToListItem(const Engine::CircularScrollListBox* item);
    void DisableHomeButton();
    // Each call also moves the saved focus one tile on, so calling it twice in a visit skips a
    // letter.
    void ShowEnterSceneTween();
    void OnLoopScrollBeginDrag(Engine::PointerEventData& e);
    void OnCoreSceneOpen(const std::string& sceneName);
    void OnCoreSceneClose(const std::string& sceneName);
    // Forgets the carousel's own saved keys (the introduction and the focus).
    static void DeleteEnterTimes();

    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;

    int enterTime() const { return _enterTime; }
    bool isLetterClicked() const { return _isLetterClicked; }
    // While true, drags on the list make no sound.
    void SetLetterClicked(bool value) { _isLetterClicked = value; }
    Engine::CircularScrollList* circularList() const;
    Engine::GameObject* bunny() const;
    Engine::GameObject* darkPanel() const;
    Engine::Button* homeButton() const;
    Engine::Canvas* canvas() const;
    Engine::Camera* camera() const;
    const std::vector<Engine::Ref<SceneSelectionButton>>& buttons() const { return _buttons; }

    bool isIndroductionSoundPlay = false;
    // Stays false through the start delay and the whole introduction; StartSequence sets it on
    // both of its paths.
    bool canPlay = false;

    // Drops the pointer only; event subscriptions of a live manager remain.
    static void ResetForTests() { Instance = nullptr; }

private:
    Engine::Routine StartSequence();
    void Subscribe();
    void Unsubscribe();

    Engine::Ref<Engine::CircularScrollList> _circularList;
    Engine::Ref<Engine::Canvas> _canvas;
    Engine::Ref<Engine::Camera> _camera;
    std::vector<Engine::Ref<SceneSelectionButton>> _buttons;
    Engine::Ref<Engine::Skeletal::SkeletonGraphic> _bunnySkeleton;
    Engine::Ref<Engine::GameObject> _bunny;
    Engine::Ref<Engine::GameObject> _darkPanel;
    Engine::Ref<Engine::Button> _homeButton;
    int _enterTime = 0;
    bool _isLetterClicked = false;
    // Makes repeated Subscribe or Unsubscribe calls harmless, so no handler is added twice.
    bool _subscribed = false;
    Engine::EventToken _openToken = 0;
    Engine::EventToken _closeToken = 0;
    // Zero means no drag handler is held. The token is valid only for the list now in
    // _circularList, so the two must change together.
    Engine::EventToken _dragToken = 0;
};

}  // namespace SceneSelection
