// The parents' area: page addresses, the page's commands, the login token, the
// server check before the page, reloads and the canvas scale.
#include <gtest/gtest.h>

#include <filesystem>

#include "ParentsFixture.h"
#include "android/Intent.h"
#include "core/GameSettings.h"
#include "engine/prefs/Prefs.h"
#include "engine/webview/WebKitView.h"
#include "online/JWTService.h"
#include "parents/ReactScreenScaler.h"
#include "support/InstalledAnswers.h"

using namespace ParentsTest;
using LumoCore::ForParents::ReactScreenScaler;

namespace {

// ---------------------------------------------------------------- addresses

TEST(ForParentsAddress, PathsAndExtrasGoUnderTheBase) {
    // The path is cut at its first "/?": what stands before it goes under the base, and what
    // follows comes after the token. So "/account/?tab=2" gives "/account", then "/?jwt=T&", then
    // "tab=2", while a second "/?" stays in the extras as plain text. The "&" after the token is
    // there even when no extras follow.
    struct Case {
        std::optional<std::string> path;
        const char* url;
    } cases[] = {
        {std::nullopt, "https://parents.example/?jwt=T&"},
        {std::string(""), "https://parents.example/?jwt=T&"},
        {std::string("/"), "https://parents.example/?jwt=T&"},
        {std::string("/account"), "https://parents.example/account/?jwt=T&"},
        {std::string("/account/?tab=2"), "https://parents.example/account/?jwt=T&tab=2"},
        {std::string("/a/?x=1/?y=2"), "https://parents.example/a/?jwt=T&x=1/?y=2"},
        {std::string("/my page/?q=a b"), "https://parents.example/my%20page/?jwt=T&q=a%20b"},
        {std::string("/x@evil.example"), "https://parents.example/x@evil.example/?jwt=T&"},
    };
    for (const Case& c : cases) {
        auto url = ForParentsManager::BuildUrl("https://parents.example", "T", c.path);
        ASSERT_TRUE(url.has_value()) << c.url;
        EXPECT_EQ(*url, c.url);
    }
    // A base with a path of its own keeps it.
    EXPECT_EQ(ForParentsManager::BuildUrl("https://host.example/parents", "T", std::string("/a")).value_or(""),
              "https://host.example/parents/a/?jwt=T&");
}

TEST(ForParentsAddress, HostilePathsAreRefused) {
    const std::string paths[] = {"@evil.example", ".evil.example", "//evil", "/\\evil", "\\\\evil", "evil.example/x",
                                 "/a\nb", "/a\rb", "/a\tb", std::string("/a\0b", 4), "/\x7f", "https://evil.example/",
                                 // dot segments a browser resolves past the base, in any case and encoding
                                 "/x/../../y", "/.%2e/.%2e/x", "/%2E%2e/x", "/%2e./x", "/x/..", "/x/./y", "/./x", "/..",
                                 "/X/%2E%2E/?a=1",
                                 // a token of the path's own, or the app's token pushed into a fragment or another parameter
                                 "/?jwt=forged", "/a/?x=1&jwt=forged", "/a/?j%77t=forged", "/a/?x=1/?jwt=f", "/x#@evil",
                                 "/x#", "/a?b"};
    for (const std::string& path : paths) {
        EXPECT_FALSE(ForParentsManager::BuildUrl("https://parents.example", "T", std::string(path)).has_value()) << path;
        EXPECT_FALSE(ForParentsManager::IsAcceptedPath(path)) << path;
    }
    // "//evil" through the extra's separator must not change the host either.
    EXPECT_FALSE(ForParentsManager::BuildUrl("https://parents.example", "T", std::string("//evil/?a=1")).has_value());
    // Names that only look like those stay pages of their own.
    for (const char* fine : {"/..x/y", "/x../y", "/.well-known", "/a/?jwtx=1", "/a/?x=jwt", "/a/?tab=2#top"})
        EXPECT_TRUE(ForParentsManager::IsAcceptedPath(fine)) << fine;
    // A token is data after the query's start: it cannot move the host.
    EXPECT_EQ(ForParentsManager::BuildUrl("https://parents.example", "T@evil.example", std::nullopt).value_or(""),
              "https://parents.example/?jwt=T@evil.example&");
    EXPECT_FALSE(ForParentsManager::BuildUrl("https://parents.example", "T", std::string("@evil.example")).has_value());
}

// The whole address is checked after it is put together: bases that would
// lose the host, leave the base path or push the token out of the query.
TEST(ForParentsAddress, TheBuiltAddressIsCheckedWhole) {
    const struct {
        const char* base;
        const char* path;
    } cases[] = {
        {"", "/a"},
        {"parents.example", "/a"},
        {"https://", "/a"},
        {"https://parents.example#", "/a"},
        {"https://parents.example/p#x", "/a"},
        {"https://parents.example/p?x=1", "/a"},
        {"https://user@parents.example", "/a"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(ForParentsManager::BuildUrl(c.base, "T", std::string(c.path)).has_value()) << c.base;
    EXPECT_EQ(ForParentsManager::BuildUrl("https://parents.example/p", "T", std::string("/a")).value_or(""),
              "https://parents.example/p/a/?jwt=T&");
}

TEST(ForParentsAddress, TokensAreRedactedForLogs) {
    // The value is replaced up to the next "&", so the parameters after it stay readable in the
    // log.
    EXPECT_EQ(ForParentsManager::RedactToken("https://p.example/a/?jwt=abc.def.ghi&tab=2"), "https://p.example/a/?jwt=***&tab=2");
    EXPECT_EQ(ForParentsManager::RedactToken("no token here"), "no token here");
}

// ---------------------------------------------------------------- the area against the local cloud

class ForParentsArea : public ParentsFixture {};

TEST_F(ForParentsArea, OpensThePageWithATokenSignedByTheDevice) {
    // With false the page is left in the middle of its load, so the state before and after
    // FinishLoad can both be seen. The tests that call OpenArea() without arguments start with the
    // page loaded.
    ForParentsManager* area = OpenArea(false);
    ASSERT_NE(area, nullptr);
    FakeWebView* view = FakeWebView::last;
    ASSERT_EQ(view->loads.size(), 1u);
    const std::string& url = view->loads[0];
    // rfind with position 0 can match only at the start, so this is a "starts with" test.
    ASSERT_EQ(url.rfind(page + "/?jwt=", 0), 0u) << url;
    EXPECT_EQ(url.back(), '&');
    EXPECT_FALSE(view->visible);
    EXPECT_EQ(view->zoom, 100);
    EXPECT_TRUE(area->IsLoadingInProgress());
    std::string token = url.substr(url.find("jwt=") + 4);
    // No extras follow the token here, so the rest of the address is the token and its closing
    // "&", which has to go before decoding.
    token.pop_back();
    // The device signs with its own passphrase, so the same one must open the token.
    auto payload = LumoCore::LumoCloud::JWTService::Decode(token, User::GetJwtPassphrase(), true);
    ASSERT_TRUE(payload.has_value());
    Json claims = Engine::Json::ParseText(*payload);
    std::vector<std::string> keys;
    for (auto it = claims.begin(); it != claims.end(); ++it) keys.push_back(it.key());
    // The names are not in alphabetical order, so comparing the lists checks the order of the
    // claims as well as their presence.
    EXPECT_EQ(keys, (std::vector<std::string>{"device_token", "lumocore_version", "game_id", "build_number", "cms_version",
                                              "installed_games", "platform", "is_web_view"}));
    EXPECT_EQ(claims["device_token"], User::GetDeviceToken());
    EXPECT_EQ(claims["lumocore_version"], 58);
    EXPECT_EQ(claims["cms_version"], 2);
    EXPECT_EQ(claims["is_web_view"], true);

    // The end of the load changes three things together: the loaded flag rises, the loading flag
    // falls and the view, hidden until now, is shown.
    view->FinishLoad();
    EXPECT_TRUE(area->IsLoaded());
    EXPECT_FALSE(area->IsLoadingInProgress());
    EXPECT_TRUE(view->visible);
}

TEST_F(ForParentsArea, CommandTable) {
    ForParentsManager* area = OpenArea();
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(area->IsLoaded());

    // Only the page's own origin speaks for the page.
    for (const char* origin : {"http://localhost:1", "https://evil.example", "null", ""}) {
        // An origin is scheme, host and port together, so localhost on another port is as foreign
        // as another host, the text "null" or no origin at all.
        ForParentsManager::Instance->OnWebViewMessage("logout", origin);
    }
    EXPECT_TRUE(Log().ContainsSubstring("a command from another origin was ignored"));

    // Blank and unknown messages change nothing.
    Command("   ");
    EXPECT_TRUE(Log().Contains("msg is null or white space!"));
    Command("dance?now");
    EXPECT_TRUE(ForParentsManager::IsSceneOpen);

    // "url": https and mailto leave the app; anything else is refused.
    Android::Intents::ClearStartedForTests();
    // Only the first "?" separates the command from its argument, so the address keeps its own
    // "?x=1".
    Command("url?https://www.example.com/help?x=1");
    ASSERT_EQ(Android::Intents::Started().size(), 1u);
    EXPECT_EQ(Android::Intents::Started()[0].data, "https://www.example.com/help?x=1");
    for (const char* bad : {"url?http://www.example.com/", "url?javascript:alert(1)", "url?file:///etc/passwd", "url?intent://x",
                            "url?https://a.example/\nb", "url?", "url"})
        Command(bad);
    // Still the one intent from the accepted address: none of the refused ones started anything,
    // including the forms with an empty or absent argument.
    EXPECT_EQ(Android::Intents::Started().size(), 1u);
    EXPECT_TRUE(Log().ContainsSubstring("only https and mailto addresses open outside the app"));
    Command("url?mailto:support@example.com");  // no mail app on the device: logged, nothing breaks
    EXPECT_TRUE(Log().ContainsSubstring("nothing on the device opens url[mailto:support@example.com]"));

    // "game": a decimal id only.
    for (const char* bad : {"game?abc", "game?12a", "game?-3", "game?", "game", "game? 7", "game?99999999999"}) {
        // Cleared on each pass, so the message found below must come from this command and not
        // from the one before.
        Log().Clear();
        Command(bad);
        // The whole argument has to be digits that fit the id: "12a" fails at its end, " 7" at its
        // start, and 99999999999 is all digits but larger than a 32-bit integer can hold.
        EXPECT_TRUE(Log().ContainsSubstring("not a game id")) << bad;
    }

    // Navigation: the page's own origin loads in the view, other hosts never do.
    using Nav = Engine::WebView::Navigation;
    EXPECT_EQ(area->DecideNavigation(Nav{page + "/account", false, false}), Engine::WebView::NavigationDecision::Load);
    EXPECT_EQ(area->DecideNavigation(Nav{"https://evil.example/", true, false}), Engine::WebView::NavigationDecision::Refuse);
    // The page's own origin is not enough here: with the third field set, even a tapped link is
    // refused.
    EXPECT_EQ(area->DecideNavigation(Nav{page + "/new", true, true}), Engine::WebView::NavigationDecision::Refuse);
    Android::Intents::ClearStartedForTests();
    // DecideNavigation only says whether the view may load an address. Passing a refused one on to
    // the browser is done here, and only when the second field marks a tap.
    area->OnWebViewHooked(Nav{"https://help.example/", true, false});  // a tapped link: the browser takes it
    area->OnWebViewHooked(Nav{"https://tracker.example/", false, false});  // a script's: stopped
    ASSERT_EQ(Android::Intents::Started().size(), 1u);
    EXPECT_EQ(Android::Intents::Started()[0].data, "https://help.example/");

    // "logout" forgets the account; "close" leaves.
    User::SetAccessToken("access-1");
    Command("logout");
    EXPECT_FALSE(User::HasAccessToken());
    // Comes last because it ends the scene that the other commands need.
    Command("close");
    EXPECT_FALSE(ForParentsManager::IsSceneOpen);
}

TEST_F(ForParentsArea, LocationReloadsWithAFreshTokenAndOnlyOnePathAtATime) {
    ForParentsManager* area = OpenArea();
    ASSERT_NE(area, nullptr);
    // Compared after the reload to show that two commands in a row made exactly one new view.
    const int before = FakeWebView::created;
    // The flags change and the old view goes within the command itself, while the new view appears
    // only as frames are stepped. Until then FakeWebView::last is null and must not be used.
    Command("location?/account/");
    EXPECT_TRUE(area->IsLoadingInProgress());
    EXPECT_FALSE(area->IsLoaded());
    EXPECT_EQ(FakeWebView::last, nullptr);  // the old view is gone at once
    Command("location?/other");               // a second one while the first runs: ignored
    Engine::Application::Step(2);
    ASSERT_NE(FakeWebView::last, nullptr);
    EXPECT_EQ(FakeWebView::created, before + 1);
    ASSERT_EQ(FakeWebView::last->loads.size(), 1u);
    // The first path won, and its own trailing slash was not doubled: "/account/" still gives
    // "/account/?jwt=".
    EXPECT_EQ(FakeWebView::last->loads[0].rfind(page + "/account/?jwt=", 0), 0u) << FakeWebView::last->loads[0];
    // The new page shows when it says it has loaded: the loaded flag was cleared by the reload.
    FakeWebView::last->FinishLoad();
    EXPECT_TRUE(area->IsLoaded());
    EXPECT_TRUE(FakeWebView::last->visible);

    // Hostile paths from the page never leave the host.
    for (const char* bad : {"location?//evil.example/", "location?@evil.example", "location?/\\evil"}) {
        Command(bad);
        // A refusal must leave the loading flag down. While it is up further locations are
        // ignored, so a flag left standing with no load behind it would block every later reload.
        EXPECT_FALSE(area->IsLoadingInProgress()) << bad;
    }
    // ReturnToWebView: the same rule, and a reload clears the loaded flag (no blank page).
    area->ReturnToWebView("//evil.example");
    EXPECT_FALSE(area->IsLoadingInProgress());
    // Unlike "location", no frame is stepped before the checks: the view is there at once, hidden,
    // with the new address as its latest load.
    area->ReturnToWebView("/help/?q=a b");
    EXPECT_TRUE(area->IsLoadingInProgress());
    EXPECT_FALSE(area->IsLoaded());
    EXPECT_FALSE(FakeWebView::last->visible);
    EXPECT_EQ(FakeWebView::last->loads.back().rfind(page + "/help/?jwt=", 0), 0u);
    EXPECT_NE(FakeWebView::last->loads.back().find("&q=a%20b"), std::string::npos);
    FakeWebView::last->FinishLoad();
    EXPECT_TRUE(area->IsLoaded());
    EXPECT_TRUE(FakeWebView::last->visible);
    EXPECT_FALSE(area->IsLoadingInProgress());
    // And after it, further reloads still work.
    Command("location?/again");
    EXPECT_TRUE(area->IsLoadingInProgress());
}

TEST_F(ForParentsArea, LoginTokens) {
    ForParentsManager* area = OpenArea();
    ASSERT_NE(area, nullptr);
    const std::string device = User::GetDeviceToken();
    const std::string key = User::GetJwtPassphrase();
    const int game = LumoCore::GameSettings{}.gameId;
    // Each forged token is wrong in one respect and right in the others, so the logged text tells
    // which check refused it. A wrong passphrase ends in the same message as text that is no
    // token, because neither yields a payload whose claims could be compared.
    struct Case {
        const char* name;
        std::string message;
        const char* log;
    } refused[] = {
        {"another passphrase", "login?" + LoginToken("acc", device, game, "another-passphrase"), "json is null or empty!"},
        {"another device", "login?" + LoginToken("acc", "another-device", game, key), "deviceToken does not match!"},
        {"another game", "login?" + LoginToken("acc", device, game + 1, key), "gameId does not match!"},
        {"no access token", "login?" + LoginToken("  ", device, game, key), "accessToken is null or white space!"},
        {"no token", "login?", "jwt is null or empty!"},
        {"no argument", "login", "array.Length < 2"},
        {"not a token", "login?abc", "json is null or empty!"},
    };
    for (const Case& c : refused) {
        Log().Clear();
        Command(c.message);
        // A refused login must leave no access token behind, whichever check stopped it.
        EXPECT_FALSE(User::HasAccessToken()) << c.name;
        EXPECT_TRUE(Log().Contains(c.log)) << c.name;
    }
    const std::string good = LoginToken("access-good", device, game, key);
    Command("login?" + good);
    EXPECT_EQ(User::GetAccessToken(), "access-good");
    // The page hears how it went.
    ASSERT_FALSE(FakeWebView::last->scripts.empty());
    // The answer goes back as a script run in the view, so the latest script is the one to look
    // at.
    EXPECT_NE(FakeWebView::last->scripts.back().find(R"("command":"login","ok":true)"), std::string::npos);

    // A device without a passphrase takes no login, even one signed with an empty key.
    User::SetAccessToken("");
    LumoCore::KeychainManager::DeleteKey(User::JWT_PASSPHRASE_KEY);
    // Confirms that the deletion took effect, so that the refusal below is really about the absent
    // passphrase.
    ASSERT_FALSE(User::HasJwtPassPhrase());
    Log().Clear();
    Command("login?" + LoginToken("access-empty", device, game, ""));
    EXPECT_FALSE(User::HasAccessToken());
    EXPECT_TRUE(Log().ContainsSubstring("login refused"));
    LumoCore::KeychainManager::DeleteKey(User::DEVICE_TOKEN_KEY);
    Command("login?" + LoginToken("access-none", "", game, ""));
    EXPECT_FALSE(User::HasAccessToken());
}

TEST_F(ForParentsArea, DevLogsNeverCarryTheToken) {
    ::setenv("LUMO_PARENTS_DEV_HOST", "https://dev.invalid", 1);
    TestAnswers::CloudEnvironment dev(LumoCore::EnvType::Dev);
    LumoCore::CloudEnvironmentSource::Install(&dev);
    ForParentsManager::IsSceneOpen = true;
    Engine::GameObject::Create("ForParentsManager")->AddComponent<ForParentsManager>();
    ForParentsManager* area = ForParentsManager::Instance;
    ASSERT_NE(area, nullptr);
    const std::string page = "https://dev.invalid";
    const std::string url = page + "/?jwt=secret.token.value&";
    area->OnWebViewStarted(url);
    area->OnWebViewLoaded(url);
    area->OnWebViewHttpError("404 " + url);
    area->OnWebViewError("-2\tnet::ERR_FAILED\t" + url);
    area->OnWebViewMessage("login?secret.token.value", page);
    for (const std::string& line : Log().Texts()) EXPECT_EQ(line.find("secret.token.value"), std::string::npos) << line;
    EXPECT_TRUE(Log().Contains("msg: login"));
    EXPECT_TRUE(Log().ContainsSubstring("CallOnLoaded["));
    ::unsetenv("LUMO_PARENTS_DEV_HOST");
}

TEST_F(ForParentsArea, AChangedLastModifiedClearsTheCacheOnce) {
    cloud.SetParentsLastModified("Mon, 01 Jun 2026 10:00:00 GMT");
    // One whole visit: open the page, destroy the manager and step a frame, so the next visit
    // starts with a new manager and only the stored preference carries over.
    auto visit = [this] {
        ASSERT_NE(OpenArea(), nullptr);
        Engine::DestroyImmediate(ForParentsManager::Instance->gameObject());
        Engine::Application::Step(1);
    };
    visit();
    // Nothing was stored before the first visit, so the first value seen counts as a change.
    EXPECT_EQ(FakeWebView::cacheClears, 1);
    EXPECT_EQ(Engine::Prefs::GetString(ForParentsManager::LAST_MODIFIED_KEY, ""), "Mon, 01 Jun 2026 10:00:00 GMT");
    visit();
    // The same value again leaves the cache alone. The count goes up only when the server's text
    // differs from the stored one.
    EXPECT_EQ(FakeWebView::cacheClears, 1);
    cloud.SetParentsLastModified("Tue, 02 Jun 2026 10:00:00 GMT");
    visit();
    EXPECT_EQ(FakeWebView::cacheClears, 2);
    visit();
    EXPECT_EQ(FakeWebView::cacheClears, 2);
}

TEST_F(ForParentsArea, ErrorsShowTheirMessagesAndAnHttpErrorAfterLoadingChangesNothing) {
    ForParentsManager* area = OpenArea();
    ASSERT_NE(area, nullptr);
    area->OnWebViewHttpError("500 " + page + "/api");
    EXPECT_TRUE(messages.empty());
    area->OnWebViewError("-2\tnet::ERR_NAME_NOT_RESOLVED\thttps://x/");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "No internet connection");
    messages[0].onClose();  // one message window at a time: this one is put away first
    area->OnWebViewError("-6\tnet::ERR_CONNECTION_REFUSED\thttps://x/");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, "Error in server\n(ERR_CONNECTION_REFUSED)");
    EXPECT_TRUE(area->IsCalledError());
    EXPECT_EQ(ForParentsManager::GetWebViewTextError(""), "ERROR");
    EXPECT_EQ(ForParentsManager::GetWebViewTextError("x\tnet::ERR_X\ty"), "ERR_X");
}

TEST_F(ForParentsArea, NoServerMeansNoInternetAndTheButtonCloses) {
    Engine::Http::Shutdown();  // no kept-alive connection holds the stop
    cloud.Stop();
    OpenArea(false, false);
    // The server check finishes some time after the area opens, so the test has to pump until the
    // message arrives.
    ASSERT_TRUE(PumpUntil([this] { return !messages.empty(); }, 600));
    EXPECT_EQ(messages[0].text, "No internet connection");
    // The server is asked before the page is opened, so a failed check means that no view was ever
    // created.
    EXPECT_EQ(FakeWebView::last, nullptr);
    // Checked before the call below, since calling an empty callback would end the test with an
    // exception instead of a failure.
    ASSERT_TRUE(messages[0].onCta);
    messages[0].onCta();
    EXPECT_FALSE(ForParentsManager::IsSceneOpen);
}

TEST_F(ForParentsArea, WithoutABrowserTheDeviceIsUnsupported) {
    Engine::WebView::factory.isAvailable = [](std::string* reason) {
        // The caller may pass no place for the reason, so it is written only when there is one.
        if (reason) *reason = "no display";
        return false;
    };
    OpenArea(false, false);
    ASSERT_TRUE(PumpUntil([this] { return !messages.empty(); }, 600));
    EXPECT_EQ(messages[0].text, "Unsupported Device");
    EXPECT_TRUE(Log().ContainsSubstring("The parents' area needs a display"));
}

// The real browser's module missing (a broken install): the same path, with the loader's reason logged.
TEST_F(ForParentsArea, WithoutTheBrowserModuleTheDeviceIsUnsupported) {
    // Emptying the factory removes the fake view, so the area falls through to the real browser's
    // loader.
    Engine::WebView::factory = {};
    // The folder in the middle does not exist, so loading fails on any machine, whether or not a
    // real module is installed.
    const std::string missing = (std::filesystem::temp_directory_path() / "lumo-no-such-dir" / "lumo-webkit.so").string();
    Engine::WebKitView::SetModulePathForTests(missing);
    OpenArea(false, false);
    // The result is kept and asserted only after the module path is reset: an ASSERT here would
    // leave the test at once and pass the bad path on to later tests.
    const bool shown = PumpUntil([this] { return !messages.empty(); }, 600);
    Engine::WebKitView::SetModulePathForTests("");
    ASSERT_TRUE(shown);
    EXPECT_EQ(messages[0].text, "Unsupported Device");
    EXPECT_FALSE(Engine::WebKitView::IsModuleLoaded());
    EXPECT_TRUE(Log().ContainsSubstring("WebView: the browser module cannot be loaded: " + missing));
    EXPECT_TRUE(Log().ContainsSubstring("The parents' area needs a display to show its page (the browser module cannot be loaded"));
}

// ---------------------------------------------------------------- canvas scale

TEST(ReactScreenScalerTest, ScalesByDensityAndNeverDividesByZero) {
    // The density d is dpi / 160, rounded and at least 1. The screen divided by d is compared with
    // the base, the smaller ratio is held between 0.5 and 2, and the result is multiplied by d. So
    // 720x1280 at 320 dpi has d = 2 and a size of 360x640, a ratio of 1 and a scale of 2. The
    // limits apply before the multiplication, which is why the first row may reach 3. In the last
    // row 300 / 640 is 0.47, raised to 0.5.
    struct Case {
        int w, h;
        float dpi, expected;
        Engine::Vector2 base;
    } cases[] = {
        {1080, 1920, 480, 3.0f, {360, 640}},   // d = 3: 360x640 fits exactly
        {1080, 1920, 400, 1.5f * 2, {360, 640}},  // 2.5 rounds to 2 (halves to even): min(1.5, 540/360, 960/640) x 2
        {720, 1280, 320, 2.0f, {360, 640}},
        {720, 1280, 60, 2.0f, {360, 640}},      // below 80 dpi: counted as d = 1, capped by the max zoom
        {720, 1280, 0, 2.0f, {360, 640}},
        {720, 1280, 160, 2.0f, {0, 0}},         // no base: the max zoom
        {200, 300, 160, 0.5f, {360, 640}},      // floored by the min zoom
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ReactScreenScaler::ComputeScale(c.w, c.h, c.dpi, 0.5f, 2.0f, c.base), c.expected)
            << c.w << "x" << c.h << " @" << c.dpi;
}

}  // namespace
