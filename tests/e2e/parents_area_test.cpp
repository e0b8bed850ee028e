// The parents' area in the real browser (WebKitGTK) over the app's real window,
// against the local cloud in-process: the parents' button asks the birth-year
// gate, the page loads from the local cloud with a signed token and drives the
// area through "appmsg:" navigations (login, game, url, location, logout,
// library, close), the resume script has the page report where it is and the
// page comes back with a fresh token; the same page on another origin is
// ignored; after the area closes no browser process is left (ours, lumo-browser,
// nor WebKit's) and the app was never paused; a browser process killed while the
// page shows leaves the app running and the area closing, and the next visit
// starts a new one.
// Needs a display (./run test gives it Xvfb); skipped, with the reason, only
// where the browser cannot start (a missing browser module fails). LUMO_SCREENSHOT_DIR keeps a frame of the window.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "LocalCloud.h"
#include "android/Intent.h"
#include "app/AppMain.h"
#include "app/AppOptions.h"
#include "core/AppLifecycleListener.h"
#include "engine/audio/Audio.h"
#include "engine/core/Core.h"
#include "engine/http/Http.h"
#include "engine/input/TestInput.h"
#include "engine/render/Graphics.h"
#include "engine/core/Screen.h"
#include "engine/util/Clock.h"
#include "engine/util/Crypto.h"
#include "engine/util/JsonRecord.h"
#include "engine/util/Log.h"
#include "engine/webview/WebKitView.h"
#include "engine/webview/WebView.h"
#include "engine/window/Display.h"
#include "online/CloudEnvironments.h"
#include "online/JWTService.h"
#include "online/User.h"
#include "parents/ForParentsManager.h"
#include "presentation/windows/Window.h"
#include "presentation/windows/WindowManager.h"
#include "support/AppFixture.h"

namespace fs = std::filesystem;
using namespace LumoCore;
using LumoCore::ForParents::ForParentsManager;
using LumoCore::LumoCloud::User;

namespace {

class ParentsAreaE2E : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: the parents' area needs one";
        std::string reason;
        if (!Engine::WebView::IsAvailable(&reason)) {
            // A module that was not built or not put beside the program is a fault of the build, not of the machine.
            if (!Engine::WebKitView::IsModuleLoaded()) FAIL() << reason;
            GTEST_SKIP() << "the browser cannot start here: " << reason;
        }
        device = fs::temp_directory_path() / ("lumo_parents_e2e_" + std::to_string(::getpid()));
        fs::remove_all(device);
        // Reset before the cloud's address is set: the start below must not wipe it.
        Engine::TestReset::All();
        passphrase = Engine::Crypto::ToHex(Engine::Crypto::RandomBytes(32));
        LocalCloudService::Options cloudOptions;
        cloudOptions.publicPassphrase = passphrase;
        ASSERT_TRUE(cloud.Start(cloudOptions));
        LumoCloud::CloudEnvironments::Set(EnvType::LocalHost, {cloud.BaseUrl(), ""});
        LumoCloud::CloudEnvironments::SetPublicJwtPassphrase(passphrase);

