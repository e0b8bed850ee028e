/*
 * Assembles the home scene in code on top of the shared game scene builder. The mascot and its
 * loop live in the world, while the play button, title and corner buttons sit on a screen canvas.
 * The mascot's skeleton feeds the animation component, which is handed to HomeManager, and the
 * loop begins when that manager starts. The play button leads on to scene selection.
 */
#include "game/home/HomeScene.h"

#include "engine/core/Core.h"
#include "engine/skeletal/SkeletonAnimation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/util/Log.h"
#include "game/home/BunnySkeletalAnimation.h"
#include "game/home/HomeManager.h"
#include "game/shared/GameSceneBuilder.h"
#include "game/shared/OpenSceneButton.h"
#include "parents/OpenForParentsButton.h"
#include "presentation/buttons/HomeLayout.h"
#include "presentation/localization/LocalizationSetup.h"
#include "presentation/localization/LocalizedText.h"
#include "presentation/windows/PresentationSetup.h"

void BuildHomeScene(Engine::Scene& scene) {
    LumoGame::GameSceneOptions options;
    options.background = "Art/Backgrounds/Home";
    // This is the home scene itself and has no game to finish, so both shared buttons are left
    // out.
    options.homeButton = false;
    options.finishButton = false;
    // The bunny on the left and the play button on the right.
    options.portraitWidth = 11;
    LumoGame::GameSceneParts parts = LumoGame::BuildGameScene(scene, options);

    Engine::GameObject* bunnyObject = scene.CreateGameObject(HOME_BUNNY_OBJECT);
    bunnyObject->transform()->SetPosition({-3.8f, -4.2f, 0});
    auto* skeleton = bunnyObject->AddComponent<Engine::Skeletal::SkeletonAnimation>();
    skeleton->sortingOrder = 10;
    // The data path has to be in place before Initialize, which builds the skeleton from it.
    skeleton->instance().skeletonDataPath = HOME_BUNNY_SKELETON;
    skeleton->Initialize();
    auto* bunny = bunnyObject->AddComponent<BunnySkeletalAnimation>();
    bunny->SetSkeleton(skeleton);

    // Reuses the builder's managers object when there is one, so a second is created only if
    // needed.
    Engine::GameObject* managerObject = parts.managers ? parts.managers : scene.CreateGameObject("Managers");
    managerObject->AddComponent<Home::HomeManager>()->SetBunnySkeleton(bunny);

    // Takes the same portrait width as the world scene, so both are given one figure to fit to.
    Engine::Transform* screen = LumoGame::CreateSceneScreen(scene, 5, options.portraitWidth);
    // Placed from the screen's centre: 420 units right and 60 down, opposite the bunny, which
    // stands at a negative x in the world.
    OpenSceneButton* play = LumoGame::CreateOpenSceneButton(screen, HOME_PLAY_BUTTON, "SceneSelection",
                                                            std::string(LumoGame::BUTTON_ART_FOLDER) + "Play", {0.5f, 0.5f},
                                                            {420, -60}, {420, 420});
    // The play button stays beside the bunny in every language.
    play->gameObject()->AddComponent<LumoCore::FlipParams>()->param.dontFlip = true;
    Engine::GameObject* title = LumoCore::CreateLocalizedLabel(screen, "Title", "game_title", {0.5f, 1}, {0, -50}, {1500, 200}, 120);
    title->GetComponent<Engine::Text>()->color = {0.22f, 0.25f, 0.42f, 1};
    // Offsets run inward from the anchored corner: both are negative at the top right here, while
    // the parents' button at the top left has a positive x.
    LumoCore::CreateLanguagesButton(screen, {1, 1}, {-LumoGame::CORNER_BUTTON_MARGIN, -LumoGame::CORNER_BUTTON_MARGIN},
                                    LumoGame::CORNER_BUTTON_SIZE);
    LumoCore::ForParents::OpenForParentsButton::Create(screen, {0, 1}, {LumoGame::CORNER_BUTTON_MARGIN, -LumoGame::CORNER_BUTTON_MARGIN},
                                                       LumoGame::CORNER_BUTTON_SIZE);

    Engine::GameObject* layout = scene.CreateGameObject("HomeLayout");
    layout->AddComponent<LumoCore::HomeLayout>()->templatePath = LumoCore::HOME_BUTTONS_CANVAS_TEMPLATE;
}
