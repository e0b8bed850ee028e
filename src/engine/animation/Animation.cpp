/*
 * Plays animation clips on game objects and raises the clips' named events. Activated components
 * enter one shared registry, and the first activation installs a single frame system that runs
 * UpdateAll over it. For each running component, Advance moves the time on, raises the events
 * passed and poses the object through Sample. The stored time keeps growing, and Sample alone
 * folds it into the clip's length.
 */
#include "engine/animation/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/TestReset.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "engine/util/Log.h"

namespace Engine {

namespace {
struct Registry {
    std::vector<Ref<Animation>> active;
    bool installed = false;
    SystemToken token = 0;
};
// Built on first use, so it does not depend on the order in which static objects are initialised.
Registry& R() {
    static Registry r;
    return r;
}
}  // namespace

// Copies the settings and the clip list, sharing the clip objects, but not the playback state.
Animation::Animation(const Animation& o)
    : Component(o), clip(o.clip), playAutomatically(o.playAutomatically), overrideWrap(o.overrideWrap),
      wrapMode(o.wrapMode), _clips(o._clips) {}

void Animation::AddClip(std::shared_ptr<AnimationClip> c, const std::string& name) {
    if (!c) return;
    std::string n = name.empty() ? c->name : name;
    for (auto& e : _clips)
        if (e.name == n) {
            // A name already in the list gets the new clip in its old slot, so names stay unique
            // for GetClip.
            e.clip = c;
            return;
        }
    _clips.push_back({n, c});
    if (!clip) clip = c;
}

bool Animation::AddClip(const std::string& resourcePath) {
    AnimationClip::RegisterResourceLoader();
    auto c = Resources::Load<AnimationClip>(resourcePath);
    if (!c) {
        Log::Error("Animation clip not found: " + resourcePath);
        return false;
    }
    AddClip(c);
    return true;
}

std::shared_ptr<AnimationClip> Animation::GetClip(const std::string& name) const {
    for (auto& e : _clips)
        if (e.name == name) return e.clip;
    return nullptr;
}

bool Animation::Play() {
    if (!clip) return false;
    _playing = clip;
    _time = 0;
    // Poses the object at time 0 right away instead of waiting for the next frame's update.
    Sample();
    return true;
}

bool Animation::Play(const std::string& name) {
    auto c = GetClip(name);
    if (!c) {
        Log::Warning("Animation on " + (gameObject() ? gameObject()->name : std::string()) + ": no clip named " + name);
        return false;
    }
    _playing = c;
    _time = 0;
    Sample();
    return true;
}

void Animation::Stop() { _playing = nullptr; }

bool Animation::IsPlaying(const std::string& name) const {
    // Compares clips, not names: once AddClip has replaced the clip under this name, the old one
    // still playing no longer counts.
    return _playing && _playing == GetClip(name);
}

void Animation::Sample() {
    auto c = _playing ? _playing : clip;
    if (!c || !gameObject()) return;
    WrapMode wrap = overrideWrap ? wrapMode : c->wrap;
    float d = c->duration;
    float t = _time;
    // A clip of zero length skips the folding, since fmod by 0 gives no usable time.
    if (d > 0) {
        if (wrap == WrapMode::Loop) t = std::fmod(t, d);
        else if (wrap == WrapMode::PingPong) {
            // One round trip lasts 2 * d. With d = 2, time 3 gives u = 3 and samples at 1, on the
            // way back.
            float u = std::fmod(t, 2 * d);
            t = u > d ? 2 * d - u : u;
        } else t = std::min(t, d);
    }
    c->Sample(*gameObject(), t);
}

void Animation::Advance(float delta) {
    if (!_playing) return;
    auto c = _playing;
    float before = _time;
    _time += delta;
    WrapMode wrap = overrideWrap ? wrapMode : c->wrap;
    float d = c->duration;
    // Events passed in this step (each cycle when looping).
    if (!c->events.empty() && d > 0) {
        // Starts at the cycle that contains the old time. With d = 1, a step from 0.9 to 1.2
        // visits cycles 0 and 1, so an event at 0.1 is raised once, at 1.1.
        for (float cycle = std::floor(before / d) * d; cycle <= _time; cycle += d) {
            for (auto& e : c->events) {
                float at = cycle + e.time;
                // The start of the step is excluded and its end included, so neighbouring steps do
                // not raise an event twice. Time 0 needs its own test, as nothing lies before it.
                bool passed = (before == 0 && at == 0) || (at > before && at <= _time);
                if (passed && (wrap != WrapMode::Once || cycle == 0)) onEvent.Raise(e.name);
            }
            if (wrap == WrapMode::Once) break;
        }
    }
    Sample();
    // Runs after Sample, so the object keeps the last pose. Comparing with c spares a clip that an
    // event handler started during this step.
    if (wrap == WrapMode::Once && _time >= d && _playing == c) _playing = nullptr;
}

void Animation::OnActivated() {
    if (!R().installed) {
        R().installed = true;
        R().token = Application::RegisterSystem(FramePhase::Animations, 0, [] { Animation::UpdateAll(); });
    }
    Ref<Animation> r(this);
    // A second entry would advance the component twice per frame.
    if (std::find(R().active.begin(), R().active.end(), r) == R().active.end()) R().active.push_back(r);
    if (playAutomatically && clip && !_playing) Play();
}

void Animation::OnDeactivated() { std::erase(R().active, Ref<Animation>(this)); }

void Animation::UpdateAll() {
    float dt = Time::deltaTime();
    // Event handlers may activate or deactivate components, which changes the registry, so the
    // loop runs over a copy.
    auto snapshot = R().active;
    for (auto& r : snapshot)
        if (Animation* a = r.Get(); a && a->isActiveAndEnabled() && !SceneManager::IsPaused(a->gameObject()))
            a->Advance(dt);
    std::erase_if(R().active, [](const Ref<Animation>& r) { return r.IsNull(); });
}

void Animation::ResetForTests() {
    R().active.clear();
    if (R().installed) Application::UnregisterSystem(R().token);
    R().installed = false;
}

LUMO_TEST_RESET(Engine, Animation::ResetForTests);

}  // namespace Engine
