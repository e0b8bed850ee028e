// The creative game and bundle pages: pop-up windows with the library's content.
#include <gtest/gtest.h>

#include "CreativeFixture.h"
#include "core/Utils.h"
#include "promotions/creative/CreativeLibraryGameBundleWindow.h"
#include "promotions/creative/CreativeLibraryGameWindow.h"
#include "support/InstalledAnswers.h"

using namespace CreativeTest;

namespace {

// Opens the library's game and bundle pages, either directly through their Create methods or by
// showing a creative that leads to one, and checks their content, button, gate and sound. SetUp
// builds a library in which game 102 is installed and 101 is not, so the two ids take the launch
// path and the store path. Mute requests are recorded in mutes, and the document is kept so that
// the bundle tests can rebuild the library as the iOS build sees it.
class CreativePagesTest : public CreativeShowFixture {
protected:
    void SetUp() override {
        CreativeShowFixture::SetUp();
        CameFrom(SceneName::Home);
        LumoCore::SoundMuting::Install(&mutes);
        Json doc = LibraryTest::Document({101, 102, 103, 1000001});
        for (auto& g : doc["games"])
            if (g["id"] == 1000001) g["games"] = {101, 102, 103};
        // The first entry is game 101; its two skills are what the game page test counts.
        doc["games"][0]["skills"] = {2, 9};
        // Button texts are looked up in two steps: the window names a key such as get_it, and the
        // localization texts below turn it into "Get it".
        doc["regularStructure"]["gameWindow"] = {{"buttonTextKey", "get_it"}, {"buttonPlayTextKey", "play_it"}};
        doc["regularStructure"]["gameBundleWindow"] = {{"buttonTextKey", "get_bundle"}};
        doc["localizationTexts"] = {{{"key", "get_it"}, {"value", "Get it"}}, {{"key", "play_it"}, {"value", "Play"}},
                                    {{"key", "get_bundle"}, {"value", "Get all"}}};
        Use(doc);
        InstallGame(102);
        // Used again after the install, so that the library is built with 102 installed.
        Use(doc);
        document = doc;
    }
    // Entries whose pictures the local cloud serves.
    Json ServedGames(const std::vector<int>& ids) const {
        Json games = Json::array();
        for (int id : ids)
            games.push_back({{"gameId", id}, {"assets", {{"widget", Files("widget_104.png")}, {"popup", Files("popup_104.png")}}}});
        return games;
    }
    // Only parses the creative, without showing it, so the manager opens nothing by itself.
    // Entries go under "games" for CrossPromotion and under "bundles" for any other type.
    ModelPtr PageCreative(const std::string& type, const Json& entries) {
        Json d = Simple(1, true);
        d[type == "CrossPromotion" ? "games" : "bundles"] = entries;
        d["ctaType"] = "LibraryGamePage";
        return ParseOne(type, d);
    }
    // The platform flags are switched before the document is used again, because the library's
    // content depends on the platform it is built for.
    void UseIOSLibrary() {
        LumoCore::Utils::IsIOS = true;
        LumoCore::Utils::IsAndroid = false;
        Use(document);
    }
    using Mute = TestAnswers::SoundMutes::Mute;
    TestAnswers::SoundMutes mutes;
    Json document;
};

TEST_F(CreativePagesTest, TheGamePageShowsTheEntryAndItsButtonFollowsTheInstall) {
    ModelPtr model = PageCreative("CrossPromotion", CrossGames({101}));
    auto* page = CreativeLibraryGameWindow::Create(101, model);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->game().has_value());
    EXPECT_EQ(page->_buttonText->text, "Get it");
    EXPECT_EQ(page->_skillsParent->children().size(), 2u);
    // The impression is recorded once a frame has run after the page is created.
    Frame();
    EXPECT_TRUE(model->HasSentAnalyticsEvent(CreativeEventType::PopupImpression));
    page->CloseWindow();
    Frames(20);
    // The same model serves another id: the page shows the id passed to Create, not the entry in
    // the creative. As 102 is installed, the play key is used and the button reads "Play".
    auto* installed = CreativeLibraryGameWindow::Create(102, model);
    ASSERT_NE(installed, nullptr);
    EXPECT_EQ(installed->_buttonText->text, "Play");
    // An unknown entry leaves the page empty.
    installed->CloseWindow();
    Frames(20);
    auto* unknown = CreativeLibraryGameWindow::Create(999, model);
    ASSERT_NE(unknown, nullptr);
    EXPECT_FALSE(unknown->game().has_value());
    EXPECT_TRUE(Log().Contains("game is null for gameId[999]"));
}

