// The game and bundle pages of the library screen: what the call to action
// says and does for each kind of entry, entries that are not there, the
// trailer that replaces the cover (and what the next entry shows), skills,
// the member icons' layouts, the back key closing the whole library, and the pages' analytics.
#include <algorithm>
#include <cmath>

#include "engine/core/Screen.h"
#include "LibraryScreenFixture.h"
#include "support/GateSteps.h"
#include "android/Intent.h"
#include "engine/core/Instantiate.h"
#include "engine/input/Input.h"
#include "engine/input/TestInput.h"
#include "engine/skeletal/SkeletonData.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "library/LibraryFeaturedSection.h"
#include "library/LibraryGameBundleWindow.h"
#include "library/LibraryGameWindow.h"
#include "library/LibraryPageTemplates.h"
#include "library/LibraryVideoComponent.h"
#include "online/analytics/EventDataFactory.h"
#include "presentation/gates/ParentalGateMath.h"
#include "presentation/windows/WindowTemplates.h"

using namespace LibraryTest;
using LumoCore::Library::LibraryGameBundleWindow;
using LumoCore::Library::LibraryGameWindow;
using LumoCore::Library::LibrarySkillItem;
namespace Pages = LumoCore::Library::LibraryPageTemplates;

namespace {

// Opens the library screen over one document that has an entry for each case, drives the page
// windows through the manager, and checks what reached the device, the log and the analytics
// queue. OpenScreen stores the pictures, puts the document in use and starts the controller; it
// has to run before ShowGame, which goes through the manager it sets. A page window is made on
// first use and then reused, so several tests show one entry after another to see that nothing of
// the earlier one stays or arrives late. The switches, the input and the list of started
// activities are shared by all tests and are reset around each one.
constexpr int PLAIN = 101, COMING_SOON = 102, INSTALLED = 103, SKILLED = 105, TRAILER = 107, BAD_TRAILER = 108, BUNDLE = 1000001;
// The id of the document's single section. Passing -1 instead of a section id means the page was
// opened from the featured game.
constexpr int SECTION = 14;

class LibraryPagesTest : public LibraryScreenFixture {
protected:
    void SetUp() override {
        LibraryScreenFixture::SetUp();
        Engine::Input::ResetForTests();
        Engine::Input::Install();
        Engine::Skeletal::RegisterResourceLoaders();
        LumoCore::RegisterWindowTemplates();
        // Cleared before and after each test, because the tests count the started activities and
        // one from an earlier test would be counted too.
        Android::Intents::ClearStartedForTests();
        ASSERT_NE(StartAnalytics(), nullptr);
        StartLibrary();
    }
    void TearDown() override {
        // One test turns this on while it loads its document. Resetting it here keeps a test that
        // stops halfway from leaving the next one on the wrong platform.
        LumoCore::Utils::IsIOS = false;
        Android::Intents::ClearStartedForTests();
        Engine::Input::ResetForTests();
        LibraryScreenFixture::TearDown();
    }