        // 1 June 2026: adults were born before 2008.
        Engine::Clock::SetNowProvider([] { return int64_t{1780315200} * 1000; });
        // Headless: the test drives the frames; the window opens below.
        LumoApp::AppOptions options = AppTest::HeadlessOptions(device.string(), 640, 360);
        options.cloudEnv = "LocalHost";
        ASSERT_TRUE(LumoApp::StartUp(options));
        started = true;
        ASSERT_TRUE(Engine::Display::OpenWindow());
        Engine::Audio::UseNullOutput(48000, 2);
        ASSERT_TRUE(Pump([] { return Engine::SceneManager::GetActiveScene().name() == "Home" && User::CanUseCloud(); }, 1500));
        ASSERT_TRUE(Pump([] { return !WindowManager::instance->clickBlocker->activeSelf(); }, 600));
    }
    void TearDown() override {
        if (started) {
            LumoApp::ShutDown();
            Engine::Display::Close();
        }
        Engine::Clock::SetNowProvider(nullptr);
        cloud.Stop();
        LumoCloud::CloudEnvironments::ResetForTests();
        if (!device.empty()) fs::remove_all(device);
    }

    // Frames that read the window's events, while the network and the browser work.
    static bool Pump(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) {
            Engine::Display::PumpEvents();
            if (Engine::Http::InFlight() > 0) Engine::Http::WaitForActivity(std::chrono::milliseconds(5));
            if (ForParentsManager::Instance && ForParentsManager::Instance->webView()) Engine::WebView::WaitForActivity(10);
            Engine::Application::Step(1);
        }
        return done();
    }
    // Frames until another process did something (ended, was reaped): bounded generously in time, not frames.
    static bool PumpUntilProcesses(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!done() && std::chrono::steady_clock::now() < deadline) Pump([] { return false; }, 1);
        return done();
    }
    static void Tap(Engine::GameObject* target) {
        ASSERT_NE(target, nullptr);
        const Engine::Vector3 p = target->transform()->position();
        Engine::TestInput::Press({p.x, p.y});
        Engine::Application::Step(1);
        Engine::TestInput::Release({p.x, p.y});
        Engine::Application::Step(1);
    }
    static Engine::GameObject* Find(Engine::GameObject* root, const std::string& path) {
        Engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    // A script's value in the page, waited for by frames.
    static std::string Eval(const std::string& script) {
        std::string result;
        bool done = false;
        ForParentsManager::Instance->webView()->EvaluateJS(script, [&](const std::string& r) {
            result = r;
            done = true;
        });
        Pump([&] { return done; }, 600);
        return result;
    }
    static bool WaitForPage(const std::string& condition) {
        for (int i = 0; i < 60; ++i) {
            if (Eval(condition) == "true") return true;
            Pump([] { return false; }, 5);
        }
        return false;
    }

    // The browser's processes among this process's descendants: ours (lumo-browser) and WebKit's.
    static int BrowserProcesses() {
        std::map<int, std::pair<int, std::string>> all;  // pid -> (parent, name)
        for (const auto& entry : fs::directory_iterator("/proc")) {
            const std::string name = entry.path().filename();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            std::ifstream in(entry.path() / "stat");
            std::string stat;
            std::getline(in, stat);  // empty when the process has just ended
            const size_t open = stat.find('('), close = stat.rfind(')');
            if (open == std::string::npos || close == std::string::npos || close + 4 >= stat.size()) continue;
            const int parent = std::atoi(stat.c_str() + stat.find(' ', close + 2) + 1);
            all[std::stoi(name)] = {parent, stat.substr(open + 1, close - open - 1)};
        }
        std::set<int> tree{::getpid()};
        for (bool grew = true; grew;) {
            grew = false;
            for (const auto& [pid, info] : all)
                if (tree.count(info.first) && tree.insert(pid).second) grew = true;
        }
        int count = 0;
        for (int pid : tree)
            if (pid != ::getpid() && (all[pid].second.rfind("WebKit", 0) == 0 || all[pid].second == "lumo-browser")) ++count;
        return count;
    }
    static bool GameWindowHasKeyboard() {
        return (SDL_GetWindowFlags(Engine::Display::sdlWindow()) & SDL_WINDOW_INPUT_FOCUS) != 0;
    }
    static std::string TokenOf(const std::string& url) {
        const size_t at = url.find("jwt=");
        if (at == std::string::npos) return "";
        std::string token = url.substr(at + 4);
        return token.substr(0, token.find('&'));
    }
    // Marks the document shown now, so that a reload can be told apart from it.
    static void MarkPage() { Eval("window.__shownBefore = true; 'ok'"); }
    // A new document loaded and shown after MarkPage (the address may be the same: a token
    // signed again from the same claims is the same text).
    static bool WaitForReload() {
        for (int i = 0; i < 60; ++i) {
            if (Pump([] { return ForParentsManager::Instance && ForParentsManager::Instance->webView() &&
                                 ForParentsManager::Instance->IsLoaded(); }, 300) &&
                Eval("String(window.__shownBefore === true)") == "false")
                return true;
            Pump([] { return false; }, 5);
        }
        return false;
    }

    fs::path device;
    std::string passphrase;
    LocalCloudService::LocalCloud cloud;
    bool started = false;
};

