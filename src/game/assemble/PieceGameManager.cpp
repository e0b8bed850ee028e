/*
 * Controls the sparkles that accompany a dragged piece: CreatePieceParticle sets the effect up
 * silent, and the manager starts, stops and moves it. Without a particle these calls do nothing.
 */
#include "game/assemble/PieceGameManager.h"

#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/assemble/LetterGameTools.h"

namespace LumoGame {

// A derived class that overrides this must call it, as FirstGamePlayManager does, or camera()
// stays null.
void PieceGameManager::OnCreated() { _camera = Engine::Camera::main(); }

void PieceGameManager::StartParticle() {
    if (_pieceParticle) _pieceParticle->Play();
}

void PieceGameManager::StopParticle() {
    if (_pieceParticle) _pieceParticle->Stop();
}

void PieceGameManager::DragParticle(Engine::Vector3 fingerWorldPoint) {
    // A finger at (3, 2) with an offset of (1, 0.5) puts the sparkles at (2, 1.5).
    if (_pieceParticle)
        _pieceParticle->transform()->SetPosition({fingerWorldPoint.x - offset.x, fingerWorldPoint.y - offset.y, 0});
}

Engine::ParticleSystem* CreatePieceParticle(Engine::Scene& scene, const char* sortingLayer) {
    Engine::GameObject* particleObject = scene.CreateGameObject("PieceParticle");
    auto* particle = particleObject->AddComponent<Engine::ParticleSystem>();
    particle->playOnAwake = false;
    particle->sprite = LoadSprite("Art/UI/Sparkle");
    particle->sortingLayerName = sortingLayer;
    particle->sortingOrder = -1;
    particle->startSize = 0.35f;
    particle->startLifetime = 0.6f;
    particle->startSpeed = 1.5f;
    particle->emissionRate = 30;
    particle->shapeRadius = 0.4f;
    return particle;
}

}  // namespace LumoGame
