#pragma once
// Checks of the letter and object level files of assets/LetterData before any
// game reads them: sizes, ranges and counts of every field the games use. A
// bad level is refused whole with one error naming the file and the field,
// and the carousel leaves its letter out of play.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace LumoGame {

// Positions further out than this (world units) are refused; the screen spans about ±9.
inline constexpr double MAX_LEVEL_COORDINATE = 100.0;

// The first problem of a letter record ("strokes[1].index: ..."), nullopt when it is sound.
std::optional<std::string> CheckLetterData(const nlohmann::json& data, const std::string& letter);
// The same for an object record of `letter` number `number`.
std::optional<std::string> CheckObjectData(const nlohmann::json& data, const std::string& letter, int number);

// Checks the parsed record of a level file by its resource path
// ("LetterData/LetterA", "LetterData/ObjectA1"); the error is logged once per path.
bool LevelRecordIsSound(const std::string& path, const nlohmann::json& data);

// Loads "LetterData/Letter" + letter and its objects once and checks them;
// logs one error per bad file. False when the letter cannot be played.
bool IsLetterPlayable(const std::string& letter);
// Forgets the answers (tests that change the content).
void ResetLevelChecks();

}  // namespace LumoGame
