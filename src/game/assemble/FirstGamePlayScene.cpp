/*
 * Builds the assembly scene and the template of each letter's level. BuildFirstGamePlayScene
 * registers the templates, then creates the level holder, the sparkles and the next button and
 * hands them to the scene manager, which later instantiates the template of the chosen letter.
 * That template calls BuildLetterLevel, which turns the letter's JSON record into a silhouette, a
 * coloured picture and draggable pieces, all wired into a LetterBuilderManager.
 */
#include "game/assemble/FirstGamePlayScene.h"

#include "engine/core/Core.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/util/Log.h"
#include "game/assemble/DragLetter.h"
#include "game/assemble/FirstGamePlayManager.h"
#include "game/assemble/LetterBuilderManager.h"
#include "game/assemble/LetterGameTools.h"
#include "game/assemble/PieceGameManager.h"
#include "game/shared/GameSceneBuilder.h"

namespace FirstGamePlay {

namespace {
// Reads an array of exactly four numbers as the colour's components; any other shape, null
// included, gives opaque white.
Engine::Color ColorFrom(const nlohmann::json& value) {
    Engine::Color c{1, 1, 1, 1};
    if (value.is_array() && value.size() == 4) c = {value[0].get<float>(), value[1].get<float>(), value[2].get<float>(), value[3].get<float>()};
    return c;
}

Engine::SpriteRenderer* AddSprite(Engine::GameObject* go, const std::string& path, int order) {
    auto* renderer = go->AddComponent<Engine::SpriteRenderer>();
    renderer->sprite = LumoGame::LoadSprite(path);
    renderer->sortingOrder = order;
    return renderer;
}
}  // namespace

bool BuildLetterLevel(Engine::GameObject& root, const std::string& letter) {
    auto data = LumoGame::LoadLetterData("LetterData/Letter" + letter);
    // LoadLetterData has already logged the reason, so nothing more is reported here.
    if (!data) return false;
    auto* manager = root.AddComponent<LetterBuilderManager>();
    // at() throws on a missing key and get() on a wrong type. The catch below turns both into a
    // logged error and false; objects created before the throw stay under root.
    try {
        // A record without a colour yields a null value here, which ColorFrom turns into white.
        manager->_color = ColorFrom(data->value("color", nlohmann::json()));

        Engine::GameObject* letterObject = Engine::GameObject::Create("Letter", root.transform());
        manager->_letterObject = letterObject;

        Engine::GameObject* silhouette = Engine::GameObject::Create("Silhouette", letterObject->transform());
        manager->_letterSilhouette = AddSprite(silhouette, "Art/LetterSilhouettes/" + letter, 0);
        manager->_animSilhoute = silhouette->AddComponent<LumoGame::BreakUpAnimation>();

        Engine::GameObject* colored = Engine::GameObject::Create("Colored", letterObject->transform());
        // Order 10 draws the coloured picture over the silhouette, which sits at 0.
        manager->_letterColored = AddSprite(colored, "Art/LetterColored/" + letter + "_colored", 10);
        manager->_animColored = colored->AddComponent<LumoGame::BreakUpAnimation>();

        // Active from the start (their sprites off) so each piece takes its place before it separates.
        Engine::GameObject* pieces = Engine::GameObject::Create("Pieces", letterObject->transform());
        manager->_pieces = pieces;
        const nlohmann::json& list = data->at("assembly").at("pieces");
        for (const auto& entry : list) {
            const int index = entry.at("index").get<int>();
            Engine::GameObject* go = Engine::GameObject::Create("Piece" + std::to_string(index), pieces->transform());
            const auto& sep = entry.at("separatedPosition");
            go->transform()->SetLocalPosition({sep[0].get<float>(), sep[1].get<float>(), 0});
            // A piece without its own order uses its index. The same number goes to the sprite and
            // to the DragLetter, so the piece and its script agree on where it is drawn.
            const int order = entry.value("sortingOrder", index);
            auto* sprite = AddSprite(go, entry.at("sprite").get<std::string>(), order);
            sprite->SetEnabled(false);
            const auto& b = entry.at("bounds");
            auto* box = go->AddComponent<Engine::BoxCollider2D>();
            // The bounds are two opposite corners, while the collider wants a centre and a size:
            // {-1, 0, 3, 2} becomes offset (1, 1) and size (4, 2).
            const float x0 = b[0].get<float>(), y0 = b[1].get<float>(), x1 = b[2].get<float>(), y1 = b[3].get<float>();
            box->SetOffset({(x0 + x1) / 2, (y0 + y1) / 2});
            box->SetSize({x1 - x0, y1 - y0});
            auto* drag = go->AddComponent<DragLetter>();
            drag->SetSortLayerOrder(order);
            // The level counts as complete against the size of this list, so each piece must be
            // added exactly once.
            manager->_piecesScripts.emplace_back(drag);
        }
    } catch (const nlohmann::json::exception& e) {
        Engine::Log::Error("FirstGamePlay: bad letter data for " + letter + ": " + e.what());
        return false;
    }
    return true;
}

void RegisterLevelTemplates() {
    for (char c = 'A'; c <= 'Z'; ++c) {
        const std::string letter(1, c);
        const std::string path = std::string(FirstGamePlayManager::LEVEL_PREFIX) + letter;
        // The scene builder calls this on each build, so paths already registered are skipped.
        if (Engine::Templates::Exists(path)) continue;
        // The letter is captured by value because the builder runs long after this loop's variable
        // is gone.
        Engine::Templates::Register(path, [letter](Engine::GameObject& root) { BuildLetterLevel(root, letter); });
    }
}

}  // namespace FirstGamePlay

