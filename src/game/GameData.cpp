/*
 * Converts the chosen letter to text and puts the shared game state back to its starting values.
 */
#include "game/GameData.h"

#include <string>

#include "engine/core/TestReset.h"

std::string GameData::LetterText() {
    // The initial 0 falls outside the range too, so "nothing chosen" gives an empty text.
    if (LetterChoosed < u'A' || LetterChoosed > u'Z') return {};
    return std::string(1, static_cast<char>(LetterChoosed));
}

void GameData::ResetForTests() {
    LetterChoosed = 0;
    ObjectNumber = 0;
    LetterColor = Engine::Color(0, 0, 0, 0);
    Slider.Reset();
}
