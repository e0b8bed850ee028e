#pragma once
// Where frames go: an SDL window that shows the software-rendered frame
// (the changed parts copied straight into the window's image; a letterboxed
// frame through SDL's renderer), or nothing (headless: the frame stays
// off-screen).
// Window events become Input events: the mouse is pointer 0, touches are
// pointers 1.., Escape/Backspace/the Android back key are the back key.
#include <cstdint>
#include <string>

struct SDL_Window;

namespace Engine {

struct DisplayOptions {
    int width = 1280, height = 720;
    bool headless = true;
    std::string screenshotFile;  // saved after the last of `frames` frames
    int frames = -1;
    std::string scriptFile;
    std::string title = "lumo-letters";
};

class Display {
public:
    // Sets the screen size, starts the script and the final screenshot
    // (Engine::Init calls it once the frame's systems stand).
    static void Setup(const DisplayOptions& options);
    // Opens the window; false (logged) when no display is available.
    static bool OpenWindow();
    // Once a frame: window events to Input. False when the window was closed.
    static bool PumpEvents();
    static void Close();
    static bool isWindowOpen();
    static SDL_Window* sdlWindow();
    // Frames presented to the window (frames where nothing changed are not).
    static uint64_t presentCount();
    static const DisplayOptions& options();

    // Where the frame shows on the desktop (window position plus the letterbox
    // of a rotated frame), in desktop pixels, and the window's X11 id (0 when
    // the window is not an X11 one). Nothing without a window.
    struct FramePlacement {
        int x = 0, y = 0, width = 0, height = 0;
        unsigned long x11Window = 0;
    };
    static bool GetFramePlacement(FramePlacement& placement);

    // Windows of the app's own beside the game's (the parents' browser): the
    // keyboard moving between them and the game's window is not the app
    // leaving, so it is neither a focus change nor a pause.
    class OwnWindows {
    public:
        virtual ~OwnWindows() = default;
        // Whether the keyboard focus is in one of the app's windows now, the game's included.
        virtual bool HoldFocus() = 0;
    };
    // Installed once by the facility that opens such windows; null removes it.
    static void SetOwnWindows(OwnWindows* windows);
    // One of them gained or lost the keyboard: whether the app is still in front is looked at again.
    static void OwnWindowFocusChanged();
    // Gives the keyboard to the game's window (a window of ours that had it is gone).
    static void FocusGameWindow();
};

}  // namespace Engine
