/*
 * Runs the end-of-play screen from creation to teardown. OnCreated subscribes to the overlay and
 * back-key events and pauses the active scene beneath; OnStarted then gathers that scene's root
 * canvases, which the overlay handlers switch off and on. A tap on the save button starts a
 * routine that hides the controls, captures a frame, puts the card back and hands the picture to
 * the installed gallery, then shows either the tick and flash or the save button again. Instance
 * and the paused scene's handle are static, so the pause can be lifted without a manager at hand.
 */
#include "game/gameover/GameOverManager.h"

#include <algorithm>
#include <exception>

#include "core/GlobalEvents.h"
#include "core/SettingsManager.h"
#include "core/Utils.h"
#include "engine/core/Core.h"
#include "engine/core/TestReset.h"
#include "engine/core/Time.h"
#include "engine/render/Graphics.h"
#include "engine/core/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/util/Clock.h"
#include "engine/util/Log.h"
#include "game/shared/GameSceneBuilder.h"
#include "presentation/sound/SoundManager.h"
#include "presentation/windows/WindowManager.h"
#include "promotions/EndSessionLayout.h"

namespace GameOver {

using LumoCore::EndSession::EndSessionCanvas;
using LumoCore::EndSession::EndSessionLayout;

namespace {

// Ticks at 1970-01-01 00:00.
constexpr int64_t UNIX_EPOCH_TICKS = 621355968000000000LL;
constexpr int64_t TICKS_PER_MS = 10000;

// Copies only the area both textures share, row by row, because each has its own row length. With
// a frame 1080 wide and a target 1000 wide, row 2 is read from pixel 2160 and written at pixel
// 2000, 1000 pixels long.
void CopyScreenInto(Engine::Texture2D& target) {
    std::shared_ptr<Engine::Texture2D> frame = Engine::Graphics::CaptureScreenshotAsTexture();
    if (!frame) return;
    const int w = std::min(frame->width(), target.width());
    const int h = std::min(frame->height(), target.height());
    Engine::Color32* out = target.MutablePixels();
    const auto& in = frame->GetPixels32();
    for (int y = 0; y < h; ++y)
        std::copy_n(in.begin() + static_cast<long>(y) * frame->width(), w,
                    out + static_cast<long>(y) * target.width());
    target.MarkAllDirty();
}

void SetShown(const Engine::Ref<Engine::GameObject>& object, bool shown) {
    if (auto* go = object.Get()) go->SetActive(shown);
}

}  // namespace

// The offset is turned into milliseconds and added before scaling to ticks. For unixMs 1000 and an
// offset of 7200 seconds the sum is 7201000 ms, so 72010000000 ticks are added to the epoch.
int64_t LocalTimeTicks(int64_t unixMs, int utcOffsetSeconds) {
    return UNIX_EPOCH_TICKS + (unixMs + static_cast<int64_t>(utcOffsetSeconds) * 1000) * TICKS_PER_MS;
}

int64_t LocalTimeTicksNow() {
    return LocalTimeTicks(Engine::Clock::NowUnixMs(), Engine::Clock::LocalUtcOffsetSeconds());
}

namespace {
PictureGallery theDeviceGallery;
PictureGallery* installedGallery = nullptr;
}  // namespace

Android::GallerySaveResult PictureGallery::Save(const Engine::Texture2D& image, const std::string& album,
                                                const std::string& fileName) {
    return Android::Gallery::SaveImageToGallery(image, album, fileName);
}

// The pointer is kept without ownership: the caller must keep the gallery alive until another one,
// or null, is installed.
void PictureGallery::Install(PictureGallery* gallery) { installedGallery = gallery; }

PictureGallery& PictureGallery::Get() { return installedGallery ? *installedGallery : theDeviceGallery; }

void GameOverManager::ResetForTests() {
    Instance = nullptr;
    PictureGallery::Install(nullptr);
    ResumeSceneBeneath();
}

void GameOverManager::PauseSceneBeneath() {
    // One scene is held at a time. A second pause would overwrite the handle, and the first scene
    // could no longer be resumed from here.
    if (_pausedSceneHandle != 0) return;
    // An additive load leaves the game scene active beneath this one.
    Engine::Scene game = Engine::SceneManager::GetActiveScene();
    // When this screen's own scene is the active one there is no game beneath, and pausing would
    // freeze the screen itself.
    if (!game.isLoaded() || game == gameObject()->scene()) return;
    Engine::SceneManager::SetScenePaused(game, true);
    _pausedSceneHandle = game.handle();
}

void GameOverManager::ResumeSceneBeneath() {
    if (_pausedSceneHandle == 0) return;
    Engine::Scene game = Engine::Scene::FromHandle(_pausedSceneHandle);
    // Cleared before the scene is checked, so a repeated call does nothing and a later screen can
    // pause a scene of its own.
    _pausedSceneHandle = 0;
    // Gone with a scene load: its pause went with it.
    if (game.isLoaded()) Engine::SceneManager::SetScenePaused(game, false);
}

void GameOverManager::OnCreated() {
    Instance = this;
    // The handlers hold a Ref instead of the bare pointer. If one is called after this component
    // is destroyed it does nothing, and the back-key handler answers false.
    Engine::Ref<GameOverManager> self(this);
    _openToken = LumoCore::GlobalEvents::OnCoreSceneOpen.Add([self](std::string name) {
        if (self) self->OnCoreSceneOpen(name);
    });
    _closeToken = LumoCore::GlobalEvents::OnCoreSceneClose.Add([self](std::string name) {
        if (self) self->OnCoreSceneClose(name);
    });
    _backToken = LumoCore::WindowManager::OnBackButtonAction.Add([self] { return self && self->OnBackButton(); });
    // A game's closing sequence must not load its next scene from under this screen.
    PauseSceneBeneath();
    if (auto* settings = LumoCore::SettingsManager::instance;
        settings && !settings->MainSettings().productName.empty())
        _album = settings->MainSettings().productName;
}

void GameOverManager::OnDestroyed() {
    LumoCore::GlobalEvents::OnCoreSceneOpen.Remove(_openToken);
    LumoCore::GlobalEvents::OnCoreSceneClose.Remove(_closeToken);
    if (_backToken != 0) LumoCore::WindowManager::OnBackButtonAction.Remove(_backToken);
    _openToken = _closeToken = _backToken = 0;
    // Another manager may have taken over Instance by now. In that case the pause belongs to the
    // newer screen and must stay.
    if (Instance == this) {
        Instance = nullptr;
        ResumeSceneBeneath();
    }
}

// The pointers in Parts are needed only during this call; they are kept as Refs, so later code can
// tell when an object has been destroyed. OnCreated uses none of them and may therefore run first.
void GameOverManager::SetParts(const Parts& parts) {
    _screen = parts.screen;
    _whiteCover = parts.whiteCover;
    _saveToGalleryButton = parts.saveToGalleryButton;
    _playAgainButton = parts.playAgainButton;
    _vIconTemplate = parts.vIconTemplate;
    _canvas = parts.canvas;
    _backdrop = parts.backdrop;
    _panel = parts.panel;
}

void GameOverManager::OnStarted() {
    // The game scene beneath stays the active scene under an additive load.
    _activeSceneCanvases.clear();
    // Only components on root objects are looked at, so a canvas deeper in the tree is not
    // switched. Canvases with an EndSessionCanvas are left out; the overlay handlers reach the
    // end-session layout through its own Hide and Show.
    for (Engine::GameObject* root : Engine::SceneManager::GetActiveScene().GetRootGameObjects()) {
        if (!root || root->scene() == gameObject()->scene()) continue;
        auto* canvas = root->GetComponent<Engine::Canvas>();
        if (!canvas || root->GetComponent<EndSessionCanvas>()) continue;
        _activeSceneCanvases.emplace_back(canvas);
    }
    LumoCore::Utils::OnGamePlaySessionEnded();
}

void GameOverManager::OnCoreSceneOpen(const std::string&) {
    if (auto* c = _canvas.Get()) c->SetEnabled(false);
    if (EndSessionLayout::Instance) EndSessionLayout::Instance->Hide();
    for (auto& c : _activeSceneCanvases)
        if (auto* canvas = c.Get()) canvas->SetEnabled(false);
}

// Reverses OnCoreSceneOpen over the same list from OnStarted. A canvas destroyed in the meantime
// yields null and is passed over.
void GameOverManager::OnCoreSceneClose(const std::string&) {
    if (auto* c = _canvas.Get()) c->SetEnabled(true);
    if (EndSessionLayout::Instance) EndSessionLayout::Instance->Show();
    for (auto& c : _activeSceneCanvases)
        if (auto* canvas = c.Get()) canvas->SetEnabled(true);
}

void GameOverManager::SaveScreenToGallery() {
    if (_saving) return;  // one capture at a time
    if (auto* sound = LumoCore::SoundManager::instance) sound->Play("Blob");
    StartRoutine("TakePictureForGellary", TakePictureForGellary());
}

Engine::Routine GameOverManager::TakePictureForGellary() {
    _saving = true;
    if (EndSessionLayout::Instance) EndSessionLayout::Instance->Hide();
    SetShown(_saveToGalleryButton, false);
    SetShown(_playAgainButton, false);
    // The picture is of the game as it was: without the dimming, nor the card the buttons sit on.
    SetShown(_backdrop, false);
    SetShown(_panel, false);
    // Hiding takes effect only in a newly rendered frame, so the capture waits for the end of this
    // one. Without the wait the buttons and the dimming could still be in the picture.
    co_await Engine::Wait::EndOfFrame();

    auto texture = std::make_unique<Engine::Texture2D>(Engine::Screen::width(), Engine::Screen::height(),
                                                       Engine::TextureFormat::RGB24);
    CopyScreenInto(*texture);
    texture->Apply();

    // All that was hidden returns before the save, except the save button: it comes back only on
    // failure, since on success the tick takes its place.
    if (EndSessionLayout::Instance) EndSessionLayout::Instance->Show();
    SetShown(_backdrop, true);
    SetShown(_panel, true);
    SetShown(_playAgainButton, true);

    bool success = false;
    // The name is the tick count in digits, such as 621355968000000000 for unixMs 0 with no
    // offset. It is set before the save, so a failed attempt leaves its name too.
    _lastFileName = std::to_string(LocalTimeTicksNow());
    // An exception must not leave the routine: _saving would stay true and SaveScreenToGallery
    // would turn down every later tap.
    try {
        Android::GallerySaveResult result = PictureGallery::Get().Save(*texture, _album, _lastFileName);
        // Refused permission, or a file that never reached the disk, is not a saved picture.
        success = result.permissionGranted && result.fileWritten;
        if (!result.permissionGranted) Engine::Log::Warning("Gallery: permission refused");
        else if (!result.fileWritten) Engine::Log::Error("Gallery Fail: the picture was not written");
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("Gallery Fail: ") + e.what());
        success = false;
    }
    texture.reset();

