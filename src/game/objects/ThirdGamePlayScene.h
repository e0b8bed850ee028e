#pragma once
// The object game's scene "ThirdGamePlay" and its level templates
// "LetterLevel/ThirdScene/Letter" + letter + number, built from assets/LetterData.
#include <string>

namespace Engine {
class Scene;
class GameObject;
class SpriteRenderer;
}  // namespace Engine

void BuildThirdGamePlayScene(Engine::Scene& scene);

namespace ThirdGamePlay {
constexpr const char* CORRECT_NOTE_OBJECT = "CorrectNote";
constexpr const char* WRONG_NOTE_OBJECT = "WrongNote";
constexpr float NOTE_WIDTH = 3.8f, NOTE_HEIGHT = 4.2f;  // a paper note, world units
constexpr float WORD_Y = -1.45f;      // the word's centre on its note
constexpr float WORD_SCALE = 0.8f;    // the word's scale where it fits
constexpr float WORD_MARGIN = 0.25f;  // least room between a word and its note's sides
// Shrinks a note's word, where it is long, to keep its margin from the note's sides.
void FitWordToNote(Engine::SpriteRenderer* word);
// Registers the level template of every object that has data (idempotent).
void RegisterLevelTemplates();
// Builds the level of letter + number under root; false (and an error) when its data is missing.
bool BuildObjectLevel(Engine::GameObject& root, const std::string& letter, int number);
}  // namespace ThirdGamePlay
