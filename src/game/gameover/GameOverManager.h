#pragma once
// The end-of-play screen over a finished game: counts the session, saves a
// screenshot to the gallery with a tick and a white flash, and steps aside
// when an overlay scene opens. It has no close of its own: it lives until the
// scene beneath is replaced (play again, or whatever the back key leads to).
// Meanwhile the game scene beneath is paused (its routines, timers, tweens,
// animations and physics hold); this screen and everything outside the game
// scene keep running.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "android/Gallery.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace Engine {
class Canvas;
class GameObject;
class Image;
class Texture2D;
class Transform;
}  // namespace Engine

namespace GameOver {

// 100-nanosecond ticks since 0001-01-01 of the local time `unixMs` + `utcOffsetSeconds`.
int64_t LocalTimeTicks(int64_t unixMs, int utcOffsetSeconds);
// The same for now, from the app's wall clock.
int64_t LocalTimeTicksNow();

// Where a saved picture goes: the device's gallery unless another is installed
// (a test's, to see refusals and failures).
class PictureGallery {
public:
    virtual ~PictureGallery() = default;
    virtual Android::GallerySaveResult Save(const Engine::Texture2D& image, const std::string& album,
                                            const std::string& fileName);

    // Null puts the device's gallery back.
    static void Install(PictureGallery* gallery);
    static PictureGallery& Get();
};

class GameOverManager final : public Engine::Component {
public:
    ENGINE_CLONEABLE(GameOverManager)
    static inline GameOverManager* Instance = nullptr;

    static constexpr float TICK_SECONDS = 3.0f;
    static constexpr float CENTRE_SECONDS = 0.35f;  // the play-again button's glide to the middle after a save
    static constexpr const char* DEFAULT_ALBUM = "Lumo Letters";


    struct Parts {
        Engine::Transform* screen = nullptr;
        Engine::GameObject* whiteCover = nullptr;  // with an Image
        Engine::GameObject* saveToGalleryButton = nullptr;
        Engine::GameObject* playAgainButton = nullptr;
        std::string vIconTemplate;  // template path
        Engine::Canvas* canvas = nullptr;
        Engine::GameObject* backdrop = nullptr;  // dims the game; left out of the picture
        Engine::GameObject* panel = nullptr;     // the card with the buttons; left out of the picture
    };
    void SetParts(const Parts& parts);

    void SaveScreenToGallery();
    // The back key: what the back-scene table gives the game beneath.
    bool OnBackButton();
    void OnCoreSceneOpen(const std::string& sceneName);
    void OnCoreSceneClose(const std::string& sceneName);
    // Lets the game beneath run again.
    static void ResumeSceneBeneath();

    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;

    const std::vector<Engine::Ref<Engine::Canvas>>& activeSceneCanvases() const { return _activeSceneCanvases; }
    Engine::GameObject* vIcon() const { return _vIcon.Get(); }
    // The file name (tick text) and album of the last save attempt.
    const std::string& lastFileName() const { return _lastFileName; }
    const std::string& album() const { return _album; }
    bool isSaving() const { return _saving; }

    static void ResetForTests();

private:
    Engine::Routine TakePictureForGellary();
    Engine::Routine FlashWhiteCover();
    void PutInPlaceOfSaveButton(Engine::GameObject* icon);
    void CentrePlayAgainButton();
    void PauseSceneBeneath();

    Engine::Ref<Engine::Transform> _screen;
    Engine::Ref<Engine::GameObject> _whiteCover;
    Engine::Ref<Engine::GameObject> _saveToGalleryButton;
    Engine::Ref<Engine::GameObject> _playAgainButton;
    std::string _vIconTemplate;
    Engine::Ref<Engine::Canvas> _canvas;
    std::vector<Engine::Ref<Engine::Canvas>> _activeSceneCanvases;
    Engine::Ref<Engine::GameObject> _vIcon;
    std::string _album = DEFAULT_ALBUM;
    std::string _lastFileName;
    bool _saving = false;
    Engine::EventToken _openToken = 0;
    Engine::EventToken _closeToken = 0;
    Engine::EventToken _backToken = 0;
    Engine::Ref<Engine::GameObject> _backdrop;
    Engine::Ref<Engine::GameObject> _panel;

    static inline int _pausedSceneHandle = 0;  // the game scene held beneath, 0 when none
};

}  // namespace GameOver
