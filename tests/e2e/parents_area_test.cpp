// The parents' area in the real browser (WebKitGTK) over the app's real window,
// against the local cloud in-process: the parents' button asks the birth-year
// gate, the page loads from the local cloud with a signed token, a sign-in on
// the page reaches the app as "login" and the app's answer reaches the page;
// the same page on another origin sends "close" and is ignored.
// Needs a display (./run test gives it Xvfb); skipped, with the reason, only
// where the browser cannot start (a missing browser module fails). LUMO_SCREENSHOT_DIR keeps a frame of the window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "LocalCloud.h"
#include "app/AppMain.h"
#include "app/AppOptions.h"
#include "core/AppLifecycleListener.h"
#include "engine/audio/Audio.h"
#include "engine/core/Core.h"
#include "engine/http/Http.h"
#include "engine/input/TestInput.h"
#include "engine/render/Graphics.h"
#include "engine/render/Screen.h"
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
        passphrase = Engine::Crypto::ToHex(Engine::Crypto::RandomBytes(32));
        LocalCloudService::Options cloudOptions;
        cloudOptions.publicPassphrase = passphrase;
        ASSERT_TRUE(cloud.Start(cloudOptions));
        LumoCloud::CloudEnvironments::Set(EnvType::LocalHost, {cloud.BaseUrl(), ""});
        LumoCloud::CloudEnvironments::SetPublicJwtPassphrase(passphrase);

        Engine::Application::ResetForTests();
        AppLifecycleListener::ResetForTests();
        // 1 June 2026: adults were born before 2008.
        Engine::Clock::SetNowProvider([] { return int64_t{1780315200} * 1000; });
        LumoApp::AppOptions options;
        options.headless = true;  // the test drives the frames; the window opens below
        options.width = 640;
        options.height = 360;
        options.sizeGiven = true;
        options.deviceRoot = device.string();
        options.assetsRoot = LUMO_ASSETS_DIR;
        options.logLevel = "warning";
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
    Eval("document.getElementById('signin-email').value='parent@example.com';"
         "document.getElementById('signin-password').value='Abc123!x';"
         "document.getElementById('signup-submit').click(); 'ok'");
    ASSERT_TRUE(Pump([] { return User::HasAccessToken(); }, 900)) << "login did not reach the app";
    ASSERT_TRUE(WaitForPage("(document.body.getAttribute('data-last-answer')||'').indexOf('\"command\":\"login\",\"ok\":true') >= 0"));
    EXPECT_FALSE(capture->ContainsSubstring(token)) << "the token reached the log";

    // The same page served from another origin (localhost, not 127.0.0.1) sends "close": ignored.
    const std::string other = "http://localhost:" + std::to_string(cloud.Port()) + "/?jwt=" + token + "&";
    view->Load(other);
    ASSERT_TRUE(WaitForPage("window.location.hostname === 'localhost' && typeof window.lumoSend === 'function'"));
    Eval("window.lumoSend('close'); 'sent'");
    ASSERT_TRUE(Pump([&] { return capture->ContainsSubstring("a command from another origin was ignored"); }, 600));
    Pump([] { return false; }, 30);
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "ForParents");
    EXPECT_TRUE(ForParentsManager::IsSceneOpen);

    // From the page's own origin the same command closes the area.
    ForParentsManager::Instance->webView()->Load(url);
    ASSERT_TRUE(WaitForPage("window.location.hostname === '127.0.0.1' && typeof window.lumoSend === 'function'"));
    Eval("window.lumoSend('close'); 'sent'");
    ASSERT_TRUE(Pump([] { return Engine::SceneManager::GetActiveScene().name() == "Home"; }, 600));
    EXPECT_FALSE(ForParentsManager::IsSceneOpen);
    EXPECT_GT(Engine::Screen::width(), Engine::Screen::height());
}

}  // namespace