TEST_F(CreativePagesTest, TheGamePagesButtonLaunchesAnInstalledGameWithoutAGateAndAsksTheGateOtherwise) {
    MakeButtonsCanvas();
    Frame();
    Json d = Simple(1, true, "TopLeft", 1);
    // The pictures must really load here, so the entries point to files that the local cloud
    // serves.
    d["games"] = ServedGames({102});
    d["ctaType"] = "LibraryGamePage";
    auto models = Show(Json::array({Item("CrossPromotion", d)}));
    Engine::Ref<CreativeWidgetBase> widget(Area(CreativeWidgetAreaType::TopLeft, 1)->Widget());
    ASSERT_TRUE(widget);
    // Waiting also ends if the widget disappears, so that the lambda does not touch a destroyed
    // widget; the assertion after it then fails the test.
    ASSERT_TRUE(Pump([&] { return !widget || !widget->_creativeView->IsLoadingInProgress(); }));
    ASSERT_TRUE(widget);
    auto* page = CreativeLibraryGameWindow::Create(102, models[0]);
    ASSERT_NE(page, nullptr);
    Engine::Ref<CreativeLibraryGameWindow> ref(page);
    page->OnCTAButtonClick();
    EXPECT_EQ(ShownGate(), Gate::None);
    ASSERT_EQ(Android::Intents::Started().size(), 1u);
    // No gate was shown, so there is none to have passed, although the click and the executed
    // action are both recorded.
    EXPECT_FALSE(models[0]->HasSentAnalyticsEvent(CreativeEventType::PassParentalGate));
    EXPECT_TRUE(models[0]->HasSentAnalyticsEvent(CreativeEventType::PopupCTAClick));
    EXPECT_TRUE(models[0]->creativeCTA->DidActionExecuted);
    Frames(2);
    EXPECT_FALSE(widget);  // the action took the widget away
    ASSERT_TRUE(Pump([ref] { return !ref; }, 30));

    // Game 101 is not installed, so the same button leads to the store and has to ask the gate
    // first.
    ModelPtr other = PageCreative("CrossPromotion", CrossGames({101}));
    auto* store = CreativeLibraryGameWindow::Create(101, other);
    ASSERT_NE(store, nullptr);
    Engine::Ref<CreativeLibraryGameWindow> storeRef(store);
    store->OnCTAButtonClick();
    ASSERT_NE(ShownGate(), Gate::None);
    AnswerGate(true);
    EXPECT_TRUE(other->HasSentAnalyticsEvent(CreativeEventType::PassParentalGate));
    EXPECT_TRUE(storeRef);
    Frame();
    EXPECT_TRUE(storeRef && storeRef->IsClosing());  // closes on the next frame
    ASSERT_TRUE(Pump([storeRef] { return !storeRef; }, 30));
}

TEST_F(CreativePagesTest, TheTrailerSilencesTheGameUntilThePageClosesOrGoes) {
    ModelPtr model = PageCreative("CrossPromotion", CrossGames({101}));
    // The trailer starts playing: the cover fades out, then only the window channel sounds.
    Json doc = LibraryTest::Document({101, 102});
    doc["games"][0]["videoUrl"] = "https://videos.example/trailer.mp4";
    // The trailer address must be in the library before Create, since the page reads its entry
    // then.
    Use(doc);
    auto* page = CreativeLibraryGameWindow::Create(101, model);
    ASSERT_NE(page, nullptr);
    auto* video = page->_videoItem.Get();
    ASSERT_TRUE(video->OnVideoStartPlayingAction);
    // The test calls the handler that the page attached, so no real video has to play. Muting
    // follows only when the cover has faded, hence the wait.
    video->OnVideoStartPlayingAction();
    ASSERT_TRUE(Pump([&] { return page->IsTrailerMutingGame(); }, 60));
    EXPECT_EQ(mutes.sound.back(), (Mute{true, {CreativeLibraryWindowBase::SOUND_CHANNEL}}));
    EXPECT_FALSE(page->_textureItem->gameObject()->activeSelf());
    Engine::Ref<CreativeLibraryGameWindow> ref(page);
    page->OnCloseButtonClick();
    // No frame has run since the click, so the sound returns as the close begins and not when the
    // window is finally destroyed.
    EXPECT_EQ(mutes.sound.back(), (Mute{false, {}}));
    EXPECT_TRUE(model->HasSentAnalyticsEvent(CreativeEventType::PopupCloseClick));
    ASSERT_TRUE(Pump([ref] { return !ref; }, 30));

    // Destroyed with the scene while the trailer plays: the sound comes back too.
    page = CreativeLibraryGameWindow::Create(101, model);
    page->_videoItem->OnVideoStartPlayingAction();
    ASSERT_TRUE(Pump([&] { return page->IsTrailerMutingGame(); }, 60));
    // Emptied so that the comparison below sees only what the destruction causes: exactly one
    // request to unmute.
    mutes.sound.clear();
    // Destroying the object bypasses the close button, so the page has to restore the sound on its
    // own way out.
    Engine::Destroy(page->gameObject());
    Frame();
    EXPECT_EQ(mutes.sound, (std::vector<Mute>{{false, {}}}));
}

