#pragma once
// One carousel tile: a tap on a side tile brings it to the centre; a tap on the
// centred tile chooses its letter and opens its game.
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/selection/SceneSelectionManager.h"
#include "presentation/buttons/ButtonBase.h"

namespace Engine {
class CircularScrollListBox;
}

namespace SceneSelection {

class SceneSelectionButton final : public LumoCore::ButtonBase {
public:
    ENGINE_CLONEABLE(SceneSelectionButton)
    static constexpr float PULSE_SECONDS = 0.25f;
    static constexpr float PULSE_END_SCALE = 0.85f;

    char16_t MyLetter() const { return _letterLevel; }
    Engine::CircularScrollListBox* MyListItem() const { return _circularListItem.Get(); }
    SceneName sceneName() const { return _sceneName; }

    void Setup(Engine::CircularScrollListBox* item, SceneName sceneName, char16_t letter) {
        _circularListItem = item;
        _sceneName = sceneName;
        _letterLevel = letter;
    }
    void SetListItem(Engine::CircularScrollListBox* item) { _circularListItem = item; }
    // False when the letter's level data was refused: its tile is greyed out and does not start a game.
    bool playable = true;

    void OnClick() override;

private:
    void OnPulseDone();
    Engine::Routine LevelStartDelay();

    Engine::Ref<Engine::CircularScrollListBox> _circularListItem;
    SceneName _sceneName = SceneName::FirstGamePlay;
    char16_t _letterLevel = u'A';
};

}  // namespace SceneSelection
