/*
 * Turns raw events queued by input sources into a per-frame snapshot of touches, keys, text and
 * mouse position. Sources go through Push, which filters positions and appends to a locked queue;
 * Update drains that queue, advances the pointers that persist between frames and rebuilds the
 * touch list from them. The query methods just read the last snapshot, so their answers change
 * when Update runs or a key is consumed. Events that would give one pointer two phase changes in a
 * frame go back to the head of the queue for the next Update.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>

#include "engine/core/Application.h"
#include "engine/core/TestReset.h"
#include "engine/core/Screen.h"

namespace Engine {

namespace {

// One queued event; kind decides which fields count. id and pos belong to pointer events, key and
// shift to Key, text to Text.
struct RawEvent {
    enum Kind { Down, Move, Up, Key, Text } kind = Down;
    int id = 0;
    Vector2 pos;
    KeyCode key = KeyCode::None;
    bool shift = false;
    std::string text;
    bool keepPosition = false;  // an Up whose position was unusable: lift where the pointer is
};

// A pressed pointer, carried from frame to frame. It stays in the list through the frame of its
// release, so that readers see the Ended phase, and is erased at the start of the next Update.
struct Pointer {
    int id;
    Vector2 position, last;
    bool down;         // still pressed after this frame
    TouchPhase phase;  // this frame
    std::vector<Vector2> path;  // positions reported this frame
};

// Moves the pointer and records the point, skipping a repeat of the previous one: reports of A, A,
// B, A leave the path A, B, A.
void Reach(Pointer& p, Vector2 at) {
    p.position = at;
    if (p.path.empty() || !(p.path.back() == at)) p.path.push_back(at);
}

// The mutex guards the queue. The query methods read the other fields without locking, so they
// must not run at the same time as Update.
struct State {
    std::mutex mutex;
    std::deque<RawEvent> queue;
    std::vector<Pointer> pointers;
    std::vector<Touch> touches;
    std::vector<KeyCode> keys;
    bool shift = false;
    std::string text;
    Vector2 mouse;
    bool installed = false;
    SystemToken token = 0;
    SystemToken screenToken = 0;
    int primaryId = -1;  // first pointer down, when multi-touch is off
};

// Created on first use, so it does not depend on the initialization order of other static objects.
State& S() {
    static State s;
    return s;
}

RawEvent Make(RawEvent::Kind kind, int id = 0, Vector2 pos = {}) {
    RawEvent e;
    e.kind = kind;
    e.id = id;
    e.pos = pos;
    return e;
}

// A pointer somewhere absurd would poison every position computed from it:
// non-finite ones are dropped, the rest held on the screen.
bool Sane(RawEvent& e) {
    if (e.kind != RawEvent::Down && e.kind != RawEvent::Move && e.kind != RawEvent::Up) return true;
    if (!std::isfinite(e.pos.x) || !std::isfinite(e.pos.y)) {
        if (e.kind != RawEvent::Up) return false;
        e.keepPosition = true;  // the release still counts, or the pointer would stay down
        // Finite placeholder for the clamp below; Update replaces it with the real lift position.
        e.pos = {};
    }
    // Without a known screen size the position passes unclamped. On a screen 1080 wide, x = 1200
    // becomes 1080 and x = -5 becomes 0; both edges are inclusive.
    const int w = Screen::width(), h = Screen::height();
    if (w > 0 && h > 0) {
        e.pos.x = std::clamp(e.pos.x, 0.0f, static_cast<float>(w));
        e.pos.y = std::clamp(e.pos.y, 0.0f, static_cast<float>(h));
    }
    return true;
}

void Push(RawEvent e) {
    if (!Sane(e)) return;
    std::lock_guard<std::mutex> lock(S().mutex);
    S().queue.push_back(std::move(e));
}

}  // namespace

int Input::touchCount() { return static_cast<int>(S().touches.size()); }
// An index out of range yields a default Touch, whose finger is 0 and whose phase is Began, so it
// looks like a fresh press; check touchCount first.
Touch Input::GetTouch(int index) {
    const auto& t = S().touches;
    return index >= 0 && index < static_cast<int>(t.size()) ? t[index] : Touch{};
}
// The list behind this reference is rebuilt by each Update; copy a touch to keep it longer than
// the frame.
const std::vector<Touch>& Input::touches() { return S().touches; }
Vector2 Input::mousePosition() { return S().mouse; }

static const Touch* FindTouch(int id) {
    for (const Touch& t : S().touches)
        if (t.fingerId == id) return &t;
    return nullptr;
}

// Button 0 is the pointer with id 0. Other buttons look up id -1000, so they read as up unless a
// source queues a pointer with that id.
bool Input::GetMouseButton(int button) {
    const Touch* t = FindTouch(button == 0 ? 0 : -1000);
    return t && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled;
}
bool Input::GetMouseButtonDown(int button) {
    const Touch* t = FindTouch(button == 0 ? 0 : -1000);
    return t && t->phase == TouchPhase::Began;
}
bool Input::GetMouseButtonUp(int button) {
    const Touch* t = FindTouch(button == 0 ? 0 : -1000);
    return t && t->phase == TouchPhase::Ended;
}

bool Input::GetKeyDown(KeyCode key) {
    const auto& k = S().keys;
    return std::find(k.begin(), k.end(), key) != k.end();
}

bool Input::backKeyDown() {
    if (textEditing) return false;
    return GetKeyDown(KeyCode::Escape) || GetKeyDown(KeyCode::Backspace) || GetKeyDown(KeyCode::AndroidBack);
}

bool Input::shiftHeld() { return S().shift; }

// Removes every press of the key in this frame, since the list may hold it more than once. Typed
// text and the shift state stay.
void Input::ConsumeKey(KeyCode key) {
    auto& k = S().keys;
    k.erase(std::remove(k.begin(), k.end(), key), k.end());
}

const std::string& Input::inputString() { return S().text; }

void Input::QueuePointerDown(int id, Vector2 p) { Push(Make(RawEvent::Down, id, p)); }
void Input::QueuePointerMove(int id, Vector2 p) { Push(Make(RawEvent::Move, id, p)); }
void Input::QueuePointerUp(int id, Vector2 p) { Push(Make(RawEvent::Up, id, p)); }
void Input::QueueKey(KeyCode key, bool shift) {
    RawEvent e = Make(RawEvent::Key);
    e.key = key;
    e.shift = shift;
    Push(std::move(e));
}
void Input::QueueAndroidKey(int keyCode) {
    if (keyCode == ANDROID_KEYCODE_BACK) QueueKey(KeyCode::AndroidBack);
}
void Input::QueueText(const std::string& utf8) {
    RawEvent e = Make(RawEvent::Text);
    e.text = utf8;
    Push(std::move(e));
}

void Input::Update() {
    State& s = S();
    s.keys.clear();
    s.shift = false;
    s.text.clear();
    // Ended pointers leave; the others start the frame as stationary.
    s.pointers.erase(std::remove_if(s.pointers.begin(), s.pointers.end(), [](const Pointer& p) { return !p.down; }),
                     s.pointers.end());
    // last becomes the position at the end of the previous frame, the base for this frame's
    // deltaPosition.
    for (Pointer& p : s.pointers) {
        p.last = p.position;
        p.phase = TouchPhase::Stationary;
        p.path.clear();
    }
    std::vector<int> changed;  // pointers that began or ended this frame
    std::deque<RawEvent> events;
    {
        // Swapping keeps the lock short; events pushed from here on wait for the next Update.
        std::lock_guard<std::mutex> lock(s.mutex);
        events.swap(s.queue);
    }
    std::deque<RawEvent> later;
    bool holding = false;  // once an event waits, everything after it waits too (keeps order)
    for (RawEvent& e : events) {
        if (holding) {
            later.push_back(std::move(e));
            continue;
        }
        switch (e.kind) {
        case RawEvent::Key:
            s.keys.push_back(e.key);
            s.shift = s.shift || e.shift;
            break;
        case RawEvent::Text:
            s.text += e.text;
            break;
        case RawEvent::Down:
        case RawEvent::Move:
        case RawEvent::Up: {
            auto it = std::find_if(s.pointers.begin(), s.pointers.end(), [&](const Pointer& p) { return p.id == e.id; });
            bool phaseChange = e.kind != RawEvent::Move;
            // A pointer lifted this frame keeps where it was lifted: its next
            // moves (the mouse on its way to the next tap) wait with it.
            const bool lifted = it != s.pointers.end() && !it->down;
            // Down, Move, Up and a key in one batch: the first two apply and give a Began touch
            // with both points in its path; the Up finds its id in changed, so it and the key wait
            // for the next frame.
            if ((phaseChange || lifted) && std::find(changed.begin(), changed.end(), e.id) != changed.end()) {
                holding = true;
                later.push_back(std::move(e));
                break;
            }
            if (e.keepPosition) e.pos = it != s.pointers.end() ? it->position : (e.id == 0 ? s.mouse : Vector2{});
            // Follows pointer 0 even when it is not pressed, so the mouse position also tracks
            // hovering.
            if (e.id == 0) s.mouse = e.pos;
            if (e.kind == RawEvent::Down) {
                if (it != s.pointers.end()) {  // a second down without an up: treat as a move
                    Reach(*it, e.pos);
                    if (it->phase == TouchPhase::Stationary) it->phase = TouchPhase::Moved;
                    break;
                }
                // The ignored finger gets no Pointer, so its later moves and release find nothing
                // to change. It has to go down again after the first one lifts to count.
                if (!multiTouchEnabled && s.primaryId >= 0 && s.primaryId != e.id) break;
                s.primaryId = e.id;
                s.pointers.push_back({e.id, e.pos, e.pos, true, TouchPhase::Began, {e.pos}});
                changed.push_back(e.id);
            } else if (it != s.pointers.end()) {
                if (e.kind == RawEvent::Move) {
                    Reach(*it, e.pos);
                    // A Began phase survives moves in the same frame, so the press is not hidden.
                    if (it->phase == TouchPhase::Stationary && !(it->position == it->last)) it->phase = TouchPhase::Moved;
                } else {
                    Reach(*it, e.pos);
                    it->down = false;
                    it->phase = TouchPhase::Ended;
                    changed.push_back(e.id);
                    if (s.primaryId == e.id) s.primaryId = -1;
                }
            }
            break;
        }
        }
    }
    if (!later.empty()) {
        std::lock_guard<std::mutex> lock(s.mutex);
        // Pushing to the front in reverse restores the order: A, B held back and C queued
        // meanwhile become A, B, C.
        for (auto it = later.rbegin(); it != later.rend(); ++it) s.queue.push_front(std::move(*it));
    }
    s.touches.clear();
    for (Pointer& p : s.pointers) {
        // A pointer without events still reports one point, so a touch's path is never empty and
        // ends at its position.
        if (p.path.empty()) p.path.push_back(p.position);
        // A press at x = 10 dragged to 14 within its first frame is Began with a delta of 4, as
        // last was set at the press.
        s.touches.push_back({p.id, p.position, p.position - p.last, p.phase, p.path});
    }
}

// Leaves the phase registrations alone; Uninstall removes those.
void Input::ResetForTests() {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.queue.clear();
    s.pointers.clear();
    s.touches.clear();
    s.keys.clear();
    s.shift = false;
    s.text.clear();
    s.mouse = {};
    textEditing = false;
    s.primaryId = -1;
    multiTouchEnabled = false;
}

// Repeated calls register nothing more; the tokens are kept for Uninstall.
void Input::Install() {
    if (S().installed) return;
    S().installed = true;
    S().token = Application::RegisterSystem(FramePhase::Input, 0, [] { Input::Update(); });
    // After the window's events and the script's resizes of this frame.
    S().screenToken = Application::RegisterSystem(FramePhase::Input, 1000, [] { Screen::RaiseSizeChangedIfNeeded(); });
}

void Input::Uninstall() {
    if (!S().installed) return;
    Application::UnregisterSystem(S().token);
    Application::UnregisterSystem(S().screenToken);
    S().installed = false;
}

LUMO_TEST_RESET(Engine, Input::ResetForTests);
// A fresh process has no Input system until something installs it.
LUMO_TEST_RESET(Engine, Input::Uninstall);

}  // namespace Engine
