// The library scene: opened over a game or in place of Home and closed back
// to it, refused while open, closed by the back key (once, however often it
// is asked), the featured game kept out of the first places of the row
// beside it, and empty or all-installed-bundle sections left out.
#include "engine/core/Screen.h"
#include "LibraryScreenFixture.h"
#include "core/GlobalEvents.h"
#include "engine/ui/ScrollRect.h"
#include "library/LibraryFeaturedSection.h"
#include "library/LibraryGameItem.h"
#include "library/LibraryGamesScroll.h"
#include "library/LibraryTemplates.h"
#include "library/MoreGamesButton.h"
#include "engine/ui/Canvas.h"
#include "presentation/windows/WindowManager.h"

using namespace LibraryTest;
using LumoCore::Library::LibraryGameItem;
using LumoCore::Library::LibraryGamesScroll;
using LumoCore::Library::LibraryType;
using Engine::LoadSceneMode;

namespace {

// Each test starts with a Game scene loaded, and Home and Library registered by name so they can
// be loaded on demand. The tests describe a library with Use, open it with Open, then compare
// scene names, row contents and the recorded events.
class LibrarySceneTest : public LibraryScreenFixture {
protected:
    void SetUp() override {
        LibraryScreenFixture::SetUp();
        Engine::SceneList::Register(2, "Home", [](Engine::Scene& scene) { scene.CreateGameObject("HomeHost")->AddComponent<HostComponent>(); });
        Engine::SceneList::Register(9, "Library", LumoCore::Library::BuildLibraryScene);
        LumoCore::GameExtraSettings extra = LumoCore::SettingsManager::instance->ExtraSettings();
        // Only Home and Game are mapped to analytics scene names. Library has no entry here, yet
        // the tests expect it among the reported scenes under its own name.
        extra.sceneMap.items = {{LumoCore::Analytics::SceneName::Home, {"Home"}}, {LumoCore::Analytics::SceneName::GamePlay, {"Game"}}};
        LumoCore::SettingsManager::instance->SetSettings(LumoCore::SettingsManager::instance->MainSettings(), extra);
        ASSERT_NE(StartAnalytics(), nullptr);
        // Both listeners are in place before StartLibrary runs, and they write to one list, so a
        // test can check the order of opens and closes against each other.
        opens = LumoCore::GlobalEvents::OnCoreSceneOpen.Add([this](std::string name) { events.push_back("open " + name); });
        closes = LumoCore::GlobalEvents::OnCoreSceneClose.Add([this](std::string name) { events.push_back("close " + name); });
        StartLibrary();
    }
    // The listeners capture this and are registered on static events, so they must go before the
    // fixture does. Otherwise the next scene event would write into a destroyed list.
    void TearDown() override {
        LumoCore::GlobalEvents::OnCoreSceneOpen.Remove(opens);
        LumoCore::GlobalEvents::OnCoreSceneClose.Remove(closes);
        LibraryScreenFixture::TearDown();
    }
    // Names come in the scene manager's index order, so a comparison checks load order too: Game
    // first, then Library on top of it.
    static std::vector<std::string> LoadedScenes() {
        std::vector<std::string> names;
        for (int i = 0; i < Engine::SceneManager::sceneCount(); ++i) names.push_back(Engine::SceneManager::GetSceneAt(i).name());
        return names;
    }
    // Opened and built (two frames after the load).
    LibraryManager* Open(LoadSceneMode mode) {
        LibraryManager::OpenScene(LibraryType::Regular, mode);
        // Instance is tested first because it stays null until the scene has loaded. If it never
        // appears the wait runs out and null is returned, which is why callers assert on the
        // result.
        Pump([] { return LibraryManager::Instance && LibraryManager::Instance->IsBuilt(); }, 30);
        return LibraryManager::Instance;
    }
    // Returns the game rows under the library's scroll content. The library must be open, since
    // Instance is dereferenced unchecked.
    static std::vector<LibraryGamesScroll*> Scrolls() {
        auto* content = LibraryManager::Instance->_scrollRect->content.Get();
        return content->GetComponentsInChildren<LibraryGamesScroll>();
    }
    // The ids follow the order of the items in the hierarchy, so the result gives each game's
    // place in the row as well as its presence.
    static std::vector<int> ItemIds(LibraryGamesScroll* scroll) {
        std::vector<int> ids;
        for (auto* item : scroll->_scrollRect->content->GetComponentsInChildren<LibraryGameItem>()) ids.push_back(item->gameId());
        return ids;
    }
    // The game scenes analytics reported as opened, in order.
    static std::vector<std::string> Reported() {
        std::vector<std::string> names;
        // The scene name is the second value of a SceneOpen event. Repeats are kept, so a scene
        // reported twice shows up twice.
        for (const auto& e : QueuedEvents(LumoCore::Analytics::EventType::SceneOpen)) names.push_back(e.data.at(1));
        return names;
    }
    std::vector<std::string> events;
    // Zero until SetUp registers the listeners. GoogleTest runs TearDown even when the assertion
    // in SetUp stops it early, so the tokens need a defined value.
    Engine::EventToken opens = 0, closes = 0;
};

TEST_F(LibrarySceneTest, OpenedOverAGameItClosesBackToTheGameWhichAnalyticsHearsOfAgain) {
    Use(Document({3, 4, 5}, {3}, Json::array({Section("None", {3, 4, 5})})));
    LibraryManager* manager = Open(LoadSceneMode::Additive);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"Game", "Library"}));
    EXPECT_TRUE(LibraryManager::IsSceneOpen);
    EXPECT_EQ(LibraryManager::PreviousSceneName(), "Game");
    EXPECT_EQ(events, std::vector<std::string>{"open Library"});

    // The back button and the back key in one frame: one close.
    manager->OnBackButtonClick();
    // No frame is stepped between the click and the key, so the second request arrives while the
    // first close is still under way. A second close would show as an extra "close Library" below.
    LumoCore::WindowManager::OnBackButtonAction.Run();
    EXPECT_TRUE(manager->IsSceneClosing);
    Pump([] { return LibraryManager::Instance == nullptr; }, 10);
    EXPECT_EQ(LoadedScenes(), std::vector<std::string>{"Game"});
    EXPECT_FALSE(LibraryManager::IsSceneOpen);
    EXPECT_EQ(Reported(), (std::vector<std::string>{"Library", "Game"}));  // the game beneath, opened again
    EXPECT_EQ(events, (std::vector<std::string>{"open Library", "close Library"}));
    // The library must take its back key listener with it, or the key would still reach a closed
    // screen.
    EXPECT_EQ(LumoCore::WindowManager::OnBackButtonAction.Count(), 0u);
    EXPECT_FALSE(Log().ContainsSubstring("Please use the method"));
}

