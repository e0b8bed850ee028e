#pragma once
// What the scene managers of the assembly and object games share: the level
// holder, the loaded level, and the sparkles that follow a dragged piece.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace Engine {
class Camera;
class ParticleSystem;
class Scene;
class Transform;
}  // namespace Engine

namespace LumoGame {

class PieceGameManager : public Engine::Component {
public:
    Engine::Vector2 offset{0, 0};
    int puzzlePiecesInPlace = 0;
    Engine::Ref<Engine::ParticleSystem> _pieceParticle;
    Engine::Ref<Engine::Transform> _levelHolder;

    void OnCreated() override;

    void StartParticle();
    void StopParticle();
    // The particle to the finger's world point minus offset.
    void DragParticle(Engine::Vector3 fingerWorldPoint);

    Engine::Camera* camera() const { return _camera.Get(); }
    Engine::GameObject* level() const { return _level.Get(); }

protected:
    Engine::Ref<Engine::Camera> _camera;
    Engine::Ref<Engine::GameObject> _level;
};

// The sparkles under a dragged piece, on `sortingLayer` just below the piece; not playing.
Engine::ParticleSystem* CreatePieceParticle(Engine::Scene& scene, const char* sortingLayer);

}  // namespace LumoGame