    // This app's entry shows the local cloud's pictures of its own entry.
    static std::string PictureKey(int id) { return id == SELF_ID ? "g7" : "g" + std::to_string(id); }
    // Entries with the local cloud's real pictures; 107 has its trailer, 105 two skills.
    Json Entry(int id, const std::string& key) const {
        Json g = Game(id);
        for (const char* field : {"coverPhotoUrl", "roundUrl", "regularUrl", "iconUrl"}) {
            std::string url = g[field];
            const std::string kind = url.substr(url.rfind('_'));
            g[field] = PictureUrl(key + kind);
        }
        return g;
    }
    Json PagesDocument() const {
        Json games = Json::array();
        // The order of this list matters: the lines below change entries by position, so 1 is
        // COMING_SOON, 3 is SKILLED, 4 is TRAILER and 5 is BAD_TRAILER. New ids belong at the end.
        for (int id : {PLAIN, COMING_SOON, INSTALLED, SKILLED, TRAILER, BAD_TRAILER}) games.push_back(Entry(id, PictureKey(id)));
        games[1]["platforms"]["googlePlay"]["isComingSoon"] = true;
        games[3]["skills"] = {2, 9};
        games[4]["videoUrl"] = PictureUrl("trailer_space.mp4");
        games[5]["videoUrl"] = "ftp://trailers.example/refused.mp4";  // an address the player refuses
        Json self = Entry(SELF_ID, PictureKey(SELF_ID));
        games.push_back(self);
        Json bundle = Entry(BUNDLE, "b1000001");
        bundle["games"] = {PLAIN, COMING_SOON, INSTALLED};
        games.push_back(bundle);
        Json texts = Json::array();
        for (auto [k, v] : std::vector<std::pair<std::string, std::string>>{
                 {"gamepage_cta", "Get it"}, {"gamepage_play", "Play"}, {"bundlepage_cta", "Get the bundle"},
                 {"library_coming_soon_cta", "Coming soon"}, {"library_gamepage_skills_title", "Skills"},
                 {"skill_fine_motor", "Fine motor"}, {"skill_problem_solving", "Problem solving"}})
            texts.push_back({{"key", k}, {"value", v}});
        // The analytics test relies on this order, where COMING_SOON is the second game. The
        // bundle and BAD_TRAILER are left out, so they have no place in the section.
        Json section = Section("None", {PLAIN, COMING_SOON, INSTALLED, SKILLED, TRAILER});
        section["id"] = SECTION;
        return Json{{"regularStructure",
                     {{"libraryType", 1},
                      {"sections", Json::array({section})},
                      {"featured", {{"games", {PLAIN}}, {"buttonTextKey", "gamepage_cta"}}},
                      {"gameWindow", {{"buttonTextKey", "gamepage_cta"}, {"buttonPlayTextKey", "gamepage_play"}}},
                      {"gameBundleWindow", {{"buttonTextKey", "bundlepage_cta"}, {"buttonPlayTextKey", "gamepage_play"}}}}},
                    {"games", games},
                    {"localizationTexts", texts},
                    {"dateModified", "2026-12-01T10:00:00Z"},
                    {"cmsVersion", 3}};
    }
    // The library service has the pictures of these entries in the shared store already.
    LibraryManager* OpenScreen(std::vector<int> downloaded = {PLAIN, COMING_SOON, INSTALLED, SKILLED, TRAILER, BAD_TRAILER, SELF_ID}) {
        // Done before the screen opens, so that these covers and icons need no download. A test
        // that wants pictures to arrive late passes a shorter list.
        for (int id : downloaded)
            for (const char* kind : {"_cover.png", "_icon.png"}) Download(PictureKey(id) + kind);
        Use(PagesDocument());
        manager = StartController();
        return manager;
    }
    // Returns the page window even when the entry was refused, so a caller that cares must check
    // IsShown. The pointer is the same for each entry, as the window is reused.
    LibraryGameWindow* ShowGame(int id, int section = SECTION) {
        manager->ShowGameWindow(id, section);
        return manager->_gameWindow.Get();
    }
    // The gate object may not exist before its first use; that counts as not shown.
    static bool GateShown() {
        Engine::GameObject* go = LumoCore::WindowManager::instance->ParentalGateMathObject();
        return go && go->activeSelf();
    }
    static std::vector<Android::StartedActivity> Started() { return Android::Intents::Started(); }
    // Removed rows are switched off at once but stay children until the next step, so a check made
    // straight after a page change has to skip inactive ones.
    static std::vector<Engine::Transform*> ActiveChildren(Engine::Transform* parent) {
        std::vector<Engine::Transform*> out;
        for (Engine::Transform* t : parent->children())
            if (t->gameObject()->activeSelf()) out.push_back(t);
        return out;
    }
    // The name the texture cache gives to the file's address. Comparing it with a component's
    // textureName tells which picture is really shown.
    std::string NameOf(const std::string& file) const {
        return LumoCore::RemoteTexturesManager::Instance->GetTextureNameForUrl(PictureUrl(file));
    }
    // The data of the library's analytics events, as queued.
    static std::vector<std::vector<std::string>> LibraryEvents() {
        std::vector<std::vector<std::string>> list;
        for (auto& e : QueuedEvents(LumoCore::Analytics::EventType::Library)) list.push_back(std::move(e.data));
        return list;
    }
    // The first field of an event is its kind. In these tests "1" is a page opened, "2" a press on
    // the call to action and "3" a page closed.
    static size_t CountEvents(const std::string& libraryEventType) {
        const auto events = LibraryEvents();
        return static_cast<size_t>(std::count_if(events.begin(), events.end(), [&](const auto& e) {
            return !e.empty() && e[0] == libraryEventType;
        }));
    }

