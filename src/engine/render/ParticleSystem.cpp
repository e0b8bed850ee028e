/*
 * Simulates and draws simple particles. Each frame Simulate emits new ones while playing, then
 * ages and moves them all, dropping those past their lifetime; Draw turns the rest into quads.
 * Stopping ends emission only, so living particles play out unless cleared.
 */
#include "engine/render/ParticleSystem.h"

#include <cmath>

#include "engine/core/Core.h"

namespace Engine {

float ParticleSystem::Random01() {
    // The low eight bits, the least random in a generator of this kind, are dropped.
    _seed = _seed * 1664525u + 1013904223u;
    return float(_seed >> 8) / float(1u << 24);
}

void ParticleSystem::OnActivated() {
    if (playOnAwake && !_started) Play();
    _started = true;
}

void ParticleSystem::Play() {
    _playing = true;
    _time = 0;
    _emitCarry = 0;
}

void ParticleSystem::Stop(bool clear) {
    _playing = false;
    if (clear) _particles.clear();
}

void ParticleSystem::Emit(int count) {
    Vector2 origin = transform()->position().xy();
    for (int i = 0; i < count && static_cast<int>(_particles.size()) < maxParticles; ++i) {
        float a = Random01() * 6.2831853f;
        Vector2 dir{std::cos(a), std::sin(a)};
        // The square root spreads particles evenly over the disc; a plain random radius would
        // crowd the centre.
        float r = shapeRadius * std::sqrt(Random01());
        _particles.push_back({origin + dir * r, dir * startSpeed, 0.0f, startLifetime, startSize, startColor});
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    if (_playing) {
        _time += dt;
        // Carries fractions over: 10 a second at dt 0.25 gives 2.5, so 2 are emitted and 0.5
        // waits.
        _emitCarry += emissionRate * dt;
        int n = static_cast<int>(_emitCarry);
        _emitCarry -= n;
        Emit(n);
        if (!loop && _time >= duration) _playing = false;
    }
    const float g = -9.81f * gravityModifier;
    size_t w = 0;
    for (size_t i = 0; i < _particles.size(); ++i) {
        Particle p = _particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity.y += g * dt;
        p.position += p.velocity * dt;
        // Packs survivors to the front in their old order; `w` never overtakes `i`.
        _particles[w++] = p;
    }
    _particles.resize(w);
}

void ParticleSystem::OnFrame() { Simulate(Time::deltaTime()); }

void ParticleSystem::Draw(DrawContext& ctx) {
    Rect uv = sprite ? sprite->uvRect() : Rect{0, 0, 1, 1};
    const Texture2D* tex = sprite ? sprite->texture().get() : nullptr;
    for (const Particle& p : _particles) {
        float h = p.size * 0.5f;
        Vector2 c[4] = {p.position + Vector2{-h, -h}, p.position + Vector2{-h, h}, p.position + Vector2{h, h},
                        p.position + Vector2{h, -h}};
        Color col = p.color;
        // Fades linearly: at age 1 of 4, alpha is scaled by 0.75.
        col.a *= 1.0f - p.age / p.lifetime;
        ctx.DrawQuad(c, uv, tex, col, sharedMaterial.get());
    }
}

}  // namespace Engine
