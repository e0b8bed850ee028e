/*
 * Wraps engine services so that the letter games keep running when one is absent: sound calls do
 * nothing, a sprite comes back null, and without a camera the screen point is returned
 * unconverted. Level data passes three gates in order, load, parse and record check, and failing
 * one gives the caller null. The pulse takes its rest scale at creation and runs as two chained
 * tweens, while isPlaying goes by the clock alone.
 */
#include "game/assemble/LetterGameTools.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"
#include "engine/util/Log.h"
#include "game/shared/LevelData.h"
#include "game/shared/TweenManager.h"
#include "presentation/sound/SoundManager.h"

namespace LumoGame {

namespace LetterSound {
void Play(const std::string& clipName, int channel) {
    // Raised before the sound manager is looked up, so listeners hear of the request even when
    // nothing can play it.
    played.Raise(clipName, channel);
    if (auto* sound = LumoCore::SoundManager::instance) sound->Play(clipName, 1.0f, 1.0f, channel);
}
void Stop(int channel) {
    if (auto* sound = LumoCore::SoundManager::instance) sound->Stop(channel);
}
float Length(const std::string& clipName) {
    auto* sound = LumoCore::SoundManager::instance;
    return sound ? sound->GetSoundLength(clipName) : 0.0f;
}
}  // namespace LetterSound

Engine::Random& GameRandom() { return gameRandom ? *gameRandom : Engine::Random::Shared(); }

Engine::Vector3 FingerWorldPoint(Engine::Camera* camera, Engine::Vector2 screen) {
    if (!camera) camera = Engine::Camera::main();
    if (!camera) return {screen.x, screen.y, 0};
    Engine::Vector3 world = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
    world.z = 0;
    return world;
}

std::shared_ptr<const nlohmann::json> LoadLetterData(const std::string& path) {
    auto text = Engine::Resources::Load<Engine::TextAsset>(path);
    if (!text) {
        Engine::Log::Error("Letter data missing: " + path);
        return nullptr;
    }
    // The last argument turns exceptions off: broken text comes back as a discarded value for the
    // check below.
    auto data = std::make_shared<nlohmann::json>(nlohmann::json::parse(text->text(), nullptr, false));
    if (data->is_discarded() || !data->is_object()) {
        Engine::Log::Error("Letter data unreadable: " + path);
        return nullptr;
    }
    // Sizes, ranges and counts are checked before any game reads the record.
    if (!LevelRecordIsSound(path, *data)) return nullptr;
    return data;
}

std::shared_ptr<Engine::Sprite> LoadSprite(const std::string& path) {
    auto sprite = Engine::Resources::Load<Engine::Sprite>(path);
    if (!sprite) Engine::Log::Warning("Sprite missing: " + path);
    return sprite;
}

void BreakUpAnimation::OnCreated() { _restScale = transform()->localScale(); }

void BreakUpAnimation::Play() {
    auto* tweens = TweenManager::Instance;
    // Set ahead of the tween manager check, so isPlaying holds for the full 0.5 seconds even if no
    // tween runs.
    _endTime = Engine::Time::time() + DURATION;
    if (!tweens) return;
    Engine::Ref<Engine::GameObject> self(gameObject());
    const Engine::Vector3 rest = _restScale;
    // A rest scale of 2 grows to 2.24 in 0.25 seconds and returns to 2 in the next 0.25. The Ref
    // guards against the object being destroyed between the halves.
    tweens->ScaleTo(gameObject(), DURATION / 2, rest.x * pulseScale, rest.y * pulseScale, Engine::Ease::OutQuad, [self, rest] {
        if (self && TweenManager::Instance) TweenManager::Instance->ScaleTo(self.Get(), DURATION / 2, rest.x, rest.y);
    });
}

bool BreakUpAnimation::isPlaying() const { return _endTime >= 0 && Engine::Time::time() < _endTime; }

}  // namespace LumoGame
