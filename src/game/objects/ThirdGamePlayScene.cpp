/*
 * Builds the object game's scene and the templates for its levels. BuildThirdGamePlayScene first
 * registers one template per object with data, then creates the level holder, particles and
 * manager; the manager later instantiates the template it needs. BuildObjectLevel turns an
 * object's JSON into two notes, the puzzle and two letter displays, storing what it creates in the
 * ObjectBuildManager on the root. Parts with an empty sprite path are filled in by that manager's
 * OnStarted. The right note is built first, since index 0 in the note lists stands for it.
 */
#include "game/objects/ThirdGamePlayScene.h"

#include "engine/core/Core.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/util/Log.h"
#include "game/assemble/LetterGameTools.h"
#include "game/assemble/PieceGameManager.h"
#include "game/objects/Answer.h"
#include "game/objects/DragObject.h"
#include "game/objects/ObjectBuildManager.h"
#include "game/objects/ThirdGamePlayManager.h"
#include "game/shared/GameSceneBuilder.h"

namespace ThirdGamePlay {

namespace {
constexpr float PICTURE_Y = 0.35f;

// Position and scale are local to the parent; the z scale stays 1 even where the given scale is 0.
Engine::GameObject* Child(Engine::GameObject* parent, const std::string& name, Engine::Vector3 local = {0, 0, 0},
                          float scale = 1) {
    Engine::GameObject* go = Engine::GameObject::Create(name, parent->transform());
    go->transform()->SetLocalPosition(local);
    go->transform()->SetLocalScale({scale, scale, 1});
    return go;
}

Engine::SpriteRenderer* AddSprite(Engine::GameObject* go, const std::string& path, int order) {
    auto* renderer = go->AddComponent<Engine::SpriteRenderer>();
    if (!path.empty()) renderer->sprite = LumoGame::LoadSprite(path);
    renderer->sortingOrder = order;
    return renderer;
}

// A paper note with its tape, picture and word; answers the tap.
Engine::GameObject* BuildNote(ObjectBuildManager& manager, Engine::GameObject& root, const std::string& name,
                              Answer::Answear kind) {
    Engine::GameObject* note = Child(&root, name);
    Engine::SpriteRenderer* paper = AddSprite(note, "", 1);
    auto* box = note->AddComponent<Engine::BoxCollider2D>();
    box->SetSize({NOTE_WIDTH, NOTE_HEIGHT});
    auto* answer = note->AddComponent<Answer>();
    answer->answear = kind;
    answer->_anim = note->AddComponent<LumoGame::BreakUpAnimation>();
    // Paper and tape are appended together, so the same index names one note in both lists;
    // ColorNotes walks them in step.
    manager._pappers.emplace_back(paper);
    manager._tapes.emplace_back(AddSprite(Child(note, "Tape", {0, NOTE_HEIGHT / 2 - 0.2f, 0}), "", 4));
    return note;
}
}  // namespace

void FitWordToNote(Engine::SpriteRenderer* word) {
    if (!word || !word->sprite) return;
    const float width = word->sprite->size().x;
    const float room = NOTE_WIDTH - 2 * WORD_MARGIN;
    // room / WORD_SCALE is the widest word that fits at the usual scale. With example values of
    // room 3 and WORD_SCALE 0.5 the limit is 6: a word 4 wide keeps 0.5, one 8 wide gets 3 / 8 =
    // 0.375 and fills the room exactly.
    const float scale = width > room / WORD_SCALE ? room / width : WORD_SCALE;
    word->transform()->SetLocalScale({scale, scale, 1});
}

bool BuildObjectLevel(Engine::GameObject& root, const std::string& letter, int number) {
    const std::string id = letter + std::to_string(number);
    auto data = LumoGame::LoadLetterData("LetterData/Object" + id);
    // Leaves before anything is added to the root, so an object without data gives an empty level.
    if (!data) return false;
    auto* manager = root.AddComponent<ObjectBuildManager>();
    try {
        // The letter at the side, brought over from the earlier games.
        Engine::GameObject* side = Child(&root, "SideLetter", {-12, 0, 0});
        AddSprite(side, "Art/LetterSilhouettes/" + letter, 0);
        manager->_letterSilhouetteFomPreviousScene = side;
        Engine::SpriteRenderer* sideLetter = AddSprite(Child(side, "Letter"), "", 1);
        // Transparent until OnStarted gives it full opacity and a sprite.
        sideLetter->color = {1, 1, 1, 0};
        manager->_letterFomPreviousScene = sideLetter;

        // Right answer: note 0, with the object that becomes the puzzle.
        Engine::GameObject* correct = BuildNote(*manager, root, CORRECT_NOTE_OBJECT, Answer::Answear::correct);
        manager->_allAnswers[0] = correct;
        // back() is the correct note's paper only while no other note has been built.
        manager->_buttonSprite = manager->_pappers.back();
        manager->_correctAswerImages = AddSprite(Child(correct, "Picture", {0, PICTURE_Y, 0}, 0.65f),
                                                 data->at("sprites").at("picture").get<std::string>(), 2);
        manager->_correctWord = AddSprite(Child(correct, "Word", {0, WORD_Y, 0}, WORD_SCALE),
                                          data->at("sprites").at("word").get<std::string>(), 2);
        FitWordToNote(manager->_correctWord.Get());

        // A child of the note, so hiding the note as a whole would hide the puzzle too;
        // ClickOnCorrect and PuzzleObject turn off the note's parts one by one.
        Engine::GameObject* object = Child(correct, "Object", {0, PICTURE_Y, 0}, 0.4f);
        manager->_object = object;
        Engine::GameObject* colored = Child(object, "Colored");
        AddSprite(colored, data->at("sprites").at("picture").get<std::string>(), 6);
        manager->_coloredObject = colored;
        manager->_animColored = colored->AddComponent<LumoGame::BreakUpAnimation>();
        Engine::GameObject* silhouette = Child(object, "Silhouette");
        manager->_silhouette = AddSprite(silhouette, data->at("sprites").at("silhouette").get<std::string>(), 3);
        manager->_animSilhoute = silhouette->AddComponent<LumoGame::BreakUpAnimation>();
        // Active with their sprites off, so every piece takes its place before it separates.
        Engine::GameObject* holder = Child(object, "Pieces");
        manager->_piecesHolder = holder;
        for (const auto& entry : data->at("puzzle").at("pieces")) {
            const int index = entry.at("index").get<int>();
            const auto& sep = entry.at("separatedPosition");
            Engine::GameObject* go = Child(holder, "Piece" + std::to_string(index), {sep[0].get<float>(), sep[1].get<float>(), 0});
            AddSprite(go, entry.at("sprite").get<std::string>(), 0)->SetEnabled(false);
            const auto& b = entry.at("bounds");
            // Bounds are two opposite corners, while the collider wants centre and size: -1, 0, 3,
            // 2 becomes offset (1, 1) and size (4, 2).
            const float x0 = b[0].get<float>(), y0 = b[1].get<float>(), x1 = b[2].get<float>(), y1 = b[3].get<float>();
            auto* box = go->AddComponent<Engine::BoxCollider2D>();
            box->SetOffset({(x0 + x1) / 2, (y0 + y1) / 2});
            box->SetSize({x1 - x0, y1 - y0});
            auto* drag = go->AddComponent<DragObject>();
            drag->SetSortLayerOrder(entry.value("sortingOrder", 5));
            // Both lists get the piece in the same step: the scripts are for separating, the
            // objects for the finished check.
            manager->_piecesScripts.emplace_back(drag);
            manager->_pieces.emplace_back(go);
        }
        // Stays off while the note shows its own picture; ClickOnCorrect swaps the two.
        object->SetActive(false);

        // Wrong answer: note 1, filled in when the level starts.
        Engine::GameObject* wrong = BuildNote(*manager, root, WRONG_NOTE_OBJECT, Answer::Answear::inCorrect);
        manager->_allAnswers[1] = wrong;
        manager->_incorrectAswers = wrong;
        manager->_incorrectAswersImages = AddSprite(Child(wrong, "Picture", {0, PICTURE_Y, 0}, 0.65f), "", 3);
        manager->_incorrectWord = AddSprite(Child(wrong, "Word", {0, WORD_Y, 0}, WORD_SCALE), "", 2);

        // The letter beside the finished object.
        Engine::GameObject* shown = Child(&root, "Letter", {0, 0, 0}, 0);
        // Built at scale 0, so the finale can grow it to 0.75 from nothing.
        AddSprite(shown, "", 2);
        shown->SetActive(false);
        manager->_letter = shown;
    } catch (const nlohmann::json::exception& e) {
        // The at() and get() calls above throw on a missing key or a wrong type, so one handler
        // reports bad data by object id.
        Engine::Log::Error("ThirdGamePlay: bad object data for " + id + ": " + e.what());
        return false;
    }
    return true;
}

void RegisterLevelTemplates() {
    for (char c = 'A'; c <= 'Z'; ++c) {
        const std::string letter(1, c);
        for (int n = 1; n <= 3; ++n) {
            const std::string path = std::string(ThirdGamePlayManager::LEVEL_PREFIX) + letter + std::to_string(n);
            // Keeps templates from an earlier build of the scene, so a repeated call registers
            // nothing twice.
            if (Engine::Templates::Exists(path)) continue;
            // Only objects that exist get a level (Q and X have two).
            if (!Engine::Resources::Load<Engine::TextAsset>("LetterData/Object" + letter + std::to_string(n))) continue;
            // letter and n are captured by value, since the builder runs later, when the manager
            // instantiates the path.
            Engine::Templates::Register(path, [letter, n](Engine::GameObject& root) { BuildObjectLevel(root, letter, n); });
        }
    }
}

}  // namespace ThirdGamePlay

void BuildThirdGamePlayScene(Engine::Scene& scene) {
    // Must come before the manager starts, because its OnStarted looks the level up with
    // Templates::Exists.
    ThirdGamePlay::RegisterLevelTemplates();
    LumoGame::GameSceneOptions options;
    options.background = "Art/Backgrounds/ThirdGamePlay";
    // The letter on the left, the two notes on the right (the far one ends at x = 6 when the level
    // started on a wide screen).
    options.portraitWidth = 16;
    LumoGame::BuildGameScene(scene, options);

    // The manager instantiates its level under this object.
    Engine::GameObject* holder = scene.CreateGameObject("LevelHolder");

    Engine::ParticleSystem* particle = LumoGame::CreatePieceParticle(scene, ThirdGamePlay::DragObject::TOP_LAYER);

    Engine::GameObject* managerObject = scene.CreateGameObject("ThirdGamePlayManager");
    auto* manager = managerObject->AddComponent<ThirdGamePlay::ThirdGamePlayManager>();
    manager->_pieceParticle = particle;
    manager->_levelHolder = holder->transform();
}