TEST_F(LibrarySceneTest, OpenedInPlaceOfHomeItLoadsHomeAgainOnClose) {
    Use(Document({3, 4}, {3}, Json::array({Section("None", {3, 4})})));
    // Home replaces Game here, and the library then replaces Home. Nothing is left underneath, so
    // closing has to load Home anew instead of uncovering it.
    Engine::SceneManager::LoadScene("Home");
    Engine::Application::Step(1);
    ASSERT_NE(Open(LoadSceneMode::Single), nullptr);
    EXPECT_EQ(LoadedScenes(), std::vector<std::string>{"Library"});
    LibraryManager::Instance->CloseScene();
    // Waits for Home to be active, not just for the manager to vanish, because the checks below
    // need the new scene loaded.
    Pump([] { return Engine::SceneManager::GetActiveScene().name() == "Home"; }, 10);
    EXPECT_EQ(LoadedScenes(), std::vector<std::string>{"Home"});
    EXPECT_EQ(Reported(), (std::vector<std::string>{"Home", "Library", "Home"}));  // each load, once
}

TEST_F(LibrarySceneTest, ASecondOpenWhileOpenChangesNothing) {
    Use(Document({3}, {3}));
    LibraryManager::OpenScene(LibraryType::Regular, LoadSceneMode::Additive);
    // No frame has passed since the first call, so this is refused while the load is still
    // pending. The call after the build is refused with a different message, which covers both
    // stages.
    LibraryManager::OpenScene(LibraryType::Regular, LoadSceneMode::Single);
    EXPECT_TRUE(Log().Contains("Library is already open!"));
    Pump([] { return LibraryManager::Instance && LibraryManager::Instance->IsBuilt(); }, 30);
    LibraryManager::OpenScene(LibraryType::Regular, LoadSceneMode::Single);
    EXPECT_TRUE(Log().Contains("LibraryManager.Instance != null"));
    // Gives a wrongly accepted Single load time to happen; it would remove Game from the list.
    Engine::Application::Step(2);
    EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"Game", "Library"}));
    // The refused calls asked for Single and must not overwrite the mode of the open library.
    EXPECT_EQ(LibraryManager::CurrentLoadSceneMode(), LoadSceneMode::Additive);
}

