/*
 * Sets the circle upright on activation, then turns it a little each frame.
 */
#include "presentation/windows/ClickBlockerLoadingCircle.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace LumoCore {

void ClickBlockerLoadingCircle::OnActivated() { transform()->SetLocalRotation(Engine::Quaternion::identity()); }

void ClickBlockerLoadingCircle::OnFrame() {
    Engine::Vector3 e = transform()->localEulerAngles();
    // Scaled by frame time: a 0.02 s frame turns it by -2 degrees.
    e.z += DEGREES_PER_SECOND * Engine::Time::deltaTime();
    transform()->SetLocalEulerAngles(e);
}

}  // namespace LumoCore
