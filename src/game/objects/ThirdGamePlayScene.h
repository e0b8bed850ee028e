#pragma once
// The object game's scene "ThirdGamePlay" and its level templates
// "LetterLevel/ThirdScene/Letter" + letter + number, built from assets/LetterData.
#include <string>

namespace Engine {
class Scene;
class GameObject;
}  // namespace Engine

void BuildThirdGamePlayScene(Engine::Scene& scene);

namespace ThirdGamePlay {
constexpr const char* CORRECT_NOTE_OBJECT = "CorrectNote";
constexpr const char* WRONG_NOTE_OBJECT = "WrongNote";
// Registers the level template of every object that has data (idempotent).
void RegisterLevelTemplates();
// Builds the level of letter + number under root; false (and an error) when its data is missing.
bool BuildObjectLevel(Engine::GameObject& root, const std::string& letter, int number);
}  // namespace ThirdGamePlay