// Bundles are offered where the store sells them: the iOS build (Android's library drops them).
TEST_F(CreativePagesTest, TheBundlePageShowsItsMembersAndAsksTheGateBeforeTheStore) {
    UseIOSLibrary();
    ModelPtr model = PageCreative("BundleCrossPromotion", Json::array({{{"bundleId", 1000001}}}));
    auto* page = CreativeLibraryGameBundleWindow::Create(1000001, model);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->gameBundle().has_value());
    EXPECT_EQ(page->_gamesParent->children().size(), 3u);
    EXPECT_EQ(page->_buttonText->text, "Get all");
    EXPECT_EQ(page->_gamesTitle->text, "Games");
    page->OnCTAButtonClick();
    ASSERT_EQ(ShownGate(), Gate::Date);
    AnswerGate(false);
    EXPECT_FALSE(model->HasSentAnalyticsEvent(CreativeEventType::PassParentalGate));
    // A failed gate leaves the page open and its button working, so a second click asks again.
    page->OnCTAButtonClick();
    ASSERT_EQ(ShownGate(), Gate::Date);
    AnswerGate(true);
    EXPECT_TRUE(model->HasSentAnalyticsEvent(CreativeEventType::PassParentalGate));
    Frames(2);
    EXPECT_FALSE(page->IsClosing());  // the page stays open

    // An id outside the bundle range leaves the page empty.
    page->CloseWindow();
    Frames(20);
    // The page still opens for id 5, so callers get a window and must check gameBundle() to know
    // whether it has content.
    auto* wrong = CreativeLibraryGameBundleWindow::Create(5, model);
    ASSERT_NE(wrong, nullptr);
    EXPECT_TRUE(Log().Contains("This is not a gameBundleId[5]"));
    EXPECT_FALSE(wrong->gameBundle().has_value());
    EXPECT_TRUE(wrong->_gamesParent->children().empty());
}

TEST_F(CreativePagesTest, ABundleCreativeThatPopsUpByItselfOpensTheBundlePage) {
    UseIOSLibrary();
    Json d = AutoPop(Simple(1, true));
    d["bundles"] = Json::array({{{"bundleId", 1000001}, {"assets", {{"popup", Files("popup_104.png")}}}}});
    d["ctaType"] = "LibraryGamePage";
    Json next = AutoPop(Simple(2, true));
    auto models = Show(Json::array({Item("BundleCrossPromotion", d), Item("CustomUrl", next)}), 2);
    auto& windows = LumoCore::WindowManager::instance->OpenWindows();
    // The page opens in place of the usual pop-up, so the test looks for its class among all open
    // windows.
    ASSERT_EQ(windows.size(), 1u);
    auto* page = dynamic_cast<CreativeLibraryGameBundleWindow*>(windows[0].Get());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->_gamesParent->children().size(), 3u);
    EXPECT_EQ(models[0]->creativeCTA->ExtraParamsForTracking, std::vector<int>{1000001});
    // Closing it lets the next creative pop up (its pop-up opens; this iOS run has no shared
    // folder to keep its pictures in, so it does not stay).
    Engine::Ref<CreativeLibraryGameBundleWindow> ref(page);
    page->OnCloseButtonClick();
    // The click alone does not advance the queue: the counter stays at 1 until the page has gone,
    // and then the next creative raises it to 2.
    ASSERT_EQ(CreativeManager::Instance->AutoPopsCounter(), 1);
    ASSERT_TRUE(Pump([ref] { return !ref; }, 30));
    EXPECT_EQ(CreativeManager::Instance->AutoPopsCounter(), 2);
}

TEST_F(CreativePagesTest, APageTemplateOfAnotherClassIsClosedAgain) {
    Engine::Templates::Register(CreativeLibraryGameWindow::TEMPLATE_PATH,
                                [](Engine::GameObject& root) { root.AddComponent<LumoCore::Window>(); });
    // The landscape variant is replaced as well, so the wrong class turns up whichever orientation
    // the device has.
    Engine::Templates::Register(std::string(CreativeLibraryGameWindow::TEMPLATE_PATH) + "_Landscape",
                                [](Engine::GameObject& root) { root.AddComponent<LumoCore::Window>(); });
    // Create returns null instead of the stray window, and the window itself has left the list a
    // frame later.
    EXPECT_EQ(CreativeLibraryGameWindow::Create(101, nullptr), nullptr);
    EXPECT_TRUE(Log().Contains("window is not CreativeLibraryGameWindow!"));
    Frame();
    EXPECT_TRUE(LumoCore::WindowManager::instance->OpenWindows().empty());
}

}  // namespace
