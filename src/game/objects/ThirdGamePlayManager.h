#pragma once
// Scene manager of the object game: draws the object number, loads the
// level for the letter and number, drives the sparkles and the way on.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace Engine {
class Camera;
class ParticleSystem;
class Transform;
}  // namespace Engine

namespace ThirdGamePlay {

class ThirdGamePlayManager final : public Engine::Component {
public:
    ENGINE_CLONEABLE(ThirdGamePlayManager)
    static inline ThirdGamePlayManager* Instance = nullptr;
    static constexpr const char* LEVEL_PREFIX = "LetterLevel/ThirdScene/Letter";
    static constexpr const char* NEXT_SCENE = "FirstGamePlay";

    Engine::Vector2 offset{0, 0};
    int puzzlePiecesInPlace = 0;
    Engine::Ref<Engine::ParticleSystem> _pieceParticle;
    Engine::Ref<Engine::Transform> _levelHolder;

    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;

    void StartParticle();
    void StopParticle();
    void DragParticle(Engine::Vector3 fingerWorldPoint);
    void NextSceneLetter();

    Engine::Camera* camera() const { return _camera.Get(); }
    Engine::GameObject* level() const { return _level.Get(); }

    static void ResetForTests() { Instance = nullptr; }

private:
    Engine::Ref<Engine::Camera> _camera;
    Engine::Ref<Engine::GameObject> _level;
};

}  // namespace ThirdGamePlay