    // Null until OpenScreen has run.
    LibraryManager* manager = nullptr;
};

TEST_F(LibraryPagesTest, TheCallToActionFollowsTheEntry) {
    InstallGame(INSTALLED);
    // Makes the library ask the device again, so an answer kept from before the installation
    // cannot hide the "Play" case.
    Resume();
    OpenScreen();
    struct Case {
        int id;
        const char* text;
        bool gate;
        bool rightAnswer;
        std::string opens;  // package of the started app, or text in the store link; "" for nothing
    };
    // An installed game starts directly, without a gate. The other two lead to the store through
    // the gate, once answered correctly and once wrongly, and the wrong answer must open nothing.
    const Case cases[] = {
        {INSTALLED, "Play", false, false, PackageOf(INSTALLED)},
        {COMING_SOON, "Coming soon", true, true, PackageOf(COMING_SOON)},
        {PLAIN, "Get it", true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Android::Intents::ClearStartedForTests();
        LibraryGameWindow* page = ShowGame(c.id);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(page->IsShown());
        EXPECT_EQ(page->_buttonText->text, c.text);
        page->OnCTAButtonClick();
        EXPECT_EQ(GateShown(), c.gate);
        if (c.gate) GateSteps::AnswerMathGate(c.rightAnswer);
        if (c.opens.empty()) {
            EXPECT_TRUE(Started().empty());
        } else {
            ASSERT_EQ(Started().size(), 1u);
            // A started app is recognised by the package that handles it, a store page by the
            // package name inside its link. Either one is accepted here.
            EXPECT_TRUE(Started()[0].handler == c.opens || Started()[0].data.find(c.opens) != std::string::npos)
                << Started()[0].handler << " " << Started()[0].data;
        }
        EXPECT_TRUE(page->IsShown()) << "the page stays open";
        page->Close();
    }
    // All three presses are counted, including the one whose gate was answered wrongly: the event
    // belongs to the press and not to the store opening.
    EXPECT_EQ(CountEvents("2"), 3u);

    // This app's own entry closes the library instead of opening anything.
    Android::Intents::ClearStartedForTests();
    ShowGame(SELF_ID)->OnCTAButtonClick();
    EXPECT_TRUE(manager->IsSceneClosing);
    EXPECT_FALSE(GateShown());
    EXPECT_TRUE(Started().empty());
}

TEST_F(LibraryPagesTest, AnEntryThatIsNotThereShowsNoPage) {
    OpenScreen();
    manager->ShowGameWindow(4242, SECTION);
    // The window object is created before the entry is looked up, so it exists even though nothing
    // is shown. Having a window is therefore no sign of an open page.
    ASSERT_TRUE(manager->_gameWindow) << "made on first use";
    EXPECT_FALSE(manager->_gameWindow->IsShown());
    EXPECT_TRUE(Log().Contains("game is null for gameId[4242]"));

    // Bundles are not offered on Android: the document in use has none.
    manager->ShowGameWindow(BUNDLE, SECTION);
    ASSERT_TRUE(manager->_gameBundleWindow);
    EXPECT_FALSE(manager->_gameBundleWindow->IsShown());
    EXPECT_TRUE(Log().Contains("gameBundle is null for gameBundleId[1000001]"));
    // Calls the window directly, past the manager's choice, to show that it refuses an ordinary
    // game id by itself.
    EXPECT_FALSE(manager->_gameBundleWindow->Show(PLAIN, SECTION));
    EXPECT_TRUE(Log().Contains("This is not a gameBundleId[101]"));
    EXPECT_FALSE(manager->_gameBundleWindow->IsShown());
    EXPECT_EQ(CountEvents("1"), 0u) << "no page was opened";

    // A page that shows an entry keeps it when the next one is not there.
    LibraryGameWindow* page = ShowGame(PLAIN);
    // A failed request must leave the open page as it was. Clearing it first and looking up the
    // entry afterwards would leave an empty page on screen.
    manager->ShowGameWindow(4243, SECTION);
    EXPECT_TRUE(page->IsShown());
    EXPECT_EQ(page->game()->id, PLAIN);
}

TEST_F(LibraryPagesTest, TheFeaturedTrailerHoldsOnlyWhileAPageIsShown) {
    OpenScreen();
    // Builds a featured section by hand with just the parts the manager needs, a video component
    // and its player, and puts it in place of the screen's own.
    Engine::GameObject* go = Engine::GameObject::Create<Engine::RectTransform>("Featured", manager->_canvas->transform());
    auto* featured = go->AddComponent<LumoCore::Library::LibraryRegularFeaturedSection>();
    auto* video = go->AddComponent<LumoCore::Library::LibraryVideoComponent>();
    video->_videoPlayer = go->AddComponent<Engine::VideoPlayer>();
    featured->VideoComponent = video;
    manager->_featuredSection = featured;

    // The trailer may be paused only once a page is really up. If it were paused before the entry
    // is found, no page would close later to let it run again.
    manager->ShowGameWindow(4242, -1);
    EXPECT_FALSE(video->isVideoPaused()) << "no page came up";
    LibraryGameWindow* page = ShowGame(PLAIN, -1);
    EXPECT_TRUE(video->isVideoPaused());
    page->Close();
    EXPECT_FALSE(page->IsShown());
    EXPECT_FALSE(video->isVideoPaused());
}

TEST_F(LibraryPagesTest, ATrailerReplacesTheCoverAndTheNextEntryWithoutOneShowsItsCover) {
    OpenScreen();
    LibraryGameWindow* page = ShowGame(TRAILER);
    auto* video = page->_videoItem.Get();
    Engine::VideoPlayer* player = video->_videoPlayer.Get();
    // These pointers are taken once and used after the page is shown again, which works because
    // the window and its parts are reused.
    Engine::GameObject* cover = page->_textureItem->gameObject();
    ASSERT_TRUE(Pump([&] { return player->isPlaying() && !cover->activeSelf(); }, 1200)) << "the cover fades out once ready";
    EXPECT_NE(video->_videoImage->texture, nullptr);

    page->Close();
    EXPECT_FALSE(player->isPlaying()) << "a hidden page holds its trailer";
    page = ShowGame(SKILLED);
    // Checked without a step in between: the cover has to be back as soon as the page shows the
    // new entry, not after its picture has loaded.
    EXPECT_TRUE(cover->activeSelf());
    ASSERT_TRUE(Pump([&] { return page->_textureItem->_image->sprite && page->_textureItem->GetAlpha() >= 1.0f; }));
    EXPECT_EQ(page->_textureItem->textureName(), NameOf("g105_cover.png"));
    // The previous trailer neither plays nor keeps its last picture behind this cover.
    EXPECT_FALSE(player->isPrepared());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(video->_videoImage->texture, nullptr);
    // Gives anything still pending from the earlier trailer a second to finish and hide the cover,
    // before the cover is checked again.
    StepSeconds(1.0);
    EXPECT_TRUE(cover->activeSelf());
}

TEST_F(LibraryPagesTest, LateCompletionsOfAnEarlierEntryNeverLandOnTheReusedPage) {
    // The pictures of COMING_SOON and INSTALLED are left out, because the last part of this test
    // needs them to arrive late.
    OpenScreen({PLAIN, TRAILER, BAD_TRAILER});
    // The trailer gets ready and the cover starts fading; the page is then reused at once.
    LibraryGameWindow* page = ShowGame(TRAILER);
    LumoCore::Library::LibraryTextureComponent* cover = page->_textureItem.Get();
    ASSERT_TRUE(Pump([&] { return page->_videoItem->_videoPlayer->isPlaying(); }, 1200));
    StepSeconds(0.1);
    ASSERT_TRUE(cover->gameObject()->activeSelf());
    // Makes sure the page is reused while the fade is running. With the fade finished or not
    // begun, the checks below would pass without testing anything.
    ASSERT_LT(cover->GetAlpha(), 1.0f) << "mid-fade";
    page->Close();
    page = ShowGame(PLAIN);
    StepSeconds(1.0);
    EXPECT_TRUE(cover->gameObject()->activeSelf()) << "the earlier fade must not hide this cover";
    ASSERT_TRUE(Pump([&] { return cover->_image->sprite && cover->GetAlpha() >= 1.0f; }));

    // The next entry's trailer is refused, while the earlier one is still preparing or already played.
    for (bool prepared : {false, true}) {
        SCOPED_TRACE(prepared);
        page->Close();
        page = ShowGame(TRAILER);
        Engine::VideoPlayer* player = page->_videoItem->_videoPlayer.Get();
        if (prepared) {
            ASSERT_TRUE(Pump([&] { return player->isPlaying(); }, 1200));
        }
        page->Close();
        page = ShowGame(BAD_TRAILER);
        StepSeconds(1.0);
        EXPECT_TRUE(cover->gameObject()->activeSelf());
        EXPECT_FLOAT_EQ(cover->GetAlpha(), 1.0f);
        EXPECT_FALSE(player->isPlaying()) << "the earlier trailer must not play behind this cover";
        EXPECT_EQ(page->_videoItem->_videoImage->texture, nullptr);
    }

    // Two entries in a row before the first one's pictures arrive: the second one's stay.
    auto* cache = LumoCore::RemoteTexturesManager::Instance;
    // Starts the downloads of both entries' pictures. No step runs between here and the second
    // page, so those of the first entry are still on their way when the page changes hands.
    for (const char* file : {"g102_cover.png", "g102_icon.png", "g103_cover.png", "g103_icon.png"})
        cache->DownloadTextureIfNeeded(PictureUrl(file), nullptr);
    page->Close();
    page = ShowGame(COMING_SOON);
    page->Close();
    page = ShowGame(INSTALLED);
    ASSERT_TRUE(Pump([&] { return cover->_image->sprite && cover->GetAlpha() >= 1.0f; }));
    // Half a second more for the pictures of entry 102 to arrive and wrongly replace those of 103.
    StepSeconds(0.5);
    EXPECT_EQ(cover->textureName(), NameOf("g103_cover.png"));
    ASSERT_TRUE(page->_gameIcon->_image->sprite);
    EXPECT_EQ(page->_gameIcon->textureName(), NameOf("g103_icon.png"));
}

TEST_F(LibraryPagesTest, SkillsAreRowsOfPictureAndNameAndAreMadeAnewForEachEntry) {
    OpenScreen();
    LibraryGameWindow* page = ShowGame(SKILLED);
    auto rows = ActiveChildren(page->_skillsParent.Get());
    ASSERT_EQ(rows.size(), 2u);
    const char* names[] = {"Fine motor", "Problem solving"};
    const char* pictures[] = {"FineMotor", "ProblemSolving"};
    for (size_t i = 0; i < 2; ++i) {
        // The rows follow the order of the document's skills {2, 9}: the first takes the name and
        // picture of fine motor, the second those of problem solving.
        auto* item = rows[i]->gameObject()->GetComponent<LibrarySkillItem>();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->_text->text, names[i]);
        ASSERT_TRUE(item->_image->sprite);
        // Compares the sprite objects themselves, so the row must use the same loaded resource and
        // not merely some picture.
        EXPECT_EQ(item->_image->sprite,
                  Engine::Resources::Load<Engine::Sprite>(std::string(LibrarySkillItem::SKILLS_FOLDER) + pictures[i]));
    }
    EXPECT_EQ(page->_skillsTitle->text, "Skills");

    EXPECT_TRUE(page->_skillsSection->gameObject()->activeSelf());
    page->Close();
    page = ShowGame(PLAIN);
    EXPECT_TRUE(ActiveChildren(page->_skillsParent.Get()).empty());
    EXPECT_FALSE(page->_skillsSection->gameObject()->activeSelf()) << "no title over no skills";
    // Removal of the old rows takes effect with a step. Before it they are inactive, after it they
    // are gone from the parent.
    Engine::Application::Step(1);
    EXPECT_TRUE(page->_skillsParent->children().empty()) << "the old rows are gone";

    // A skill without a picture gives no row content and says so.
    Engine::GameObject* go = Engine::Instantiate(*Engine::Templates::Find(Pages::SKILL_ITEM));
    auto* item = go->GetComponent<LibrarySkillItem>();
    // A number without a skill. It takes the place of the name in the resource path, which is how
    // the log can tell which skill lacks its picture.
    item->SetSkillType(static_cast<LumoCore::Library::GameSkillType>(42));
    EXPECT_FALSE(item->_image->sprite);
    EXPECT_TRUE(item->_text->text.empty());
    EXPECT_TRUE(Log().ContainsSubstring("path[LumoCore/Library/Skills/42]"));
}

TEST_F(LibraryPagesTest, TheBackKeyOnAShownPageClosesTheWholeLibraryOnceTheGateIsGone) {
    OpenScreen();
    LibraryGameWindow* page = ShowGame(PLAIN);
    // A gate over the page goes first of all.
    page->OnCTAButtonClick();
    // Lets the gate come up fully before the key is pressed; the same wait after the key lets it
    // go away.
    Engine::Application::StepFor(0.7);
    ASSERT_TRUE(GateShown());
    Engine::TestInput::BackKey();
    Engine::Application::StepFor(0.7);
    EXPECT_FALSE(GateShown());
    EXPECT_TRUE(page->IsShown());
    EXPECT_FALSE(manager->IsSceneClosing);

    // Then the key closes the library itself, not the page.
    Engine::TestInput::BackKey();
    Engine::Application::Step(1);
    // One step may be enough to finish closing, so either state is accepted: still closing, or no
    // longer open.
    EXPECT_TRUE(manager->IsSceneClosing || !LibraryManager::IsSceneOpen);
    EXPECT_EQ(CountEvents("3"), 0u) << "the page was not closed on its own";
}

TEST_F(LibraryPagesTest, OpeningsAreReportedWithWhereTheyCameFrom) {
    OpenScreen();
    ShowGame(PLAIN, -1)->Close();
    // The page is closed between openings, which also gives the three close events counted at the
    // end.
    ShowGame(COMING_SOON, SECTION)->Close();
    ShowGame(TRAILER, 99)->Close();
    std::vector<std::vector<std::string>> opens;
    for (const auto& e : LibraryEvents())
        if (!e.empty() && e[0] == "1") opens.push_back(e);
    ASSERT_EQ(opens.size(), 3u);
    // From the fourth field on: the section id, the game's place in that section, the section's
    // place on the screen, the template and the source. The featured game has no section, so all
    // three numbers are -1.
    EXPECT_EQ(opens[0], (std::vector<std::string>{"1", "101", "0", "-1", "-1", "-1", "Regular", "FeaturedGame"}));
    // COMING_SOON is the second game of the first section, hence 2 and 1. Places count from 1,
    // which leaves 0 for "not found", as in the event for section 99.
    EXPECT_EQ(opens[1], (std::vector<std::string>{"1", "102", "0", "14", "2", "1", "Regular", "Section"}));
    // A section the screen no longer has cannot be placed.
    EXPECT_EQ(opens[2], (std::vector<std::string>{"1", "107", "0", "99", "0", "0", "Regular", "Section"}));
    EXPECT_EQ(CountEvents("3"), 3u);
}

TEST_F(LibraryPagesTest, ScreenShapesMoveTheirParts) {
    struct Case {
        Engine::Vector2 screen;
        const char* suffix;
    };
    for (const Case& c : {Case{{1280, 720}, "_Landscape"}, Case{{1024, 768}, "_LandscapeIPad"}, Case{{768, 1024}, "IPad"},
                          Case{{720, 1280}, ""}, Case{{450, 1000}, ""}}) {
        // The screen type is worked out from the current size, so the size is set before a path is
        // asked for or a page is made.
        Engine::Screen::SetPhysicalSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
        // Both tall shapes have an empty suffix and share one template. What differs between them
        // has to be moved when the page starts, which the rest of this test measures.
        EXPECT_EQ(Pages::PathFor(Pages::GAME_WINDOW, LumoCore::Utils::GetScreenType()),
                  std::string(Pages::FOLDER) + "LibraryGameWindow" + c.suffix);
        ASSERT_NE(Engine::Templates::Find(Pages::PathFor(Pages::BUNDLE_WINDOW, LumoCore::Utils::GetScreenType())), nullptr);
    }
    // Very tall (0.45): the skills area 60 up, the cat 60 down; tall (0.5625): the bundle page's button and icon move.
    auto made = [](const std::string& name) {
        Engine::GameObject* go = Engine::Instantiate(*Engine::Templates::Find(Pages::PathFor(name, LumoCore::Utils::GetScreenType())));
        // The page adjusts itself to the screen once it is active and a step has run, so positions
        // read earlier would be those of the template.
        go->SetActive(true);
        Engine::Application::Step(1);
        return go;
    };
    Engine::Screen::SetPhysicalSize(720, 1280);
    auto* tallGame = made(Pages::GAME_WINDOW)->GetComponent<LibraryGameWindow>();
    auto* tallBundle = made(Pages::BUNDLE_WINDOW)->GetComponent<LibraryGameBundleWindow>();
    EXPECT_EQ(tallBundle->_ctaImage->rectTransform()->anchoredPosition(), LibraryGameBundleWindow::TALL_CTA_POSITION);
    EXPECT_EQ(tallBundle->_gameBundleIconParent->anchoredPosition(), LibraryGameBundleWindow::TALL_ICON_PARENT_POSITION);
    Engine::Screen::SetPhysicalSize(450, 1000);
    auto* veryTallGame = made(Pages::GAME_WINDOW)->GetComponent<LibraryGameWindow>();
    auto* veryTallBundle = made(Pages::BUNDLE_WINDOW)->GetComponent<LibraryGameBundleWindow>();
    // Measured against the page made at 720 by 1280. Both come from the same template, so the
    // difference of 60 is the adjustment alone, whatever position the template has.
    EXPECT_EQ(veryTallGame->_skillsSection->anchoredPosition().y, tallGame->_skillsSection->anchoredPosition().y + 60);
    EXPECT_EQ(veryTallGame->_skillsCat->anchoredPosition().y, tallGame->_skillsCat->anchoredPosition().y - 60);
    EXPECT_NE(veryTallBundle->_ctaImage->rectTransform()->anchoredPosition(), LibraryGameBundleWindow::TALL_CTA_POSITION);
}

TEST_F(LibraryPagesTest, MemberIconsTakeTheLayoutOfTheirCountOrStayAsTheRowPlacesThem) {
    Engine::Screen::SetPhysicalSize(720, 1280);
    Engine::GameObject* go = Engine::Instantiate(*Engine::Templates::Find(Pages::PathFor(Pages::BUNDLE_WINDOW, LumoCore::ScreenType::Tall)));
    go->SetActive(true);
    auto* page = go->GetComponent<LibraryGameBundleWindow>();
    Engine::RectTransform* parent = page->_gamesParent.Get();
    auto* row = parent->gameObject()->GetComponent<Engine::LayoutGroup>();
    ASSERT_NE(row, nullptr);
    auto addIcons = [&](int n) {
        // Works on a copy of the list, because destroying a child changes the parent's own list
        // during the loop. They are destroyed immediately so that the old icons are not counted in
        // the next layout.
        for (Engine::Transform* t : std::vector<Engine::Transform*>(parent->children().begin(), parent->children().end()))
            Engine::DestroyImmediate(t->gameObject());
        for (int i = 0; i < n; ++i) Engine::Instantiate(*page->_gameItemTemplate, parent);
    };

    addIcons(3);
    page->ApplyIconsLayout();
    // Relies on a preset for three icons being present; the result of the search is used without a
    // check.
    const auto& three = *std::find_if(page->_iconsLayouts.begin(), page->_iconsLayouts.end(), [](const auto& l) { return l.amount == 3; });
    Engine::Application::Step(1);  // a layout pass: the preset must hold against the row
    for (int i = 0; i < 3; ++i) {
        Engine::Transform* icon = parent->children()[i];
        EXPECT_EQ(Engine::Vector2(icon->localPosition().x, icon->localPosition().y), three.positions[i]) << i;
        EXPECT_FLOAT_EQ(icon->localScale().x, three.scales[i]);
        // Compares angles as directions: 350 and -10 differ by 360, and the remainder makes that
        // 0.
        EXPECT_NEAR(std::remainder(icon->localEulerAngles().z - three.rotations[i], 360.0f), 0.0f, 1e-3);
    }
    // The preset moves the section in height alone; its horizontal position is 0.
    EXPECT_EQ(page->_gamesSection->anchoredPosition(), Engine::Vector2(0, three.sectionYAnchoredPosition));
    EXPECT_FLOAT_EQ(parent->localScale().x, three.parentScale);
    // The row has to be off while a preset is in use, or its next layout pass would line the icons
    // up again.
    EXPECT_FALSE(row->enabled());

    addIcons(7);
    page->ApplyIconsLayout();
    EXPECT_TRUE(Log().Contains("layout is null! amount[7]"));
    // The three icons before had switched the row off, so this also shows that it is switched on
    // again.
    EXPECT_TRUE(row->enabled()) << "the row places what no preset covers";
    Engine::Application::Step(1);
    std::vector<float> xs;
    for (Engine::Transform* icon : parent->children()) xs.push_back(icon->localPosition().x);
    EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end()));
    // Sorted positions may all be equal, as with icons lying on top of each other. This line rules
    // that out.
    EXPECT_LT(xs.front(), xs.back());
}

