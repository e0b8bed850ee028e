/*
 * Handles a tap on a letter in the selection list and starts its game. A tap on a letter that is
 * not the current item only scrolls to it; a tap on the current one plays a pulse, stores the
 * letter in GameData and loads the scene once the start sound is over. The manager's
 * letter-clicked flag blocks further taps from the pulse until just before the scene loads.
 */
#include "game/selection/SceneSelectionButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/CircularScrollList.h"
#include "game/GameData.h"
#include "game/assemble/LetterGameTools.h"
#include "game/shared/TweenManager.h"
#include "presentation/scenes/ScreenLoader.h"

namespace SceneSelection {

namespace Sound = LumoGame::LetterSound;

void SceneSelectionButton::OnClick() {
    SceneSelectionManager* manager = SceneSelectionManager::Instance;
    if (!manager) return;
    if (manager->isIndroductionSoundPlay) Sound::Stop(1);
    if (auto* loader = LumoCore::ScreenLoader::instance; loader && loader->IsLoadingScreen()) return;
    // Leaves before any sound on channel 0 is stopped, so a tap during a running start does not
    // cut off its speech.
    if (manager->isLetterClicked() || !manager->canPlay) return;
    Sound::Stop(0);

    if (manager->GetCurrentListItem() != MyListItem()) {
        manager->MoveToListItem(MyListItem());
        return;
    }

    // Tested only for the current item, so a letter that cannot be played can still be scrolled
    // to.
    if (!playable) {
        Sound::Play("InCorrectNote");
        return;
    }
    manager->SetLetterClicked(true);
    manager->DisableHomeButton();
    Sound::Play("SelectLetter");
    // Both halves of the pulse test this Ref, because the button may be gone when they end.
    Engine::Ref<SceneSelectionButton> self(this);
    if (TweenManager* tweens = TweenManager::Instance) {
        tweens->ScaleTo(gameObject(), PULSE_SECONDS, 1, 1, Engine::Ease::Linear, [self] {
            TweenManager* again = TweenManager::Instance;
            if (!self) return;
            // Without a TweenManager the second half is skipped but the level still starts;
            // otherwise the letter-clicked flag would stay set.
            if (!again) {
                self->OnPulseDone();
                return;
            }
            again->ScaleTo(self->gameObject(), PULSE_SECONDS, PULSE_END_SCALE, PULSE_END_SCALE, Engine::Ease::Linear,
                           [self] {
                               if (self) self->OnPulseDone();
                           });
        });
    } else {
        OnPulseDone();
    }
}

void SceneSelectionButton::OnPulseDone() {
    // Stored before the delay begins, so the choice is in place when the scene loads.
    GameData::LetterChoosed = _letterLevel;
    StartRoutine("LevelStartDelay", LevelStartDelay());
}

Engine::Routine SceneSelectionButton::LevelStartDelay() {
    Sound::Play("startgame");
    co_await Engine::Wait::Seconds(Sound::Length("startgame"));
    if (SceneSelectionManager* manager = SceneSelectionManager::Instance) manager->SetLetterClicked(false);
    Engine::SceneManager::LoadScene(SceneNameText(_sceneName));
}

}  // namespace SceneSelection
