#pragma once
// Scripted input for tests: queues the same events the window does. Points
// are screen pixels, origin bottom left (what Camera::WorldToScreenPoint answers).
#include "engine/input/Input.h"

namespace Engine {

class TestInput {
public:
    static void Press(Vector2 screen, int pointerId = 0) { Input::QueuePointerDown(pointerId, screen); }
    static void Move(Vector2 screen, int pointerId = 0) { Input::QueuePointerMove(pointerId, screen); }
    static void Release(Vector2 screen, int pointerId = 0) { Input::QueuePointerUp(pointerId, screen); }
    static void BackKey() { Input::QueueKey(KeyCode::Escape); }
    static void Key(KeyCode key) { Input::QueueKey(key); }
    static void TypeText(const std::string& utf8) { Input::QueueText(utf8); }
};

}  // namespace Engine
