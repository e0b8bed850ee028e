// Kept apart from Audio.cpp so the mixer and outputs link without the frame loop.
#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"

namespace Engine {

void Audio::AttachToFrameLoop() {
    static bool attached = false;
    if (attached) return;
    attached = true;
    Application::RegisterSystem(FramePhase::Render, 1000, [] { Audio::Update(Time::unscaledDeltaTime()); });
}

}  // namespace Engine