TEST_F(ParentsAreaE2E, GateThenThePageWithASignedTokenAndCommandsOnlyFromItsOrigin) {
    Engine::ScopedLogCapture capture;
    // The parents' button asks the birth-year gate first. The home screen may pop a
    // promotion up over it at any time: that is closed first.
    Engine::GameObject* gate = nullptr;
    for (int tries = 0; tries < 5 && !(gate && gate->activeSelf()); ++tries) {
        for (int i = 0; i < 5 && WindowManager::instance->AreThereAnyVisibleWindows(); ++i) {
            Engine::TestInput::BackKey();
            Pump([] { return false; }, 30);
        }
        Tap(Engine::GameObject::Find("OpenForParentsButton"));
        gate = WindowManager::instance->ParentalGateDateObject();
    }
    ASSERT_NE(gate, nullptr);
    ASSERT_TRUE(gate->activeSelf());
    Engine::Application::Step(6);
    EXPECT_FALSE(ForParentsManager::IsSceneOpen);
    for (char d : std::string("1984")) Tap(Find(gate, std::string("Window/Key") + d));

    // Portrait, the scene, the server check, then the page.
    ASSERT_TRUE(Pump([] { return ForParentsManager::Instance && ForParentsManager::Instance->IsLoaded(); }, 1800))
        << "the page did not load";
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "ForParents");
    EXPECT_LT(Engine::Screen::width(), Engine::Screen::height());
    Engine::WebView* view = ForParentsManager::Instance->webView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsVisible());

    // The address carries a token that only this device's passphrase verifies.
    const std::string url = view->Url();
    ASSERT_EQ(url.rfind(cloud.BaseUrl() + "?jwt=", 0), 0u) << url;
    std::string token = url.substr(url.find("jwt=") + 4);
    token = token.substr(0, token.find('&'));
    auto payload = LumoCloud::JWTService::Decode(token, User::GetJwtPassphrase(), true);
    ASSERT_TRUE(payload.has_value());
    auto claims = Engine::Json::ParseText(*payload);
    EXPECT_EQ(claims["device_token"], User::GetDeviceToken());
    EXPECT_EQ(claims["is_web_view"], true);
    EXPECT_FALSE(LumoCloud::JWTService::Decode(token, passphrase, true).has_value());

    // The page shows the library's games from the cloud.
    ASSERT_TRUE(WaitForPage("document.body.getAttribute('data-ready') === '1'"));
    EXPECT_EQ(Eval("String(document.querySelectorAll('#game-list [data-game]').length > 3)"), "true");
    if (const char* dir = std::getenv("LUMO_SCREENSHOT_DIR")) Engine::Graphics::SaveScreenshot(std::string(dir) + "/parents_app.png");

    // The support bar below the page opens the contact form; the page steps aside while it shows.
    Tap(Engine::GameObject::Find("ContactUsButton"));
    ASSERT_TRUE(Pump([] { return WindowManager::instance->AreThereAnyVisibleWindows(); }, 60));
    Pump([] { return false; }, 40);
    EXPECT_FALSE(view->IsVisible());
    if (const char* dir = std::getenv("LUMO_SCREENSHOT_DIR")) Engine::Graphics::SaveScreenshot(std::string(dir) + "/parents_contact.png");
    WindowManager::instance->OpenWindows().back()->CloseWindow();
    ASSERT_TRUE(Pump([&] { return view->IsVisible(); }, 60));

    // A sign-in on the page: the cloud's login token goes to the app as "login", and its answer comes back.
    EXPECT_FALSE(User::HasAccessToken());
    MarkPage();
    Eval("document.getElementById('signin-email').value='parent@example.com';"
         "document.getElementById('signin-password').value='Abc123!x';"
         "document.getElementById('signup-submit').click(); 'ok'");
    ASSERT_TRUE(Pump([] { return User::HasAccessToken(); }, 900)) << "login did not reach the app";
    // The page asks to be opened again ("location"), now with a token that carries the account.
    ASSERT_TRUE(WaitForReload()) << "the page did not come back after the sign-in";
    ASSERT_TRUE(WaitForPage("document.body.getAttribute('data-ready') === '1' && !document.getElementById('signed-in').hidden"));
    EXPECT_FALSE(capture->ContainsSubstring(token)) << "the token reached the log";

    // "game": a tap on one of the maker's games opens it (here its store page); the app answers the page.
    Android::Intents::ClearStartedForTests();
    Eval("document.querySelector('#game-list [data-game]').click(); 'ok'");
    ASSERT_TRUE(WaitForPage("(document.body.getAttribute('data-last-answer')||'').indexOf('\"command\":\"game\"') >= 0"));
    EXPECT_EQ(Android::Intents::Started().size(), 1u);
    // "url": a link that leaves the app opens outside it.
    Android::Intents::ClearStartedForTests();
    Eval("document.querySelector('a[data-outside]').click(); 'ok'");
    ASSERT_TRUE(Pump([] { return !Android::Intents::Started().empty(); }, 600));
    EXPECT_EQ(Android::Intents::Started()[0].data, "https://www.lumo-letters.example/privacy");
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "ForParents");

    // Back in the app: the resume script has the page report where it is, and it comes back with a
    // fresh token (this one carries the account signed in above).
    MarkPage();
    AppLifecycleListener::OnGameResumeAction.Raise();
    ASSERT_TRUE(WaitForReload()) << "the resume did not reload the page";
    std::string shown = ForParentsManager::Instance->webView()->Url();
    EXPECT_EQ(shown.rfind(cloud.BaseUrl() + "?jwt=", 0), 0u) << shown;
    EXPECT_NE(TokenOf(shown), token);
    auto fresh = LumoCloud::JWTService::Decode(TokenOf(shown), User::GetJwtPassphrase(), true);
    ASSERT_TRUE(fresh.has_value());
    EXPECT_EQ(Engine::Json::ParseText(*fresh)["access_token"], User::GetAccessToken());
    // "location" from the page: the area opens that path with a fresh token.
    ASSERT_TRUE(WaitForPage("document.body.getAttribute('data-ready') === '1'"));
    MarkPage();
    Eval("window.lumoSend('location?/account/?tab=2'); 'sent'");
    ASSERT_TRUE(WaitForReload()) << "location did not reload the page";
    shown = ForParentsManager::Instance->webView()->Url();
    EXPECT_EQ(shown.rfind(cloud.BaseUrl() + "account/?jwt=", 0), 0u) << shown;
    EXPECT_NE(shown.find("&tab=2"), std::string::npos) << shown;
    // The resume at that path keeps the path and its query, not the old token.
    MarkPage();
    AppLifecycleListener::OnGameResumeAction.Raise();
    ASSERT_TRUE(WaitForReload());
    EXPECT_EQ(ForParentsManager::Instance->webView()->Url().rfind(cloud.BaseUrl() + "account/?jwt=", 0), 0u);
    EXPECT_EQ(ForParentsManager::Instance->webView()->Url().find("jwt=", shown.find("jwt=") + 4), std::string::npos);
    // "logout": the account is forgotten on this device.
    ASSERT_TRUE(WaitForPage("document.body.getAttribute('data-ready') === '1' && !document.getElementById('logout').closest('[hidden]')"));
    MarkPage();
    Eval("document.getElementById('logout').click(); 'ok'");
    ASSERT_TRUE(Pump([] { return !User::HasAccessToken(); }, 600)) << "logout did not reach the app";
    ASSERT_TRUE(WaitForReload()) << "the page did not come back after the sign-out";
    ASSERT_TRUE(WaitForPage("document.body.getAttribute('data-ready') === '1' && !document.getElementById('signin').hidden"));

    // The same page served from another origin (localhost, not 127.0.0.1) sends "close": ignored.
    Engine::WebView* view2 = ForParentsManager::Instance->webView();
    const std::string own = view2->Url();
    const std::string other = "http://localhost:" + std::to_string(cloud.Port()) + "/?jwt=" + token + "&";
    view2->Load(other);
    ASSERT_TRUE(WaitForPage("window.location.hostname === 'localhost' && typeof window.lumoSend === 'function'"));
    EXPECT_FALSE(capture->ContainsSubstring("OnAppPause[True]"));
    capture->Clear();
    Eval("window.lumoSend('close'); 'sent'");
    ASSERT_TRUE(Pump([&] { return capture->ContainsSubstring("a command from another origin was ignored"); }, 600));
    Eval("window.location.assign('appmsg:library'); 'sent'");
    Pump([] { return false; }, 30);
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "ForParents");
    EXPECT_TRUE(ForParentsManager::IsSceneOpen);

    // From the page's own origin "library" leaves the area for the games library.
    ForParentsManager::Instance->webView()->Load(own);
    ASSERT_TRUE(WaitForPage("window.location.hostname === '127.0.0.1' && typeof window.lumoSend === 'function'"));
    // The browser does not say which frame navigates, but a frame of another origin never
    // loads in the view, so no such frame can speak for the page: it stays an empty frame of ours.
    Eval("var f=document.createElement('iframe');f.id='other';"
         "f.src='http://localhost:'+location.port+'/';document.body.appendChild(f);'ok'");
    Pump([] { return false; }, 120);
    EXPECT_EQ(Eval("(function(){try{return document.getElementById('other').contentWindow.location.href;}"
                   "catch(e){return 'another origin loaded';}})()"),
              "about:blank");
    Eval("window.lumoSend('library'); 'sent'");
    ASSERT_TRUE(Pump([] { return Engine::SceneManager::GetActiveScene().name() == "Library"; }, 900));
    EXPECT_FALSE(ForParentsManager::IsSceneOpen);
    EXPECT_GT(Engine::Screen::width(), Engine::Screen::height());

    // Opened again, "close" returns to where the area was opened from.
    ForParentsManager::OpenScene(std::nullopt);
    ASSERT_TRUE(Pump([] { return ForParentsManager::Instance && ForParentsManager::Instance->IsLoaded(); }, 1800));
    ASSERT_TRUE(WaitForPage("typeof window.lumoSend === 'function'"));
    Eval("window.lumoSend('close'); 'sent'");
    ASSERT_TRUE(Pump([] { return Engine::SceneManager::GetActiveScene().name() == "Library"; }, 600));
    EXPECT_FALSE(ForParentsManager::IsSceneOpen);
    EXPECT_GT(Engine::Screen::width(), Engine::Screen::height());

    // The area closed: its browser and the browser's processes are gone, and the app runs.
    EXPECT_EQ(Engine::WebKitView::LiveViews(), 0);
    EXPECT_TRUE(PumpUntilProcesses([] { return BrowserProcesses() == 0; })) << BrowserProcesses() << " browser processes left";
    EXPECT_FALSE(Engine::Application::isPaused());
    EXPECT_FALSE(capture->ContainsSubstring("OnAppPause[True]"));
}

