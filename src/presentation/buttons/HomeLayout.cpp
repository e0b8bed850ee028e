/*
 * Runs a start routine that waits for the loading screen to go and for the library to be ready,
 * then instantiates the canvas and keeps a reference to it. Until that reference is set, Show and
 * Hide have no effect, while the ClearBottom calls still leave their flags behind.
 */
#include "presentation/buttons/HomeLayout.h"

#include "core/Utils.h"
#include "engine/core/Instantiate.h"
#include "engine/core/TestReset.h"
#include "engine/core/Time.h"
#include "engine/util/Log.h"
#include "presentation/buttons/HomeButtonsCanvas.h"
#include "presentation/scenes/ScreenLoader.h"

namespace LumoCore {

void HomeLayout::OnCreated() { _instance = this; }

void HomeLayout::OnDestroyed() {
    // A newer layout may have registered itself already; its registration has to survive the end
    // of the old one.
    if (_instance == this) _instance = nullptr;
}

HomeButtonsCanvas* HomeLayout::homeButtonsCanvas() const { return _homeButtonsCanvas.Get(); }

void HomeLayout::OnStarted() { StartRoutine("HomeLayout", StartRoutineBody()); }

Engine::Routine HomeLayout::StartRoutineBody() {
    Engine::Wait::While transitionRuns([] { return ScreenLoader::instance && ScreenLoader::instance->IsLoadingScreen(); });
    co_await transitionRuns;
    if (!IsLibraryReady()) {
        float safeTimer = 0;
        // The timer starts only after the transition, so a 5 s transition and a library that stays
        // unready add up to about 8 s. Running out of time is logged, and the canvas is still
        // made.
        while (!IsLibraryReady()) {
            co_await Engine::Wait::Frame();
            safeTimer += Engine::Time::deltaTime();
            if (safeTimer > MAX_TIME_TO_WAIT) {
                Utils::SystemLogError("HomeLayout: safeTimer > MAX_TIME_TO_WAIT");
                break;
            }
        }
    }
    if (templatePath.empty()) co_return;
    Engine::GameObject* canvas = Engine::Instantiate(templatePath, nullptr);
    if (canvas) _homeButtonsCanvas = canvas->GetComponent<HomeButtonsCanvas>();
}

void HomeLayout::Show() {
    if (auto* canvas = _homeButtonsCanvas.Get()) canvas->SetVisible(true);
}

void HomeLayout::Hide() {
    if (auto* canvas = _homeButtonsCanvas.Get()) canvas->SetVisible(false);
}

void HomeLayout::HideAndDestroy() {
    if (auto* canvas = _homeButtonsCanvas.Get()) Engine::Destroy(canvas->gameObject());
    // The reference is dropped at once, so homeButtonsCanvas() returns null without waiting for
    // the destruction.
    _homeButtonsCanvas.Reset();
    Engine::Destroy(gameObject());
}

void HomeLayout::ClearBottomRight() {
    // Set first, so a canvas made later leaves the corner empty.
    _isClearBottomRightCalled = true;
    if (auto* canvas = _homeButtonsCanvas.Get()) canvas->ClearBottomRight();
}

void HomeLayout::ClearBottomLeft() {
    _isClearBottomLeftCalled = true;
    if (auto* canvas = _homeButtonsCanvas.Get()) canvas->ClearBottomLeft();
}

LUMO_TEST_RESET(Presentation, HomeLayout::ResetForTests);

}  // namespace LumoCore
