#pragma once
// Small helpers the assembly and object games share: narration through the
// sound manager (with a record of what was asked for), the games' random
// source, the finger's world point, level data files and a break-up pulse
// played when a picture falls apart into its pieces.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/util/Random.h"

namespace Engine {
class Camera;
class Sprite;
}  // namespace Engine

namespace LumoGame {

namespace LetterSound {
// Every clip the letter games play goes through here (channel 0 unless named).
void Play(const std::string& clipName, int channel = 0);
void Stop(int channel);
// Seconds; 0 when the clip or the sound manager is missing.
float Length(const std::string& clipName);
// Raised for every Play, with the clip and channel: lets tests and logs follow the narration.
inline Engine::Event<const std::string&, int> played;
}  // namespace LetterSound

// The games' draws. Tests put a seeded generator here; null uses the shared one.
inline Engine::Random* gameRandom = nullptr;
Engine::Random& GameRandom();

// A screen point of the finger as a world point at z = 0 through `camera` (main camera when null).
Engine::Vector3 FingerWorldPoint(Engine::Camera* camera, Engine::Vector2 screen);

// A data file of assets/LetterData ("LetterData/LetterA"); null and an error when missing or unreadable.
std::shared_ptr<const nlohmann::json> LoadLetterData(const std::string& path);
// A sprite resource; logs a warning when missing.
std::shared_ptr<Engine::Sprite> LoadSprite(const std::string& path);

// The break-up animation of a letter or object picture: a short pulse of its scale.
class BreakUpAnimation final : public Engine::Component {
public:
    ENGINE_CLONEABLE(BreakUpAnimation)
    static constexpr float DURATION = 0.5f;
    float pulseScale = 1.12f;

    void Play();
    bool isPlaying() const;
    void OnCreated() override;

private:
    Engine::Vector3 _restScale{1, 1, 1};
    float _endTime = -1;
};

}  // namespace LumoGame
