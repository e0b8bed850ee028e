#pragma once
// Pointer, key and text input, read once a frame in the Input phase.
//
// Sources (the window, TestInput, the --script player) queue raw events;
// Input::Update turns them into this frame's touches. Positions are screen
// pixels with the origin at the bottom left. The mouse is touch 0. A press
// and a release of one pointer never land in the same frame: the release
// (and whatever that pointer does after it) waits for the next one, so every
// tap is seen as down, then up, where it happened. Every position a pointer
// reported in the frame is kept in order in its touch's path, so a fast
// finger's way is not cut to its last point.
// With multiTouchEnabled false only the first pointer down counts.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vector.h"

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
    // Every position of this frame in order; the last is `position`.
    std::vector<Vector2> path;
};

enum class KeyCode { None, Escape, Backspace, Return, AndroidBack, LeftArrow, RightArrow, Home, End, Delete, SelectAll };

// Android's KEYCODE_BACK.
constexpr int ANDROID_KEYCODE_BACK = 4;

class Input {
public:
    static inline bool multiTouchEnabled = false;

    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static Vector2 mousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool GetKeyDown(KeyCode key);
    // Escape, Backspace or the Android back key this frame; never while a text
    // field takes the keys (it closes on Escape or back by itself).
    static bool backKeyDown();
    // Shift was held with a key pressed this frame (selection with the arrows).
    static bool shiftHeld();
    // Takes a key out of this frame: whoever asks after this does not see it.
    static void ConsumeKey(KeyCode key);
    // A text field has the keyboard: Backspace edits instead of going back.
    static inline bool textEditing = false;
    // Text typed this frame (UTF-8).
    static const std::string& inputString();

    // --- event sources ---
    static void QueuePointerDown(int id, Vector2 screen);
    static void QueuePointerMove(int id, Vector2 screen);
    static void QueuePointerUp(int id, Vector2 screen);
    static void QueueKey(KeyCode key, bool shift = false);
    // Platform key codes: the Android back key code maps to AndroidBack.
    static void QueueAndroidKey(int keyCode);
    static void QueueText(const std::string& utf8);

    // Runs in the Input phase.
    static void Update();
    static void ResetForTests();
    // Installs the Input phase system (once).
    static void Install();
    static void Uninstall();
};

}  // namespace Engine
