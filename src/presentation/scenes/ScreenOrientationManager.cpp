/*
 * Switches the device between the game's own orientation and a temporary one, and reports through
 * a callback whether the screen followed. The game's orientation, shape and size are recorded at
 * creation and again when the screen changes outside a switch. Each switch sets the busy flag,
 * wraps the callback with Chain, sets the device and waits in a routine; the wrapped callback
 * clears the flag, so every way out of a switch has to call it. Device access goes through
 * OrientationDevice, which can be replaced.
 */
#include "presentation/scenes/ScreenOrientationManager.h"

#include <cmath>

#include "core/PersistentInstance.h"
#include "engine/core/Instantiate.h"
#include "engine/core/TestReset.h"
#include "engine/core/Time.h"
#include "engine/core/Screen.h"
#include "engine/util/Log.h"
#include "presentation/scenes/ScreenTypeExtensionMethods.h"
#include "presentation/windows/WindowManager.h"

namespace LumoCore {

// Settings are numbered from 1 (portrait) to 5 (automatic), the screen's enum from 0.
int OrientationDevice::Orientation() const { return static_cast<int>(Engine::Screen::orientation()) + 1; }

// Values outside 1 to 5 are ignored; LANDSCAPE_LEFT, 3, becomes enum value 2.
void OrientationDevice::SetOrientation(int orientation) {
    if (orientation < ScreenOrientationManager::PORTRAIT || orientation > ScreenOrientationManager::AUTO_ROTATION) return;
    Engine::Screen::SetOrientation(static_cast<Engine::ScreenOrientation>(orientation - 1));
}

namespace {
OrientationDevice theScreen;
OrientationDevice* installedDevice = nullptr;

int DeviceOrientation() { return OrientationDevice::Get().Orientation(); }
void SetDeviceOrientation(int orientation) { OrientationDevice::Get().SetOrientation(orientation); }
}  // namespace

void OrientationDevice::Install(OrientationDevice* device) { installedDevice = device; }

OrientationDevice& OrientationDevice::Get() { return installedDevice ? *installedDevice : theScreen; }

void ScreenOrientationManager::OnCreated() {
    if (!LumoCore::KeepFirstInstance(_instance, this)) return;
    RecordGameScreen();
    // A device turned (or a window resized) by the user while the game has its own orientation
    // gives the game that orientation and shape, as a start in it would; the app's own switches don't.
    Engine::Ref<ScreenOrientationManager> self(this);
    // While busy or out of the game's orientation, a size change comes from a switch; recording it
    // would lose the orientation to return to.
    _screenHandler.Set([self] {
        if (self && !self->_isBusy && !self->_isOutOfGameOrientation) self->RecordGameScreen();
    });
}

void ScreenOrientationManager::RecordGameScreen() {
    _gameScreenOrientation = DeviceOrientation();
    _gameScreenType = Utils::GetScreenType();
    Engine::Vector2 size = Utils::ScreenSize();
    // Rounded, since a plain cast would turn 1079.9 into 1079.
    _gameResolution = {static_cast<int>(std::lround(size.x)), static_cast<int>(std::lround(size.y))};
}

void ScreenOrientationManager::OnDestroyed() {
    // Detached first, so no screen change reaches a component being destroyed.
    _screenHandler.Reset();
    if (_instance == this) _instance = nullptr;
}

ScreenOrientationManager::Callback ScreenOrientationManager::Chain(Callback onFinish) {
    // The caller's callback runs while still busy: a switch asked from inside it is ignored.
    Engine::Ref<ScreenOrientationManager> self(this);
    return [self, onFinish = std::move(onFinish)](bool success) {
        if (onFinish) onFinish(success);
        if (self) self->_isBusy = false;
    };
}

void ScreenOrientationManager::EnterOrientation(bool portrait, Callback onFinish) {
    // A request made while busy is dropped, and its callback is not called.
    if (_isBusy) return;
    _isBusy = true;
    Callback done = Chain(std::move(onFinish));
    if (portrait && IsPortrait(_gameScreenType)) {
        done(true);
        return;
    }
    // In the editor the device is left alone, and the routine just waits for the screen to take
    // the wanted shape.
    if (!Utils::IsEditor) SetDeviceOrientation(portrait ? PORTRAIT : LANDSCAPE_LEFT);
    _isOutOfGameOrientation = true;
    StartRoutine("WaitForOrientation", WaitForOrientation(portrait, std::move(done)));
}

void ScreenOrientationManager::ReturnToGameOrientationIfNeeded(Callback onFinish) {
    if (_isBusy) return;
    _isBusy = true;
    Callback done = Chain(std::move(onFinish));
    // With nothing to undo, success is reported at once and the device is not touched.
    if (!_isOutOfGameOrientation) {
        done(true);
        return;
    }
    if (!Utils::IsEditor) SetDeviceOrientation(_gameScreenOrientation);
    // Cleared before the screen has turned; the busy flag keeps the size handler from recording
    // until the wait ends.
    _isOutOfGameOrientation = false;
    StartRoutine("WaitForOrientation", WaitForOrientation(IsPortrait(_gameScreenType), std::move(done)));
}

Engine::Routine ScreenOrientationManager::WaitForOrientation(bool portrait, Callback onFinish) {
    // A screen already in the wanted shape succeeds without showing the blocker.
    if (Utils::IsPortrait() == portrait) {
        onFinish(true);
        co_return;
    }
    if (WindowManager::instance) WindowManager::instance->ShowClickBlocker();
    float timer = 0;
    while (Utils::IsPortrait() != portrait) {
        co_await Engine::Wait::Frame();
        timer += Engine::Time::deltaTime();
        // Time is summed frame by frame: at 0.5 s a frame, six frames reach exactly 3.0 and go on,
        // and the seventh gives up.
        if (timer > MAX_WAIT_SECONDS) {
            Engine::Log::Error("Error: Waiting for screen orientation for too long!");
            if (WindowManager::instance) WindowManager::instance->HideClickBlocker();
            onFinish(false);
            co_return;
        }
    }
    // The blocker goes before the callback runs, as on the timeout path, so the callback starts
    // with it hidden.
    if (WindowManager::instance) WindowManager::instance->HideClickBlocker();
    onFinish(true);
}

void ScreenOrientationManager::ResetForTests() {
    _instance = nullptr;
    OrientationDevice::Install(nullptr);
}

LUMO_TEST_RESET(Presentation, ScreenOrientationManager::ResetForTests);

}  // namespace LumoCore