    if (success) {
        if (!_vIconTemplate.empty()) {
            Engine::GameObject* icon = Engine::Instantiate(_vIconTemplate, _screen.Get());
            _vIcon = icon;
            // The tick was created under _screen, which the scene builder sets to the card. That
            // gives it the save button's parent, as the placement requires.
            PutInPlaceOfSaveButton(icon);
            Engine::Ref<Engine::GameObject> iconRef(icon);
            Engine::Ref<GameOverManager> self(this);
            // The tick stays for 3 seconds of real time before the other button moves. The screen
            // may be gone by then, hence the Refs.
            if (icon)
                RunAfterSecondsRealtime(TICK_SECONDS, [iconRef, self] {
                    Engine::Destroy(iconRef);
                    if (self) self->CentrePlayAgainButton();
                });
        } else {
            CentrePlayAgainButton();
        }
        // Started as a routine of its own and not awaited, so _saving is cleared without waiting
        // for the flash.
        StartRoutine("FlashWhiteCover", FlashWhiteCover());
    } else {
        SetShown(_saveToGalleryButton, true);
    }
    _saving = false;
}

// The tick takes the save button's place on the card, so the card keeps its pair while it shows.
void GameOverManager::PutInPlaceOfSaveButton(Engine::GameObject* icon) {
    auto* tick = icon ? icon->rectTransform() : nullptr;
    auto* save = _saveToGalleryButton ? _saveToGalleryButton->rectTransform() : nullptr;
    // Anchored positions are relative to the parent's rect, so they can be copied only between
    // children of the same parent. Otherwise the tick stays where its template put it.
    if (!tick || !save || tick->parent() != save->parent()) return;
    tick->SetAnchors(save->anchorMin(), save->anchorMax());
    tick->SetAnchoredPosition(save->anchoredPosition());
}

