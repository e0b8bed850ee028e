/*
 * Runs and draws skeletal characters for the world component and the canvas component. Both hold a
 * SkeletonInstance, which builds a skeleton and an animation state from shared data and poses the
 * one from the other. Activation puts a component on one common list. Once a frame
 * SkeletonSystem::Update walks that list and advances the components that may run, while drawing
 * only reads the finished pose and turns it into textured quads.
 */
#include "engine/skeletal/SkeletonAnimation.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/TestReset.h"
#include "engine/core/Time.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "engine/util/Log.h"

namespace Engine::Skeletal {

// --- instance ---

bool SkeletonInstance::Initialize(bool overwrite) {
    if (_skeleton && !overwrite) return true;
    if (!_data || overwrite) {
        // Without a path there is nothing to load: data already set is built afresh, which
        // restarts the initial animation, and no data gives false.
        if (skeletonDataPath.empty()) return _data != nullptr && (SetSkeletonData(_data), true);
        RegisterResourceLoaders();
        auto data = Resources::Load<SkeletonData>(skeletonDataPath);
        if (!data) {
            Log::Error("Skeleton data not found: " + skeletonDataPath);
            return false;
        }
        _data = data;
    }
    SetSkeletonData(_data);
    return true;
}

// Rebuilds the instance from nothing, so pointers taken earlier from skeleton() and state() are
// dead after this call. The parameter is its own shared_ptr, which is why Initialize can pass
// _data itself. Null data leaves the instance invalid, and it then neither updates nor draws.
void SkeletonInstance::SetSkeletonData(std::shared_ptr<const SkeletonData> data) {
    _data = std::move(data);
    _skeleton.reset();
    _state.reset();
    if (!_data) return;
    _skeleton = std::make_unique<Skeleton>(_data);
    _state = std::make_shared<AnimationState>(_data);
    if (!initialSkinName.empty() && initialSkinName != "default" && !_skeleton->SetSkin(initialSkinName))
        Log::Warning("Skeleton " + _data->name + ": no skin named " + initialSkinName);
    // Must follow the skin choice, because slots keep their old attachments until this call looks
    // them up again.
    _skeleton->SetSlotsToSetupPose();
    if (!initialAnimation.empty() && !_state->SetAnimation(0, initialAnimation, loop))
        Log::Warning("Skeleton " + _data->name + ": no animation named " + initialAnimation);
    // Poses at once, so that a draw before the first Update already shows the initial animation.
    ApplyNow();
}

void SkeletonInstance::Update(float delta) {
    if (!_skeleton) return;
    _state->Update(delta * timeScale);
    if (!_skeleton) return;  // a callback swapped the data
    ApplyNow();
}

void SkeletonInstance::ApplyNow() {
    if (!_skeleton) return;
    // Bones without a timeline in the current animation would otherwise keep the pose of an
    // earlier one. Slots are not reset here, so an attachment set by hand stays until an animation
    // changes it. World transforms come last because they are computed from the local values just
    // written.
    _skeleton->SetBonesToSetupPose();
    _state->Apply(*_skeleton);
    _skeleton->UpdateWorldTransform();
}

// --- system ---

namespace {
struct SystemState {
    std::vector<Ref<Component>> active;
    bool installed = false;
    SystemToken token = 0;
};
SystemState& S() {
    static SystemState s;
    return s;
}
void Track(Component* c) {
    SkeletonSystem::Install();
    auto& list = S().active;
    Ref<Component> ref(c);
    // The search keeps a component that is activated twice from being advanced twice a frame.
    if (std::find(list.begin(), list.end(), ref) == list.end()) list.push_back(ref);
}
void Untrack(Component* c) { std::erase(S().active, Ref<Component>(c)); }
}  // namespace

void SkeletonSystem::Install() {
    auto& s = S();
    if (s.installed) return;
    s.installed = true;
    s.token = Application::RegisterSystem(FramePhase::Animations, 10, [] { SkeletonSystem::Update(); });
}

void SkeletonSystem::Update() {
    float dt = Time::deltaTime();
    auto snapshot = S().active;  // callbacks may start or stop characters
    for (auto& ref : snapshot) {
        Component* c = ref.Get();
        // A callback earlier in this pass may have destroyed or disabled a component that is still
        // in the copy, so each one is checked right before its step.
        if (!c || !c->isActiveAndEnabled() || SceneManager::IsPaused(c->gameObject())) continue;
        if (auto* a = dynamic_cast<SkeletonAnimation*>(c)) a->instance().Update(dt);
        else if (auto* g = dynamic_cast<SkeletonGraphic*>(c)) g->instance().Update(dt);
    }
    std::erase_if(S().active, [](const Ref<Component>& r) { return r.IsNull(); });
}

void SkeletonSystem::ResetForTests() {
    auto& s = S();
    s.active.clear();
    if (s.installed) Application::UnregisterSystem(s.token);
    s.installed = false;
}

// --- drawing helper ---

namespace {
// Keeps the order BuildQuads gives, since that is the draw order. The two components differ only
// in toWorld, tint and material.
template <class ToWorld>
void DrawQuads(const Skeleton& skeleton, DrawContext& ctx, Color tint, ToWorld toWorld, const Material* material) {
    std::vector<SkeletonQuad> quads;
    skeleton.BuildQuads(quads);
    for (const auto& q : quads) {
        if (!q.page || !q.page->texture) continue;
        Vector2 world[4];
        for (int i = 0; i < 4; ++i) world[i] = toWorld(q.positions[i]);
        ctx.DrawPolygon(world, q.uvs, nullptr, 4, q.page->texture.get(), tint * q.color, material);
    }
}
// A clone shares the read-only data but gets its own skeleton and state, starting at the initial
// animation and not at the source's current time. Plain settings are copied first because
// SetSkeletonData reads the skin, animation and loop values.
SkeletonInstance CopySettings(const SkeletonInstance& o) {
    SkeletonInstance i;
    i.skeletonDataPath = o.skeletonDataPath;
    i.initialSkinName = o.initialSkinName;
    i.initialAnimation = o.initialAnimation;
    i.loop = o.loop;
    i.timeScale = o.timeScale;
    if (o.skeletonData()) i.SetSkeletonData(o.skeletonData());
    return i;
}
}  // namespace

// --- world component ---

SkeletonAnimation::SkeletonAnimation(const SkeletonAnimation& other)
    : Renderer(other), _instance(CopySettings(other._instance)) {}

// A point 250 pixels right of the skeleton's origin becomes 2.5 units in local space, and then the
// transform is applied.
Vector2 SkeletonAnimation::SkeletonToWorld(Vector2 p) const {
    Vector3 w = transform()->TransformPoint({p.x / PIXELS_PER_UNIT, p.y / PIXELS_PER_UNIT, 0});
    return {w.x, w.y};
}

void SkeletonAnimation::OnCreated() {
    if (!_instance.valid()) _instance.Initialize();
}
void SkeletonAnimation::OnActivated() { Track(this); }
void SkeletonAnimation::OnDeactivated() { Untrack(this); }

void SkeletonAnimation::Draw(DrawContext& ctx) {
    if (!_instance.valid()) return;
    DrawQuads(*_instance.skeleton(), ctx, Color::white(), [this](Vector2 p) { return SkeletonToWorld(p); },
              sharedMaterial.get());
}

// --- UI component ---

SkeletonGraphic::SkeletonGraphic(const SkeletonGraphic& other)
    : Graphic(other), scale(other.scale), _instance(CopySettings(other._instance)) {}

Vector2 SkeletonGraphic::SkeletonToWorld(Vector2 p) const {
    Vector3 w = transform()->TransformPoint({p.x * scale, p.y * scale, 0});
    return {w.x, w.y};
}

void SkeletonGraphic::OnCreated() {
    if (!_instance.valid()) _instance.Initialize();
}
void SkeletonGraphic::OnActivated() { Track(this); }
void SkeletonGraphic::OnDeactivated() { Untrack(this); }

void SkeletonGraphic::Populate(DrawContext& ctx, Color tint) {
    if (!_instance.valid()) return;
    DrawQuads(*_instance.skeleton(), ctx, tint, [this](Vector2 p) { return SkeletonToWorld(p); }, material.get());
}

LUMO_TEST_RESET(Engine, SkeletonSystem::ResetForTests);

}  // namespace Engine::Skeletal