TEST_F(LibrarySceneTest, TheFeaturedGameLeavesTheFirstPlacesOfTheRowBesideItOnly) {
    const std::vector<int> row{3, 7, 8, 9, 10, 11, 12, 13};
    // Four sections go in, two of them empty, so two rows come out. Both filled rows hold the same
    // games, which makes any difference between them the work of the featured rule.
    Use(Document({3, 7, 8, 9, 10, 11, 12, 13}, {3},
                 Json::array({Section("None", row), Section("None", row), Section("None", {}), Section("Top10", {})})));
    ASSERT_NE(Open(LoadSceneMode::Additive), nullptr);
    ASSERT_NE(LibraryManager::Instance->GetCurrentlyShownFeaturedGame(), nullptr);
    EXPECT_EQ(LibraryManager::Instance->GetCurrentlyShownFeaturedGame()->id, 3);
    auto scrolls = Scrolls();
    ASSERT_EQ(scrolls.size(), 2u) << "the empty sections are left out";
    // Game 3 moves from index 0 to index 6: the six games after it shift one place forward and 13
    // stays last. The row is reordered, and no game is dropped.
    EXPECT_EQ(ItemIds(scrolls[0]), (std::vector<int>{7, 8, 9, 10, 11, 12, 3, 13}));
    EXPECT_EQ(ItemIds(scrolls[1]), row);
}

TEST_F(LibrarySceneTest, OnATabletInPortraitTheSpacerHoldsThePlaceBesideTheFeaturedSection) {
    // Set before opening, so the library is built for this screen size.
    Engine::Screen::SetPhysicalSize(1536, 2048);
    const std::vector<int> row{3, 7, 8};
    Use(Document({3, 7, 8}, {3}, Json::array({Section("None", row)})));
    ASSERT_NE(Open(LoadSceneMode::Additive), nullptr);
    auto scrolls = Scrolls();
    ASSERT_EQ(scrolls.size(), 1u);
    // Sibling indexes start at zero, so two other children stand before the row in the content.
    EXPECT_EQ(scrolls[0]->transform()->GetSiblingIndex(), 2);
    // Game 3 is featured yet keeps its first place, unlike in the row that sits beside the
    // featured section.
    EXPECT_EQ(ItemIds(scrolls[0]), row);
}

TEST_F(LibrarySceneTest, WithoutAFeaturedSectionOrItsTrailerNothingIsDereferenced) {
    Use(Document({3, 4}, {3}, Json::array({Section("None", {3, 4})})));
    const std::string featured = std::string(LibraryManager::FEATURED_TEMPLATES_FOLDER) + "RegularFeaturedSection";
    // A featured template without its section component, then one without a trailer player.
    const std::vector<std::function<void(Engine::GameObject&)>> builds = {
        [](Engine::GameObject& root) { root.ReplaceTransform<Engine::RectTransform>(); },
        [](Engine::GameObject& root) {
            root.ReplaceTransform<Engine::RectTransform>();
            root.AddComponent<LumoCore::Library::LibraryRegularFeaturedSection>();
        }};
    for (const auto& build : builds) {
        // The stub is registered under every suffix, so it is used whichever layout the library
        // picks. The second pass registers the same names again with the other stub.
        for (const char* suffix : {"", "_Landscape", "_LandscapeIPad"}) Engine::Templates::Register(featured + suffix, build);
        LibraryManager* manager = Open(LoadSceneMode::Additive);
        ASSERT_NE(manager, nullptr);
        // Closing is called once with no game window shown before it, and again after one was
        // shown, so both paths run without the missing parts.
        manager->OnGameWindowClose();
        manager->ShowGameWindow(4, 14);
        manager->OnGameWindowClose();
        EXPECT_EQ(Scrolls().size(), 1u);
        manager->CloseScene();
        // The manager must be gone before the next pass, because an open is refused while an
        // instance exists.
        Pump([] { return LibraryManager::Instance == nullptr; }, 10);
    }
    EXPECT_TRUE(Log().Contains("LibraryManager: the featured template has no featured section!"));
    EXPECT_TRUE(Log().Contains("VideoComponent is null!"));
}