void BuildFirstGamePlayScene(Engine::Scene& scene) {
    // Must come before the scene manager starts, since StartLevel looks the template up by its
    // path.
    FirstGamePlay::RegisterLevelTemplates();
    LumoGame::GameSceneOptions options;
    options.background = "Art/Backgrounds/FirstGamePlay";
    // The separated pieces stand in columns beside the letter; the farthest reaches 7.34 from the middle.
    options.portraitWidth = 15;
    LumoGame::GameSceneParts parts = LumoGame::BuildGameScene(scene, options);

    Engine::GameObject* holder = scene.CreateGameObject("LevelHolder");

    // The sparkles share the layer that a dragged piece is lifted to, so they show above the
    // resting pieces.
    Engine::ParticleSystem* particle = LumoGame::CreatePieceParticle(scene, FirstGamePlay::DragLetter::TOP_LAYER);

    // Stays null when there is no canvas; the manager then skips wiring the click.
    Engine::Button* next = nullptr;
    if (parts.canvas) {
        // Anchored at {1, 0}, the bottom right corner. The margin is negative in x and positive in
        // y, so it moves the button inward from both edges.
        Engine::GameObject* go = LumoGame::CreateCanvasButton(
            parts.canvas->transform(), FirstGamePlay::NEXT_BUTTON_OBJECT, std::string(LumoGame::BUTTON_ART_FOLDER) + "Next",
            {1, 0}, {-LumoGame::CORNER_BUTTON_MARGIN, LumoGame::CORNER_BUTTON_MARGIN},
            {LumoGame::CORNER_BUTTON_SIZE, LumoGame::CORNER_BUTTON_SIZE});
        next = go->GetComponent<Engine::Button>();
    }

    Engine::GameObject* managerObject = scene.CreateGameObject("FirstGamePlayManager");
    auto* manager = managerObject->AddComponent<FirstGamePlay::FirstGamePlayManager>();
    // These parts must be in place before the manager starts: OnStarted reads the button, and
    // StartLevel the holder and the particle.
    manager->_pieceParticle = particle;
    manager->_levelHolder = holder->transform();
    manager->_nextButton = next;
}
