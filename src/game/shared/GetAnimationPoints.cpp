/*
 * A coroutine started on activation clones the marker with no rotation once per frame, looking the
 * marker up afresh so that a missing one merely skips that frame.
 */
#include "game/shared/GetAnimationPoints.h"

#include "engine/core/Instantiate.h"
#include "engine/math/Quaternion.h"

void GetAnimationPoints::OnActivated() { StartRoutine(PlacePoints()); }

Engine::Routine GetAnimationPoints::PlacePoints() {
    while (true) {
        if (Engine::GameObject* point = _point.Get()) {
            Engine::Instantiate(*point, transform()->position(), Engine::Quaternion::identity(), _path.Get());
        }
        co_await Engine::Wait::Frame();
    }
}