TEST_F(LibrarySceneTest, TheMoreGamesButtonShowsTheFeaturedIconOpensTheLibraryOnTopAndKeepsItsIcon) {
    // The button waits for the library service's first answer from the cloud.
    StartCloud();
    // The test document is set only after the downloads have ended, so a late cloud answer does
    // not interfere with it.
    ASSERT_TRUE(Pump([] { return LibraryDataManager::Instance->IsReady() && !LibraryDataManager::Instance->IsDownloadEverythingInProgress(); }, 900));
    Use(Document({3, 4}, {3}, Json::array({Section("None", {3, 4})})));
    // The featured game's round picture is in the shared store, as the library service leaves it.
    auto* data = LibraryDataManager::Instance->CurrentData();
    data->GetGame(3)->roundUrl = PictureUrl("g101_round.png");
    const std::string icon = Download("g101_round.png");
    Engine::GameObject* canvasGo = Engine::GameObject::Create<Engine::RectTransform>("ButtonsCanvas");
    canvasGo->AddComponent<Engine::Canvas>();
    Engine::GameObject* go = Engine::Instantiate(LumoCore::Library::MORE_GAMES_BUTTON_TEMPLATE, canvasGo->transform());
    auto* button = go->GetComponent<LumoCore::MoreGamesButton>();
    // The name stays empty until the button has taken its icon, so this waits for the picture to
    // be applied.
    ASSERT_TRUE(Pump([&] { return !button->usedTextureName().empty(); }, 30));
    EXPECT_EQ(button->usedTextureName(), icon);
    // The button holds one reference to the texture on its own account, apart from the library
    // scene. The checks after the close depend on it.
    EXPECT_EQ(LibraryManager::TextureOutsideOfSceneRefCount(icon), 1);
    Engine::Application::StepFor(1.0);
    EXPECT_EQ(go->GetComponent<Engine::CanvasGroup>()->alpha, 1.0f);

    // A value with no matching case must be logged and open nothing. The two steps that follow
    // give a wrongly started load time to show.
    button->type = static_cast<LumoCore::MoreGamesButton::Type>(2);
    button->OnClick();
    EXPECT_TRUE(Log().Contains("No case found for type[2]"));
    Engine::Application::Step(2);
    EXPECT_FALSE(LibraryManager::IsSceneOpen);

    int clicks = 0;
    // Added after the unknown type was clicked, so only the valid click is counted. It is removed
    // at once because it refers to a local variable.
    auto token = LumoCore::MoreGamesButton::OnClickAction.Add([&] { ++clicks; });
    button->type = LumoCore::MoreGamesButton::Type::AdditiveScene;
    button->OnClick();
    LumoCore::MoreGamesButton::OnClickAction.Remove(token);
    EXPECT_EQ(clicks, 1);
    Pump([] { return LibraryManager::Instance && LibraryManager::Instance->IsBuilt(); }, 30);
    EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"Game", "Library"}));
    LibraryManager::Instance->CloseScene();
    Pump([] { return LibraryManager::Instance == nullptr; }, 10);
    // Closing the library must not unload a texture that is still referenced from outside its
    // scene.
    EXPECT_TRUE(InMemory(icon)) << "the button still shows it";
    EXPECT_TRUE(button->moreGamesImage->sprite);

    Engine::Destroy(go);
    // Destroy takes effect at the end of the frame, so a step is needed before the button's
    // reference is given back and the count falls from 1 to 0.
    Engine::Application::Step(1);
    EXPECT_EQ(LibraryManager::TextureOutsideOfSceneRefCount(icon), 0);
}

}  // namespace