TEST_F(LibraryPagesTest, ABundlePageShowsItsMembersAndOpensItsStorePageOnlyBehindTheGate) {
    // Android's store drops bundles from the document; one read as on a platform that offers them keeps it.
    LumoCore::Utils::IsIOS = true;
    OpenScreen();
    // Turned off again before the page is shown, so that the button and the store link follow
    // Android. The bundle stays, as it is dropped only when a document is put in use.
    LumoCore::Utils::IsIOS = false;
    manager->ShowGameWindow(BUNDLE, SECTION);
    LibraryGameBundleWindow* page = manager->_gameBundleWindow.Get();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->IsShown());
    EXPECT_EQ(page->_buttonText->text, "Get the bundle");
    EXPECT_EQ(page->_gamesTitle->text, "Games") << "the fallback of a missing text";
    ASSERT_EQ(page->_gamesParent->children().size(), 3u);
    auto* member = page->_gamesParent->children()[0]->gameObject()->GetComponent<LumoCore::Library::LibraryGameBundleGameItem>();
    // The icon of the first member, PLAIN, was stored by OpenScreen, so nothing has to be
    // downloaded for it.
    ASSERT_TRUE(Pump([&] { return member->_textureComponent->_image->sprite != nullptr; })) << "members load at once";
    EXPECT_EQ(member->_textureComponent->textureName(), NameOf("g101_icon.png"));

    page->OnCTAButtonClick();
    ASSERT_TRUE(GateShown());
    // The wrong answer comes first and must start nothing. A second press asks again, so an
    // earlier failure does not block the right answer.
    GateSteps::AnswerMathGate(false);
    EXPECT_TRUE(Started().empty());
    page->OnCTAButtonClick();
    GateSteps::AnswerMathGate(true);
    ASSERT_EQ(Started().size(), 1u);
    EXPECT_NE(Started()[0].data.find(PackageOf(BUNDLE)), std::string::npos) << Started()[0].data;
    EXPECT_EQ(CountEvents("2"), 2u);
    const auto events = LibraryEvents();
    auto open = std::find_if(events.begin(), events.end(), [](const auto& e) { return !e.empty() && e[0] == "1"; });
    ASSERT_NE(open, events.end());
    // The bundle is not in the section's list, so its place is 0, while the section itself is
    // found and is the first, 1.
    EXPECT_EQ(*open, (std::vector<std::string>{"1", "1000001", "0", "14", "0", "1", "Regular", "Section"}));
}

}  // namespace
