#include "engine/window/Display.h"

#include <SDL.h>

#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/window/InputScript.h"
#include "engine/render/Graphics.h"
#include "engine/core/Screen.h"
#include "engine/util/Log.h"

namespace Engine {

namespace {
unsigned long X11WindowId(SDL_Window* window);

struct State {
    DisplayOptions options;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int texW = 0, texH = 0;
    bool exposed = true;  // the window needs the frame shown again
    bool softwareRenderer = false;
    bool textureStale = false;
    std::vector<SDL_Rect> rects;  // the tiles sent to the window, kept from frame to frame
    uint64_t presents = 0;
    EventToken presentToken = 0;
    EventToken screenshotToken = 0;
    std::map<SDL_FingerID, int> fingers;
    int nextFinger = 1;
    // Where a device would send the app to the background: the window is
    // minimised or hidden, or it lost the focus it had (another app in front).
    bool minimised = false;
    bool hadFocus = false;
    bool windowFocused = false;
    bool unfocused = false;
    Display::OwnWindows* ownWindows = nullptr;
};
State& S() {
    static State s;
    return s;
}

// With the software renderer and a frame the size of the window, the
// changed tiles go straight into the window's image and only they are sent
// to the display (the renderer would copy and send the whole frame).
bool PresentToSurface(const RenderTarget& f, const DrawRegion& damage, bool whole) {
    State& s = S();
    if (!s.softwareRenderer) return false;
    SDL_Surface* surface = SDL_GetWindowSurface(s.window);
    if (!surface || surface->w != f.width() || surface->h != f.height()) return false;
    if (!whole && damage.Empty()) return true;
    std::vector<SDL_Rect>& rects = s.rects;
    rects.clear();
    if (whole || damage.Full()) rects.push_back({0, 0, f.width(), f.height()});
    else
        for (const RectInt& r : damage.Rects()) rects.push_back({r.x, r.y, r.width, r.height});
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    for (const SDL_Rect& r : rects) {
        const uint32_t* from = f.data() + static_cast<size_t>(r.y) * f.width() + r.x;
        auto* to = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(r.y) * surface->pitch +
                   static_cast<size_t>(r.x) * surface->format->BytesPerPixel;
        SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_ABGR8888, from, f.width() * 4, surface->format->format, to,
                          surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (SDL_UpdateWindowSurfaceRects(s.window, rects.data(), static_cast<int>(rects.size())) != 0) return false;
    s.exposed = false;
    ++s.presents;
    return true;
}

// Shows the frame: only the tiles the renderer redrew go up to the texture,
// and a frame where nothing changed presents nothing (unless the window
// asked to be drawn again).
void Present() {
    State& s = S();
    if (!s.renderer) return;
    const RenderTarget& f = Graphics::frame();
    if (f.width() <= 0 || f.height() <= 0) return;
    bool whole = false;
    if (!s.texture || s.texW != f.width() || s.texH != f.height()) {
        if (s.texture) SDL_DestroyTexture(s.texture);
        s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, f.width(),
                                      f.height());
        s.texW = f.width();
        s.texH = f.height();
        // A turned frame is shrunk into the window: a nearest-pixel shrink
        // drops whole columns and rows, so thin glyph stems vanish in some
        // words and stay in others (text that looks bold in places, seams).
        if (s.texture) SDL_SetTextureScaleMode(s.texture, SDL_ScaleModeLinear);
        // Letterboxes a rotated frame and maps mouse events to frame pixels.
        SDL_RenderSetLogicalSize(s.renderer, f.width(), f.height());
        whole = true;
    }
    if (!s.texture) return;
    const DrawRegion& damage = Graphics::damage();
    if (PresentToSurface(f, damage, whole || s.exposed)) {
        s.textureStale = true;  // the texture missed what went straight to the window
        return;
    }
    if (whole || s.textureStale || damage.Full()) {
        s.textureStale = false;
        SDL_UpdateTexture(s.texture, nullptr, f.data(), f.width() * 4);
    } else if (!damage.Empty()) {
        for (const RectInt& r : damage.Rects()) {
            SDL_Rect rect{r.x, r.y, r.width, r.height};
            SDL_UpdateTexture(s.texture, &rect, f.data() + static_cast<size_t>(r.y) * f.width() + r.x, f.width() * 4);
        }
    } else if (!s.exposed) {
        return;
    }
    s.exposed = false;
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
    SDL_RenderCopy(s.renderer, s.texture, nullptr, nullptr);
    SDL_RenderPresent(s.renderer);
    ++s.presents;
}

// Window events after which the window's contents must be shown again.
bool NeedsRedraw(Uint8 event) {
    return event == SDL_WINDOWEVENT_EXPOSED || event == SDL_WINDOWEVENT_SIZE_CHANGED ||
           event == SDL_WINDOWEVENT_RESTORED || event == SDL_WINDOWEVENT_SHOWN || event == SDL_WINDOWEVENT_MAXIMIZED;
}

Vector2 ToScreen(float x, float y) { return {x, float(Screen::height()) - y}; }

void UpdatePhysicalSize() {
    State& s = S();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(s.renderer, &w, &h);
    if (w > 0 && h > 0) Screen::SetPhysicalSize(w, h);
}

void UpdatePause() {
    State& s = S();
    Application::NotifyPause(s.minimised || s.unfocused);
}

// Leaving: focus, then pause; coming back: pause, then focus (as a device does).
// The keyboard in one of the app's own windows is still the app in front; a
// window that never had focus (no window manager) is not sent away.
void UpdateFocus() {
    State& s = S();
    const bool inApp = s.windowFocused || (s.ownWindows && s.ownWindows->HoldFocus());
    s.unfocused = s.hadFocus && !inApp;
    if (s.unfocused) Application::NotifyFocus(false);
    UpdatePause();
    if (!s.unfocused && s.hadFocus) Application::NotifyFocus(true);
}

void OnWindowEvent(const SDL_WindowEvent& e) {
    State& s = S();
    switch (e.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED: UpdatePhysicalSize(); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        s.hadFocus = true;
        s.windowFocused = true;
        UpdateFocus();
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        s.windowFocused = false;
        UpdateFocus();
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        s.minimised = true;
        UpdatePause();
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
        s.minimised = false;
        UpdatePause();
        break;
    default: break;
    }
}
}  // namespace

const DisplayOptions& Display::options() { return S().options; }

void Display::Setup(const DisplayOptions& options) {
    State& s = S();
    s.options = options;
    int w = options.width > 0 ? options.width : 1280, h = options.height > 0 ? options.height : 720;
    Screen::SetPhysicalSize(w, h);
    if (!options.scriptFile.empty()) InputScript::Start(options.scriptFile);
    if (!options.screenshotFile.empty()) {
        Graphics::frameRendered().Remove(s.screenshotToken);
        s.screenshotToken = Graphics::frameRendered().Add([] {
            const DisplayOptions& o = S().options;
            // With --frames N the last frame; without, every frame keeps the file current.
            if (o.frames >= 0 && Time::frameCount() != o.frames) return;
            if (!Graphics::SaveScreenshot(o.screenshotFile)) Log::Error("Screenshot failed: " + o.screenshotFile);
        });
    }
}

bool Display::OpenWindow() {
    State& s = S();
    if (s.window) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Warning(std::string("No display: ") + SDL_GetError());
        return false;
    }
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The window's image in shared memory, not emulated through GL (an
    // SDL_FRAMEBUFFER_ACCELERATION in the environment still decides).
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    s.window = SDL_CreateWindow(s.options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                Screen::physicalWidth(), Screen::physicalHeight(),
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!s.window) {
        Log::Warning(std::string("Cannot open a window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    // Frames are made on the CPU, so the software renderer blits them
    // straight into the window's shared-memory image; a GL renderer costs a
    // texture upload and a draw per present, about 8 ms of CPU a frame where
    // GL itself runs in software (Xvfb, no GPU). SDL_RENDER_DRIVER picks
    // another renderer; the frame loop paces itself without vsync.
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER)) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
    if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, 0);
    SDL_RendererInfo info{};
    s.softwareRenderer = s.renderer && SDL_GetRendererInfo(s.renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    if (!s.renderer) {
        Log::Warning(std::string("Cannot create a renderer: ") + SDL_GetError());
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
        return false;
    }
    UpdatePhysicalSize();
    s.exposed = true;
    // A scripted resize goes through the window, which reports its new size as the user's would.
    InputScript::resizeHook = [](int w, int h) {
        if (SDL_Window* window = S().window) SDL_SetWindowSize(window, w, h);
    };
    SDL_StartTextInput();
    s.presentToken = Graphics::frameRendered().Add([] { Present(); });
    Log::Info("Window opened " + std::to_string(Screen::physicalWidth()) + "x" +
              std::to_string(Screen::physicalHeight()));
    return true;
}

bool Display::PumpEvents() {
    State& s = S();
    if (!s.window) return true;
    SDL_Event ev;
    bool open = true;
    while (SDL_PollEvent(&ev)) {
        if (ev.type == SDL_WINDOWEVENT && NeedsRedraw(ev.window.event)) s.exposed = true;
        switch (ev.type) {
        case SDL_QUIT:
            open = false;
            break;
        case SDL_WINDOWEVENT:
            OnWindowEvent(ev.window);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT)
                Input::QueuePointerDown(0, ToScreen(float(ev.button.x), float(ev.button.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT)
                Input::QueuePointerUp(0, ToScreen(float(ev.button.x), float(ev.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (ev.motion.which != SDL_TOUCH_MOUSEID)
                Input::QueuePointerMove(0, ToScreen(float(ev.motion.x), float(ev.motion.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            float x = ev.tfinger.x * Screen::width(), y = ev.tfinger.y * Screen::height();
            auto it = s.fingers.find(ev.tfinger.fingerId);
            if (ev.type == SDL_FINGERDOWN) {
                int id = s.nextFinger++;
                s.fingers[ev.tfinger.fingerId] = id;
                Input::QueuePointerDown(id, ToScreen(x, y));
            } else if (it != s.fingers.end()) {
                if (ev.type == SDL_FINGERMOTION) {
                    Input::QueuePointerMove(it->second, ToScreen(x, y));
                } else {
                    Input::QueuePointerUp(it->second, ToScreen(x, y));
                    s.fingers.erase(it);
                }
            }
            break;
        }
        case SDL_KEYDOWN:
            // Held keys repeat only for editing (a held Backspace deletes on, the back key fires once).
            if (ev.key.repeat && !Input::textEditing) break;
            if (ev.key.keysym.sym == SDLK_ESCAPE) Input::QueueKey(KeyCode::Escape);
            else if (ev.key.keysym.sym == SDLK_BACKSPACE) Input::QueueKey(KeyCode::Backspace);
            else if (ev.key.keysym.sym == SDLK_AC_BACK) Input::QueueKey(KeyCode::AndroidBack);
            else if (ev.key.keysym.sym == SDLK_RETURN) Input::QueueKey(KeyCode::Return);
            else {
                // Editing keys of text fields; shift extends a selection.
                const bool shift = (ev.key.keysym.mod & KMOD_SHIFT) != 0;
                switch (ev.key.keysym.sym) {
                case SDLK_LEFT: Input::QueueKey(KeyCode::LeftArrow, shift); break;
                case SDLK_RIGHT: Input::QueueKey(KeyCode::RightArrow, shift); break;
                case SDLK_HOME: Input::QueueKey(KeyCode::Home, shift); break;
                case SDLK_END: Input::QueueKey(KeyCode::End, shift); break;
                case SDLK_DELETE: Input::QueueKey(KeyCode::Delete); break;
                case SDLK_a:
                    if (ev.key.keysym.mod & KMOD_CTRL) Input::QueueKey(KeyCode::SelectAll);
                    break;
                default: break;
                }
            }
            break;
        case SDL_TEXTINPUT:
            Input::QueueText(ev.text.text);
            break;
        default:
            break;
        }
    }
    return open;
}

void Display::Close() {
    State& s = S();
    Graphics::frameRendered().Remove(s.presentToken);
    InputScript::resizeHook = nullptr;
    if (s.texture) SDL_DestroyTexture(s.texture);
    if (s.renderer) SDL_DestroyRenderer(s.renderer);
    if (s.window) SDL_DestroyWindow(s.window);
    s.texture = nullptr;
    s.renderer = nullptr;
    s.window = nullptr;
    s.minimised = s.hadFocus = s.windowFocused = s.unfocused = false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool Display::GetFramePlacement(FramePlacement& placement) {
    State& s = S();
    if (!s.window) return false;
    int wx = 0, wy = 0, ww = 0, wh = 0;
    SDL_GetWindowPosition(s.window, &wx, &wy);
    SDL_GetWindowSize(s.window, &ww, &wh);
    const int fw = Screen::width(), fh = Screen::height();
    if (ww <= 0 || wh <= 0 || fw <= 0 || fh <= 0) return false;
    const double scale = std::min(double(ww) / fw, double(wh) / fh);
    placement.width = std::max(1, int(fw * scale));
    placement.height = std::max(1, int(fh * scale));
    placement.x = wx + (ww - placement.width) / 2;
    placement.y = wy + (wh - placement.height) / 2;
    placement.x11Window = X11WindowId(s.window);
    return true;
}

void Display::SetOwnWindows(OwnWindows* windows) { S().ownWindows = windows; }

void Display::OwnWindowFocusChanged() {
    if (S().window) UpdateFocus();
}

void Display::FocusGameWindow() {
    State& s = S();
    if (!s.window) return;
    SDL_RaiseWindow(s.window);
    SDL_SetWindowInputFocus(s.window);
}

bool Display::isWindowOpen() { return S().window != nullptr; }
SDL_Window* Display::sdlWindow() { return S().window; }
uint64_t Display::presentCount() { return S().presents; }

}  // namespace Engine

// Last in the file: the window-system header brings X11's macros along.
#include <SDL_syswm.h>

namespace Engine {
namespace {
unsigned long X11WindowId(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        return static_cast<unsigned long>(info.info.x11.window);
#endif
    return 0;
}
}  // namespace
}  // namespace Engine