// The browser's window is part of the app. With real input (xdotool: the X
// server's test extension) a click into the page gives it the keyboard, keys
// typed there reach the page at once, and the back key from the page closes
// the area; the game's window gets the keyboard back, nothing paused the app
// or reloaded the page, and the browser's processes end.
TEST_F(ParentsAreaE2E, TheBrowserWindowTakesTheKeyboardWithoutPausingTheApp) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed (./run installs it)";
    Engine::ScopedLogCapture capture;
    // The game's window has the keyboard first, as after a start with a window manager.
    Engine::Display::FocusGameWindow();
    ASSERT_TRUE(Pump([] { return GameWindowHasKeyboard(); }, 600)) << "the game's window did not get the keyboard";

    ForParentsManager::OpenScene(std::nullopt);
    ASSERT_TRUE(Pump([] { return ForParentsManager::Instance && ForParentsManager::Instance->IsLoaded(); }, 1800));
    ASSERT_TRUE(WaitForPage("document.body.getAttribute('data-ready') === '1' && !document.getElementById('signin').hidden"));
    Eval("window.__sameDocument = true; 'ok'");
    const std::string url = ForParentsManager::Instance->webView()->Url();

    // A real click on the e-mail field, where the browser's window shows it on the desktop.
    Engine::Display::FramePlacement frame;
    ASSERT_TRUE(Engine::Display::GetFramePlacement(frame));
    const std::string box = Eval("(function(){var r=document.getElementById('signin-email').getBoundingClientRect();"
                                 "return Math.round(r.left+r.width/2)+' '+Math.round(r.top+r.height/2);})()");
    int bx = 0, by = 0;
    ASSERT_EQ(std::sscanf(box.c_str(), "%d %d", &bx, &by), 2) << box;
    const std::string click = "xdotool mousemove " + std::to_string(frame.x + bx) + " " + std::to_string(frame.y + by) + " click 1";
    ASSERT_EQ(std::system(click.c_str()), 0);
    ASSERT_TRUE(WaitForPage("document.activeElement === document.getElementById('signin-email')"));
    ASSERT_EQ(std::system("xdotool type --delay 20 parent@example.com"), 0);
    ASSERT_TRUE(WaitForPage("document.getElementById('signin-email').value === 'parent@example.com'"))
        << Eval("document.getElementById('signin-email').value");
    if (const char* dir = std::getenv("LUMO_SCREENSHOT_DIR"))
        std::system(("import -window root " + std::string(dir) + "/parents_typed.png").c_str());
    // The keyboard moving to our own browser was no pause, no focus loss and no reload.
    Pump([] { return false; }, 30);
    EXPECT_FALSE(Engine::Application::isPaused());
    EXPECT_TRUE(Engine::Application::isFocused());
    EXPECT_EQ(Eval("String(window.__sameDocument === true)"), "true");
    EXPECT_EQ(ForParentsManager::Instance->webView()->Url(), url);

    // Escape in the page is the back key: the area closes and the game has the keyboard again.
    ASSERT_EQ(std::system("xdotool key Escape"), 0);
    ASSERT_TRUE(Pump([] { return Engine::SceneManager::GetActiveScene().name() == "Home"; }, 900));
    EXPECT_FALSE(ForParentsManager::IsSceneOpen);
    EXPECT_TRUE(PumpUntilProcesses([] { return BrowserProcesses() == 0; })) << BrowserProcesses() << " browser processes left";
    Pump([] { return false; }, 30);
    EXPECT_FALSE(Engine::Application::isPaused());
    EXPECT_TRUE(Engine::Application::isFocused());
    EXPECT_TRUE(Pump([] { return GameWindowHasKeyboard(); }, 600)) << "the keyboard did not come back to the game";
    EXPECT_FALSE(capture->ContainsSubstring("OnAppPause[True]"));
}

