#pragma once
// Small particle emitter, enough for sparkles: particles start at the
// emitter (within `shapeRadius`), fly out at `startSpeed` in a random
// direction, fall with `gravityModifier` x 9.81 units/s^2, fade out over
// their lifetime, and are drawn as quads of the sprite (or solid squares).
// Simulated in OnFrame with scaled time.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace Engine {

class ParticleSystem final : public Renderer {
public:
    ENGINE_CLONEABLE(ParticleSystem)
    Color startColor = Color::white();
    float startSize = 0.2f;
    float startLifetime = 1.0f;
    float startSpeed = 2.0f;
    float gravityModifier = 0.0f;
    float emissionRate = 20.0f;  // particles a second while playing
    float duration = 1.0f;
    bool loop = true;
    bool playOnAwake = true;
    float shapeRadius = 0.0f;
    int maxParticles = 500;
    std::shared_ptr<Sprite> sprite;

    void Play();
    // Stops emitting; live particles finish (or all vanish with clear).
    void Stop(bool clear = false);
    void Clear() { _particles.clear(); }
    void Emit(int count);
    bool isPlaying() const { return _playing; }
    bool isEmitting() const { return _playing; }
    int particleCount() const { return static_cast<int>(_particles.size()); }
    // Advances by dt seconds (OnFrame calls it with the frame's delta).
    void Simulate(float dt);

    void OnActivated() override;
    void OnFrame() override;
    void Draw(DrawContext& ctx) override;

private:
    struct Particle {
        Vector2 position, velocity;
        float age, lifetime, size;
        Color color;
    };
    std::vector<Particle> _particles;
    bool _playing = false;
    bool _started = false;
    float _time = 0, _emitCarry = 0;
    uint32_t _seed = 12345;
    float Random01();
};

}  // namespace Engine
