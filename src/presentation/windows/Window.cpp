/*
 * Raises the static events and plays the sounds that mark a window's opening and closing. Closing
 * does not destroy: CloseWindowEnd does that later, and RemoveForReplacement without any close.
 * Outside application quit, OnDestroyed then tells WindowManager, which drops the window from its
 * open list.
 */
#include "presentation/windows/Window.h"

#include "core/AppLifecycleListener.h"
#include "core/SettingsManager.h"
#include "engine/core/Instantiate.h"
#include "engine/core/TestReset.h"
#include "presentation/windows/WindowManager.h"

namespace LumoCore {

void Window::OnWindowOpen() {
    if (!openWindowSoundName.empty()) PlaySound(openWindowSoundName);
    OnWindowOpenEvent.Raise(this);
}

void Window::CloseWindow() {
    // A second close (back key during a close animation) must not repeat the event and sound.
    if (_isClosing) return;
    // Set before the event is raised, so a listener that calls CloseWindow again returns at once.
    _isClosing = true;
    OnWindowCloseEvent.Raise(this);
    if (closeWindowSoundName.empty() && SettingsManager::instance)
        closeWindowSoundName = SettingsManager::instance->ExtraSettings().defaultCloseWindowSound;
    if (closeWindowSoundName != NO_SOUND) PlaySound(closeWindowSoundName);
}

bool Window::IsOpenedAs(const std::string& windowName) const {
    const size_t slash = windowName.rfind('/');
    return gameObject()->name == (slash == std::string::npos ? windowName : windowName.substr(slash + 1));
}

void Window::RemoveForReplacement() {
    // Destroy is deferred; once detached, the window no longer blocks another of its name in the
    // manager's lookup under the canvas.
    transform()->SetParent(nullptr, false);
    Engine::Destroy(gameObject());
}

void Window::CloseWindowEnd() {
    if (gameObject()) Engine::Destroy(gameObject());
}

void Window::OnDestroyed() {
    if (AppLifecycleListener::IsApplicationQuitting) return;
    OnWindowDestroyEvent.Raise(this);
    if (WindowManager::instance) WindowManager::instance->OnWindowDestroyed(this);
}

void Window::PlaySound(const std::string& soundName) { WindowManager::PlayWindowSound(soundName); }

void Window::ResetForTests() {
    OnWindowOpenEvent.Clear();
    OnWindowCloseEvent.Clear();
    OnWindowDestroyEvent.Clear();
}

LUMO_TEST_RESET(Presentation, Window::ResetForTests);

}  // namespace LumoCore