// The browser process dies while the page shows: the app logs it, the area shows
// its error and closes at its button, the app runs on, and the next visit starts
// a new browser process whose page loads.
TEST_F(ParentsAreaE2E, TheAppOutlivesItsBrowserProcess) {
    Engine::ScopedLogCapture capture;
    ForParentsManager::OpenScene(std::nullopt);
    ASSERT_TRUE(Pump([] { return ForParentsManager::Instance && ForParentsManager::Instance->IsLoaded(); }, 1800));
    const int browser = Engine::WebKitView::BrowserProcessId();
    ASSERT_GT(browser, 0);
    EXPECT_GE(BrowserProcesses(), 2) << "the browser process and WebKit's own";
    ASSERT_EQ(::kill(browser, SIGKILL), 0);
    ASSERT_TRUE(PumpUntilProcesses([] { return WindowManager::instance->AreThereAnyVisibleWindows(); })) << "no error shown";
    EXPECT_TRUE(capture->ContainsSubstring("WebView: the browser process closed its connection; its pages are closed"));
    EXPECT_TRUE(PumpUntilProcesses([&] { return capture->ContainsSubstring("WebView: the browser process ended: killed by signal 9"); }));
    // WebKit's processes follow their browser.
    EXPECT_TRUE(PumpUntilProcesses([] { return BrowserProcesses() == 0; })) << BrowserProcesses() << " browser processes left";
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "ForParents");
    // The message's button closes the area, as for any page that failed.
    Engine::GameObject* message = Find(WindowManager::instance->gameObject(), "MessageNoLogo");
    ASSERT_NE(message, nullptr);
    Pump([] { return false; }, 40);  // its opening animation
    if (const char* dir = std::getenv("LUMO_SCREENSHOT_DIR")) Engine::Graphics::SaveScreenshot(std::string(dir) + "/parents_browser_lost.png");
    Tap(Find(message, "Window/CtaButton"));
    ASSERT_TRUE(Pump([] { return !ForParentsManager::IsSceneOpen && Engine::SceneManager::GetActiveScene().name() == "Home"; }, 900));
    EXPECT_FALSE(Engine::Application::isPaused());

    // The next visit: a new browser process, a page.
    ForParentsManager::OpenScene(std::nullopt);
    ASSERT_TRUE(Pump([] { return ForParentsManager::Instance && ForParentsManager::Instance->IsLoaded(); }, 1800));
    EXPECT_NE(Engine::WebKitView::BrowserProcessId(), browser);
    ASSERT_TRUE(WaitForPage("document.body.getAttribute('data-ready') === '1'"));
    Eval("window.lumoSend('close'); 'sent'");
    ASSERT_TRUE(Pump([] { return Engine::SceneManager::GetActiveScene().name() == "Home"; }, 900));
    EXPECT_TRUE(PumpUntilProcesses([] { return BrowserProcesses() == 0 && Engine::WebKitView::BrowserProcessId() == 0; }))
        << BrowserProcesses() << " browser processes left";
    EXPECT_FALSE(Engine::Application::isPaused());
}

}  // namespace
