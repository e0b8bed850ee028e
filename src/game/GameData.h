#pragma once
// Cross-scene state of the letter game. Starts at zero values with the process
// and is never saved; scene loads leave it alone.
#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"

class GameData {
public:
    GameData() = delete;

    // The chosen letter, 'A'..'Z'.
    static inline char16_t LetterChoosed = 0;
    // The object game's object, 1..3.
    static inline int32_t ObjectNumber = 0;
    // Colour of the last assembled letter; particles start with it.
    static inline Engine::Color LetterColor{0, 0, 0, 0};
    // The tracing game's progress-bar knob.
    static inline Engine::Ref<Engine::GameObject> Slider;

    // The letter as a one-character text ("A"), or "" when none is chosen.
    static std::string LetterText();

    static void ResetForTests();
};
