/*
 * Runs the splash as one timed routine that swaps atlas sprites frame by frame, starts sounds and
 * tweens at fixed frames and then loads the first game scene. Tweens run beside the routine, which
 * waits only on its own timers. A tap can load the scene earlier through MoveToTheNextScreen; both
 * ways meet in LoadNextScene, where a flag lets only the first one through.
 */
#include "presentation/splash/CompanySplashManager.h"

#include <cstdio>

#include "core/Loader.h"
#include "core/SceneMap.h"
#include "core/Utils.h"
#include "engine/core/Core.h"
#include "engine/prefs/Prefs.h"
#include "engine/core/Screen.h"
#include "engine/resources/Resources.h"
#include "engine/skeletal/Atlas.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/util/Log.h"
#include "presentation/skeletal/SkeletalAnimUtils.h"
#include "presentation/sound/SoundManager.h"

namespace LumoCore {

namespace {
// Without a SoundManager the splash simply runs silent.
void Play(const std::string& clip) {
    if (SoundManager::instance) SoundManager::instance->Play(clip);
}
}  // namespace

// Pads the number to four digits, so prefix "a_" and number 7 give "a_0007"; the result must match
// the sprite name in the atlas exactly.
std::string CompanySplashManager::FrameName(const std::string& prefix, int number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d", number);
    return prefix + digits;
}

void CompanySplashManager::OnCreated() { StartRoutine(SplashRoutine()); }

// With resize false the image keeps the size of the frame shown before it.
void CompanySplashManager::ShowFrame(const std::string& prefix, int number, bool resize) {
    Engine::Image* image = catImage.Get();
    if (!image) return;
    std::shared_ptr<Engine::Sprite> sprite;
    // A frame missing from the atlas leaves the image empty for that frame.
    if (cateAtlas) SkeletalAnimUtils::TryGetSprite(*cateAtlas, FrameName(prefix, number), sprite);
    image->sprite = sprite;
    image->SetEnabled(sprite != nullptr);
    if (resize && sprite) image->SetNativeSize();
}

void CompanySplashManager::LightLetter(Engine::Graphic* letter) {
    if (letter) Engine::Tweens::Color(letter, Engine::Color::white(), LETTER_SECONDS);
}

void CompanySplashManager::ShowPaws(const char* spriteName) {
    Engine::Image* paws = catPawsImage.Get();
    if (!paws) return;
    std::shared_ptr<Engine::Sprite> sprite;
    if (cateAtlas) SkeletalAnimUtils::TryGetSprite(*cateAtlas, spriteName, sprite);
    paws->sprite = sprite;
    paws->SetEnabled(sprite != nullptr);
    if (sprite) paws->SetNativeSize();
}

Engine::Routine CompanySplashManager::SplashRoutine() {
    // Despite its name the constant is used as a duration: the seconds each picture stays on
    // screen.
    const Engine::Wait::Seconds frame(FRAMES_PER_SECONDES);
    co_await Engine::Wait::Seconds(0.14f);
    // The pages are decoded here rather than at scene load, which keeps the first frame quick.
    if (!cateAtlas && !cateAtlasPath.empty()) {
        // A failed load does not end the routine: sounds and letters go on, while every ShowFrame
        // finds no sprite and disables the image.
        cateAtlas = Engine::Resources::Load<Engine::Skeletal::Atlas>(cateAtlasPath);
        if (!cateAtlas) Engine::Log::Error("CompanySplashManager: no atlas at " + cateAtlasPath);
    }
    Play("01_Cubes");
    co_await Engine::Wait::Seconds(0.76f);

    // The cat peeks up, looks round and blinks.
    Play("02_Meow");
    Play("02_LogoMusic");
    ShowFrame(CAT_PEAKING, 1);
    co_await frame;
    for (int i = 2; i <= 39; ++i) {
        // The sound starts together with picture 15, after 14 frame waits.
        if (i == 15) Play("03_Blink");
        ShowFrame(CAT_PEAKING, i);
        co_await frame;
    }

    Play("04_Leap");
    ShowFrame(CAT_PEAKING, 1);
    co_await frame;

    // The jump across half the screen.
    if (auto* rect = catImage.Get() ? catImage->rectTransform() : nullptr) {
        // The pivot is set first, because the anchored position below is measured to it. The shift
        // uses the width of the picture just shown: a width of 200 moves the image by 200 / 2 +
        // 102 = 202 in x.
        rect->SetPivot({0.5f, 0.5f});
        rect->SetAnchoredPosition(rect->anchoredPosition() + Engine::Vector2{rect->rect().width / 2 + 102, -35});
        const float halfScreen = static_cast<float>(Engine::Screen::width()) / 2;
        // The target is taken from the position after that shift. On a screen 1080 wide the image
        // travels 540 to the left, while the loop below changes the pictures.
        Engine::Tweens::Move(rect, rect->position() + Engine::Vector3{-halfScreen, 0, 0}, 0.85f);
    }
    for (int i = 1; i <= 17; ++i) {
        ShowFrame(CAT_JUMP, i);
        co_await frame;
    }
    ShowFrame(CAT_PEAKING, 1, false);
    co_await frame;

    // The peek over the logo; the letters light up one after another.
    if (auto* rect = catImage.Get() ? catImage->rectTransform() : nullptr) {
        // The jump tween must stop before the image is placed anew, or any time it has left would
        // go on moving the image away from the fixed spot.
        Engine::Tweens::Stop(rect);
        rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect->SetAnchoredPosition({204, -35});
    }
    Play("05_KittenPeeks");
    for (int i = 1; i <= 26; ++i) {
        ShowFrame(CAT_PEAKS, i);
        // Cues are tied to picture numbers: letters light at 1, 4, 7 and 10, and the paws go out
        // at 3 and come back at 5. Changing the frame duration shifts them all together.
        switch (i) {
            case 1:
                Play("06_LogoBells");
                LightLetter(logoLetter1Full.Get());
                break;
            case 3:
                ShowPaws(PAW_RIGHT);
                if (auto* paws = catPawsImage.Get()) {
                    // Saved before the tween starts, since picture 5 needs the starting place to
                    // move the paws back.
                    _pawsPosition = paws->transform()->position();
                    if (auto* target = pawsTarget.Get()) Engine::Tweens::Move(paws->transform(), target->position(), PAWS_SECONDS);
                }
                break;
            case 4: LightLetter(logoLetter2Full.Get()); break;
            case 5:
                ShowPaws(PAWS);
                if (auto* paws = catPawsImage.Get()) Engine::Tweens::Move(paws->transform(), _pawsPosition, PAWS_SECONDS);
                Play(VOICE);
                break;
            case 7: LightLetter(logoLetter3Full.Get()); break;
            case 10: LightLetter(logoLetter4Full.Get()); break;
            default: break;
        }
        co_await frame;
    }
    co_await Engine::Wait::Seconds(0.9f);
    LoadNextScene();
}

void CompanySplashManager::LoadNextScene() {
    // After a tap the routine may still reach its end and call this again; the flag makes that
    // second call do nothing.
    if (_didCallLoadNextScene) return;
    _didCallLoadNextScene = true;
    Utils::LoadFirstGameScene(Analytics::SceneName::Home, "Home");
}

void CompanySplashManager::MoveToTheNextScreen() {
    if (Engine::Time::timeSinceLevelLoad() < TAP_IGNORED_SECONDS) return;
    // A tap skips the splash only from a stored count of 2 on; a missing value reads as 0 and so
    // does not skip.
    if (Engine::Prefs::GetInt(Loader::LAUNCH_COUNTER_KEY, 0) <= 1) return;
    LoadNextScene();
    // Kept for its length, so the voice goes on across the scene change.
    if (SoundManager::instance) SoundManager::instance->Play(VOICE, 1, 1, 0, false, true);
}

}  // namespace LumoCore
