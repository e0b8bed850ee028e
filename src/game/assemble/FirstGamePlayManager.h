#pragma once
// Scene manager of the assembly game: loads the chosen letter's level,
// drives the sparkles under a dragged piece and the next button.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector.h"

namespace Engine {
class Button;
class Camera;
class ParticleSystem;
class Transform;
}  // namespace Engine

namespace FirstGamePlay {

class FirstGamePlayManager final : public Engine::Component {
public:
    ENGINE_CLONEABLE(FirstGamePlayManager)
    static inline FirstGamePlayManager* Instance = nullptr;
    static constexpr const char* LEVEL_PREFIX = "LetterLevel/FirstScene/Letter";

    Engine::Vector2 offset{0, 0};
    int puzzlePiecesInPlace = 0;

    Engine::Ref<Engine::ParticleSystem> _pieceParticle;
    Engine::Ref<Engine::Transform> _levelHolder;
    Engine::Ref<Engine::Button> _nextButton;

    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;

    void StartParticle();
    void StopParticle();
    // The particle to the finger's world point minus offset.
    void DragParticle(Engine::Vector3 fingerWorldPoint);
    // The next button's click.
    void LoadNextScene();

    Engine::Camera* camera() const { return _camera.Get(); }
    Engine::GameObject* level() const { return _level.Get(); }

    static void ResetForTests() { Instance = nullptr; }

private:
    Engine::Routine StartLevel();

    Engine::Ref<Engine::Camera> _camera;
    Engine::Ref<Engine::GameObject> _level;
    bool _leaving = false;
};

}  // namespace FirstGamePlay