// Once saved, the save button is gone for good: the play-again button alone glides to the card's middle.
void GameOverManager::CentrePlayAgainButton() {
    auto* again = _playAgainButton ? _playAgainButton->rectTransform() : nullptr;
    if (!again) return;
    Engine::Ref<Engine::RectTransform> ref(again);
    const Engine::Vector2 from = again->anchoredPosition();
    // Only x moves; y keeps its starting value. The builder anchors the button at the card's
    // centre, which makes x = 0 the middle.
    Engine::Tweens::Value(from.x, 0.0f, CENTRE_SECONDS, [ref, from](float x) {
        if (ref) ref->SetAnchoredPosition({x, from.y});
    }, again).SetUnscaled();
}

bool GameOverManager::OnBackButton() {
    // The game's home button beneath lies under this screen's backdrop, so it would take the key
    // and do nothing; the key goes to the back-scene table of the game instead, whose load then
    // replaces the game and this screen with it.
    if (Instance != this) return false;
    if (auto* windows = LumoCore::WindowManager::instance) windows->LoadBackSceneOfActiveScene();
    return true;
}

// The flash takes about 0.4 seconds of real time: 0.1 to fade in, 0.2 held white and 0.1 to fade
// out. The first wait of 0.3 covers both the fade-in and the hold.
Engine::Routine GameOverManager::FlashWhiteCover() {
    Engine::GameObject* cover = _whiteCover.Get();
    Engine::Image* image = cover ? cover->GetComponent<Engine::Image>() : nullptr;
    if (!cover || !image) co_return;
    image->color = Engine::Color::white();
    cover->SetActive(true);
    image->color = {1, 1, 1, 0};
    Engine::Tweens::Color(image, Engine::Color::white(), 0.1f).SetUnscaled();
    co_await Engine::Wait::SecondsRealtime(0.3f);
    // The image is looked up afresh because the cover may have been destroyed during the wait,
    // leaving the earlier pointer dangling.
    if (Engine::Image* again = _whiteCover ? _whiteCover->GetComponent<Engine::Image>() : nullptr)
        Engine::Tweens::Color(again, Engine::Color{1, 1, 1, 0}, 0.1f).SetUnscaled();
    co_await Engine::Wait::SecondsRealtime(0.1f);
    // The fade and the wait before this both last 0.1 seconds; one more frame leaves room for the
    // last tween step before the cover is switched off.
    co_await Engine::Wait::Frame();
    SetShown(_whiteCover, false);
}

LUMO_TEST_RESET(Game, GameOverManager::ResetForTests);

}  // namespace GameOver
