#pragma once
// Base of every pop-up window. Opened by WindowManager as a child of its canvas;
// CloseWindow starts closing (event and sound) and subclasses end the window with
// CloseWindowEnd, at once or after their own close animation.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace LumoCore {

class Window : public Engine::Component {
public:
    static constexpr const char* NO_SOUND = "__NO_SOUND__";

    std::string openWindowSoundName;
    std::string closeWindowSoundName;

    static inline Engine::Event<Window*> OnWindowOpenEvent;
    static inline Engine::Event<Window*> OnWindowCloseEvent;
    static inline Engine::Event<Window*> OnWindowDestroyEvent;

    // Called by the manager once the window is in place.
    virtual void OnWindowOpen();
    // Raises the close event and plays the close sound; does not destroy the window.
    // A window that is already closing ignores further calls.
    virtual void CloseWindow();
    // Destroys the window's object.
    void CloseWindowEnd();

    bool IsClosing() const { return _isClosing; }

    // The screen took another shape while the window is open (the canvas follows by itself);
    // a window with a layout of its own per shape lays itself out again here.
    virtual void OnScreenShapeChanged() {}
    // Whether the window was opened under windowName ("Folder/Name" opens as "Name").
    bool IsOpenedAs(const std::string& windowName) const;
    // Out of the window canvas at once and destroyed, without a close: another window takes its place.
    void RemoveForReplacement();

    void OnDestroyed() override;

    static void ResetForTests();

protected:
    void PlaySound(const std::string& soundName);

private:
    bool _isClosing = false;
};

}  // namespace LumoCore
