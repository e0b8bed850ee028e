#pragma once
// Authoring aid: while active, drops a copy of the point marker at this
// object's position every frame under the path object, leaving the trail of
// an animated object's path.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class GetAnimationPoints final : public Engine::Component {
public:
    ENGINE_CLONEABLE(GetAnimationPoints)

    void SetPath(Engine::Transform* path) { _path = path; }
    void SetPoint(Engine::GameObject* point) { _point = point; }
    Engine::Transform* path() const { return _path.Get(); }

    void OnActivated() override;

private:
    Engine::Routine PlacePoints();

    Engine::Ref<Engine::Transform> _path;
    Engine::Ref<Engine::GameObject> _point;
};
