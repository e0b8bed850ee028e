// Store links per store, opening them on the device with their fallbacks, and
// the rate-the-app flow with the store's in-app review.
#include <gtest/gtest.h>

#include "DeviceCoreFixture.h"
#include "android/Intent.h"
#include "android/ReviewManager.h"
#include "core/ParentalGateOpener.h"
#include "core/RateUsWindow.h"
#include "support/InstalledAnswers.h"
#include "core/StoreLinks.h"
#include "engine/input/TestInput.h"

using namespace LumoCore;
using Store = GameSettings::AndroidStoreType;

namespace {

// The members below stand in for what the rating flow asks of the higher layers. The fixture
// installs them by pointer, so a test can change their fields in mid-run and the next question
// gets the new answer. They live as long as the fixture object, and so outlast the calls made in a
// test body.
class StoreLinksTest : public DeviceCoreTest {
protected:
    void SetUp() override {
        DeviceCoreTest::SetUp();
        Engine::Input::Install();
        // Started activities and review outcomes are kept in static state. Without these resets
        // the size checks and indexes such as Started()[0] would count entries left by an earlier
        // test.
        Android::Intents::ClearStartedForTests();
        Android::ReviewManager::ResetForTests();
        settings = Engine::SceneManager::GetActiveScene().CreateGameObject("Settings")->AddComponent<SettingsManager>();
        // Google Play is the starting store, and the tests that never call UseStore rely on it.
        // The settings component must exist before this call, which goes through its pointer.
        UseStore(Store::GooglePlay);
    }
    void TearDown() override {
        Android::ReviewManager::ResetForTests();
        Android::Intents::ClearStartedForTests();
        DeviceCoreTest::TearDown();
    }
    // Builds a fresh GameSettings each time, so everything but the store goes back to its default.
    // A test may call it repeatedly to move from one store to another.
    void UseStore(Store store) {
        GameSettings s;
        s.androidStore = store;
        settings->SetSettings(s, {});
    }
    static StoreLinks Game(int id, const std::string& google, const std::string& amazon, const std::string& galleryBundle,
                           const std::string& galleryStore) {
        // Empty ids stand for a store record the document leaves out.
        return StoreLinks{id, google, amazon, galleryBundle, galleryStore};
    }
    // An error of 0 lets that step of the review succeed. Installing the same id again with other
    // codes changes how the store answers, which is how one test walks through several failures.
    static void InstallApp(const std::string& id, int requestError = 0, int launchError = 0) {
        Android::InstalledPackage p;
        p.packageId = id;
        p.reviewRequestError = requestError;
        p.reviewLaunchError = launchError;
        DeviceTest::Install(p);
    }
    static const std::vector<Android::StartedActivity>& Started() { return Android::Intents::Started(); }
    // The direct rating for this app's own entry.
    void RateDirect(const StoreLinks& game) {
        // The entry is in place before the routine starts, because the first part of the routine
        // already runs inside StartRoutine: the Amazon case below expects its page without a
        // single Step.
        UseEntry(game);
        settings->StartRoutine(Utils::RateAppDirect());
    }
    // A nullopt still installs the library. The flow then finds a library that has no entry for
    // this app, which is a different case from having no library.
    void UseEntry(std::optional<StoreLinks> game) {
        library.entry = std::move(game);
        LibraryState::Install(&library);
    }
    // What the higher layers answer the flow: this app's entry, the gate, the rate-us window.
    struct Library final : TestAnswers::Scoped<LibraryState> {
        std::optional<StoreLinks> CurrentGameStoreLinks() const override { return entry; }
        std::optional<StoreLinks> entry;
    } library;
    struct Gate final : TestAnswers::Scoped<ParentalGateOpener> {
        // Hands both callbacks to the test's function, which may call one at once or keep them for
        // later. The function must be set before the gate is opened, since calling an empty
        // std::function throws; UseGate sets it before installing.
        bool Open(std::function<void()> right, std::function<void()> wrong) override {
            open(std::move(right), std::move(wrong));
            return true;
        }
        std::function<void(std::function<void()>, std::function<void()>)> open;
    } gate;
    struct Window final : TestAnswers::Scoped<RateUsWindow> {
        // Passes on the result of the test's function, so a test also decides whether the window
        // counts as shown. That function must be assigned before the window is installed and used.
        bool Show(std::function<void(bool)> onFinish) override { return show(std::move(onFinish)); }
        std::function<bool(std::function<void(bool)>)> show;
    } window;
    // Calling this again in the same test replaces the earlier behaviour, for example a gate that
    // answers wrong by one that answers right.
    void UseGate(std::function<void(std::function<void()>, std::function<void()>)> open) {
        gate.open = std::move(open);
        ParentalGateOpener::Install(&gate);
    }
    // Not owned here: the component belongs to the "Settings" object in the active scene.
    SettingsManager* settings = nullptr;
};

TEST_F(StoreLinksTest, EachStoreHasItsLinkPackageAndWebPage) {
    struct Case {
        Store store;
        StoreLinks game;
        std::string url, fallback, package, log;
    };
    // Each row gives the store, the record and the three strings expected back. For the gallery
    // store the link takes the bundle id and the page takes "C" plus the store id, so "hw.abc" and
    // "101" give id=hw.abc and C101. Missing ids still yield all three strings, just with an empty
    // id. In the escaped rows "&", "=" and "#" become %26, %3D and %23, and "/" becomes %2F, so
    // the id remains one path segment.
    const std::vector<Case> cases{
        {Store::GooglePlay, Game(7, "com.lumo.abc", "amz.abc", "hw.abc", "101"), "market://details?id=com.lumo.abc",
         "https://play.google.com/store/apps/details?id=com.lumo.abc", "com.android.vending", ""},
        {Store::AmazonAppStore, Game(7, "com.lumo.abc", "amz.abc", "hw.abc", "101"), "amzn://apps/android?p=amz.abc",
         "http://www.amazon.com/gp/mas/dl/android?p=amz.abc", "com.amazon.venezia", ""},
        {Store::HUAWEIAppGallery, Game(7, "com.lumo.abc", "amz.abc", "hw.abc", "101"), "appmarket://details?id=hw.abc",
         "https://appgallery.huawei.com/marketshare/app/C101", "com.huawei.appmarket", ""},
        // Only a store id: no complaint, an empty bundle id in the link.
        {Store::HUAWEIAppGallery, Game(8, "", "", "", "55"), "appmarket://details?id=",
         "https://appgallery.huawei.com/marketshare/app/C55", "com.huawei.appmarket", ""},
        {Store::HUAWEIAppGallery, Game(9, "x", "y", "", ""), "appmarket://details?id=",
         "https://appgallery.huawei.com/marketshare/app/C", "com.huawei.appmarket",
         "bundleId and storeId are null or empty for gameId[9]"},
        {Store::GooglePlay, Game(10, "", "a", "b", "c"), "market://details?id=",
         "https://play.google.com/store/apps/details?id=", "com.android.vending", "bundleId is null or empty for gameId[10]"},
        {Store::AmazonAppStore, Game(11, "a", "", "b", "c"), "amzn://apps/android?p=",
         "http://www.amazon.com/gp/mas/dl/android?p=", "com.amazon.venezia", "bundleId is null or empty for gameId[11]"},
        // Ids from the cloud cannot add query fields or change the page.
        {Store::GooglePlay, Game(12, "com.x&id=evil#top", "", "", ""), "market://details?id=com.x%26id%3Devil%23top",
         "https://play.google.com/store/apps/details?id=com.x%26id%3Devil%23top", "com.android.vending", ""},
        {Store::HUAWEIAppGallery, Game(13, "", "", "a b", "1/../2?x"), "appmarket://details?id=a%20b",
         "https://appgallery.huawei.com/marketshare/app/C1%2F..%2F2%3Fx", "com.huawei.appmarket", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Cleared for each row, or an error from an earlier row would break the zero count of a
        // later one.
        Log().Clear();
        UseStore(c.store);
        // Fresh strings for each row, so an output that was not written would show up as empty
        // instead of keeping the last row's value.
        std::string url, fallback, package;
        Utils::GetAndroidStoreUrl(c.game, url, fallback, package);
        EXPECT_EQ(url, c.url);
        EXPECT_EQ(fallback, c.fallback);
        EXPECT_EQ(package, c.package);
        // An empty log column means that no error at all may be logged, not just that one text is
        // missing.
        if (c.log.empty())
            EXPECT_EQ(Log().Count(Engine::LogLevel::Error), 0u);
        else
            EXPECT_TRUE(Log().Contains(c.log));
    }
}

TEST_F(StoreLinksTest, OpensInTheStoreAppElseTheWebPageElseTheFallbackAction) {
    // Counts the last resort only. Of the five calls in this test just one may reach it: the one
    // whose store is not installed and whose page address is empty.
    int fallbacks = 0;
    auto action = [&] { ++fallbacks; };
    // No store app on the device: the page opens in the browser.
    Utils::OpenSpecialUrlAndroid("market://details?id=a", "com.android.vending", "https://play.google.com/store/apps/details?id=a",
                                 action);
    // The list grows through the whole test, so each later step looks at the next index. ASSERT
    // stops the test before an index that does not exist is read.
    ASSERT_EQ(Started().size(), 1u);
    EXPECT_EQ(Started()[0].data, "https://play.google.com/store/apps/details?id=a");
    // The page is not tied to the store's package, otherwise no browser could take it.
    EXPECT_EQ(Started()[0].package, "");
    EXPECT_EQ(Started()[0].handler, Android::Intents::BROWSER_PACKAGE);
    EXPECT_NE(Android::Toast::Current().find("https://play.google.com"), std::string::npos);

    // With the store installed the link opens there, restricted to it.
    InstallApp("com.android.vending");
    Utils::OpenSpecialUrlAndroid("market://details?id=a", "com.android.vending", "https://play.google.com/", action);
    ASSERT_EQ(Started().size(), 2u);
    EXPECT_EQ(Started()[1].action, Android::Intent::ACTION_VIEW);
    EXPECT_EQ(Started()[1].data, "market://details?id=a");
    EXPECT_EQ(Started()[1].package, "com.android.vending");
    EXPECT_EQ(Started()[1].handler, "com.android.vending");

    // Another store's link is not for this one.
    Utils::OpenSpecialUrlAndroid("amzn://apps/android?p=a", "com.amazon.venezia", "", action);
    // com.amazon.venezia is not installed and there is no page to fall back on, so nothing starts
    // and the action runs: fallbacks goes from 0 to 1.
    EXPECT_EQ(Started().size(), 2u);
    EXPECT_EQ(fallbacks, 1);
    EXPECT_TRUE(Log().ContainsSubstring("ActivityNotFoundException"));

    // An empty link goes straight to the page.
    Utils::OpenSpecialUrlAndroid("", "com.amazon.venezia", "http://www.amazon.com/gp/mas/dl/android?p=a", action);
    ASSERT_EQ(Started().size(), 3u);
    EXPECT_EQ(Started()[2].handler, Android::Intents::BROWSER_PACKAGE);

    // Neither: logged, nothing starts, no fallback.
    Utils::OpenSpecialUrlAndroid("", "com.android.vending", "", action);
    EXPECT_TRUE(Log().Contains("url and fallbackUrl are null or empty!"));
    EXPECT_EQ(Started().size(), 3u);
    EXPECT_EQ(fallbacks, 1);
}

TEST_F(StoreLinksTest, RateAppOutsideReviewShowsTheRateUsWindowOrEndsUnrated) {
    TestAnswers::GameMode released;
    // With inReview false the flow takes the window branch instead of the store's review.
    released.inReview = false;
    GameModeFlags::Install(&released);
    std::vector<bool> finished;
    auto onFinish = [&](bool rated) { finished.push_back(rated); };

    // No rate-us window came back: the caller still hears the end of the flow.
    Utils::RateApp(false, onFinish);
    EXPECT_TRUE(Log().Contains("window is not of type RateUs!"));
    // The answer arrives inside the call, without a Step.
    EXPECT_EQ(finished, std::vector<bool>{false});

    // A rate-us window reports the choice itself.
    std::function<void(bool)> handed;
    // Keeps the callback instead of calling it, so the test can choose the moment at which the
    // user decides.
    window.show = [&](std::function<void(bool)> f) {
        handed = std::move(f);
        return true;
    };
    RateUsWindow::Install(&window);
    Utils::RateApp(false, onFinish);
    // Still the one entry from before: once the window is shown, RateApp leaves the report to it
    // and must not call onFinish as well.
    EXPECT_EQ(finished.size(), 1u);
    ASSERT_TRUE(handed);
    handed(true);
    EXPECT_EQ(finished, (std::vector<bool>{false, true}));

    // Through the gate: a wrong answer ends unrated and shows nothing.
    std::function<void()> right, wrong;
    UseGate([&](std::function<void()> r, std::function<void()> w) {
        right = std::move(r);
        wrong = std::move(w);
    });
    // Emptied because it still holds the callback of the previous window, which would make the
    // check that nothing was shown fail.
    handed = nullptr;
    Utils::RateApp(true, onFinish);
    ASSERT_TRUE(wrong);
    wrong();
    EXPECT_FALSE(handed);
    EXPECT_EQ(finished, (std::vector<bool>{false, true, false}));
    // A second run gets new callbacks from the gate, and the right answer leads on to the window.
    Utils::RateApp(true, onFinish);
    right();
    EXPECT_TRUE(handed);
}

// No GameModeFlags answer is installed here, which selects the review branch. There onFinish(true)
// means that the flow went on past the gate, not that a rating was given: the sheet is later left
// with submitted false.
TEST_F(StoreLinksTest, RateAppInReviewGoesToTheStoreReview) {
    InstallApp("com.android.vending");
    const StoreLinks entry = Game(1, "com.lumo.letters", "", "", "");
    UseEntry(entry);
    std::vector<bool> finished;
    auto onFinish = [&](bool rated) { finished.push_back(rated); };

    // Without the gate the game counts as in review until the cloud says otherwise.
    UseGate([](std::function<void()>, std::function<void()> wrong) { wrong(); });
    Utils::RateApp(true, onFinish);
    EXPECT_EQ(finished, std::vector<bool>{false});
    // The same three frames bring up the sheet after a right answer below, so its absence here
    // means something.
    Engine::Application::Step(3);
    EXPECT_FALSE(Android::ReviewManager::IsSheetShowing());

    UseGate([](std::function<void()> right, std::function<void()>) { right(); });
    Utils::RateApp(true, onFinish);
    // Reported before any frame has passed, so the caller does not wait for the sheet.
    EXPECT_EQ(finished, (std::vector<bool>{false, true}));
    Engine::Application::Step(3);
    EXPECT_TRUE(Android::ReviewManager::IsSheetShowing());
    EXPECT_TRUE(Started().empty());

    // The back key leaves the sheet; the app's own back handling never sees it.
    Engine::TestInput::BackKey();
    // The key press reaches the sheet in this frame and is used up there, so backKeyDown is
    // already false.
    Engine::Application::Step(1);
    EXPECT_FALSE(Engine::Input::backKeyDown());
    Engine::Application::Step(2);
    EXPECT_FALSE(Android::ReviewManager::IsSheetShowing());
    ASSERT_EQ(Android::ReviewManager::Outcomes().size(), 1u);
    EXPECT_FALSE(Android::ReviewManager::Outcomes()[0].submitted);
    EXPECT_TRUE(Started().empty());  // a flow that ends normally opens nothing else
}

// The steps build on each other: every failure adds one started activity, and the last step adds
// none.
TEST_F(StoreLinksTest, EveryFailureOfTheReviewEndsOnTheStorePage) {
    const auto game = Game(1, "com.lumo.letters", "amz.letters", "", "");
    // No store app at all: the request fails and the web page opens.
    RateDirect(game);
    Engine::Application::Step(3);
    EXPECT_TRUE(Log().Contains("RateAppDirect: requestReviewFlow failed errorCode[PLAY_STORE_NOT_FOUND]"));
    ASSERT_EQ(Started().size(), 1u);
    EXPECT_EQ(Started()[0].data, "https://play.google.com/store/apps/details?id=com.lumo.letters");

    // The store's request step fails.
    InstallApp("com.android.vending", static_cast<int>(Android::ReviewErrorCode::INTERNAL_ERROR));
    RateDirect(game);
    Engine::Application::Step(3);
    EXPECT_TRUE(Log().Contains("RateAppDirect: requestReviewFlow failed errorCode[INTERNAL_ERROR]"));
    // The store is installed now, so the market link opens in it rather than the web page in the
    // browser.
    ASSERT_EQ(Started().size(), 2u);
    EXPECT_EQ(Started()[1].data, "market://details?id=com.lumo.letters");
    EXPECT_EQ(Started()[1].handler, "com.android.vending");

    // The launch step fails.
    InstallApp("com.android.vending", 0, static_cast<int>(Android::ReviewErrorCode::INVALID_REQUEST));
    RateDirect(game);
    // One frame more than for a failed request, as the launch comes only after a request that
    // succeeded.
    Engine::Application::Step(4);
    EXPECT_TRUE(Log().Contains("RateAppDirect: launchReviewFlow failed errorCode[INVALID_REQUEST]"));
    EXPECT_FALSE(Android::ReviewManager::IsSheetShowing());
    ASSERT_EQ(Started().size(), 3u);
    EXPECT_EQ(Started()[2].handler, "com.android.vending");

    // Other stores have no in-app review: their own page opens at once.
    UseStore(Store::AmazonAppStore);
    RateDirect(game);
    // No Step before this check. The Amazon app is not installed, so its web page opens.
    ASSERT_EQ(Started().size(), 4u);
    EXPECT_EQ(Started()[3].data, "http://www.amazon.com/gp/mas/dl/android?p=amz.letters");

    // No entry for this app: nothing to rate.
    UseEntry(std::nullopt);
    settings->StartRoutine(Utils::RateAppDirect());
    EXPECT_TRUE(Log().Contains("game is null!"));
    // Still four: without an entry there are no ids to build a link from, so the routine logs and
    // ends.
    EXPECT_EQ(Started().size(), 4u);
}

TEST_F(StoreLinksTest, RateUsButtonHidesOnlyOnceAskedNeverToShowAgain) {
    EXPECT_TRUE(Utils::ShouldRateUsButtonBeVisible());
    // Only the value 1 hides the button. Other numbers, negative ones included, count as not
    // asked, just like the missing key above.
    for (int value : {0, 2, -1}) {
        Engine::Prefs::SetInt(Utils::HIDE_RATE_US_FOREVER_KEY, value);
        EXPECT_TRUE(Utils::ShouldRateUsButtonBeVisible()) << value;
    }
    Engine::Prefs::SetInt(Utils::HIDE_RATE_US_FOREVER_KEY, 1);
    EXPECT_FALSE(Utils::ShouldRateUsButtonBeVisible());
}

}  // namespace
