#pragma once
// The assembly game's scene "FirstGamePlay" and its level templates
// "LetterLevel/FirstScene/Letter" + letter, built from assets/LetterData.
#include <string>

namespace Engine {
class Scene;
class GameObject;
}  // namespace Engine

void BuildFirstGamePlayScene(Engine::Scene& scene);

namespace FirstGamePlay {
constexpr const char* NEXT_BUTTON_OBJECT = "NextButton";
// Registers the level template of every letter that has data (idempotent).
void RegisterLevelTemplates();
// Builds one letter's level under root; false (and an error) when its data is missing.
bool BuildLetterLevel(Engine::GameObject& root, const std::string& letter);
}  // namespace FirstGamePlay
