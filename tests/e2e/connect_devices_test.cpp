// The running app against a real local cloud (in-process, on a free port): the
// connect-devices button slides in on the home screen and opens its window,
// which tells the account's state; a link handed to the running app by the
// device, and one the app starts with, reach the deep-link manager.
// Each run of the app is a child process of its own, as on a device.
// LUMO_SCREENSHOT_DIR keeps the frame with the window for a look.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <filesystem>
#include <string>

#include "support/AppSteps.h"
#include "support/ForkedAppFixture.h"
#include "LocalCloud.h"
#include "app/AppMain.h"
#include "app/AppOptions.h"
#include "core/AppLifecycleListener.h"
#include "core/KeychainManager.h"
#include "engine/core/Core.h"
#include "engine/http/Http.h"
#include "engine/window/InputScript.h"
#include "engine/input/TestInput.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/util/Crypto.h"
#include "online/CloudEnvironments.h"
#include "online/ConnectDevicesWindow.h"
#include "online/DeepLinkManager.h"
#include "online/LumoCloudManager.h"
#include "online/LumoGameModeManager.h"
#include "online/OpenConnectDevicesButton.h"
#include "online/User.h"
#include "presentation/windows/WindowTemplates.h"
#include "presentation/buttons/HomeButtonsCanvas.h"
#include "presentation/buttons/HomeLayout.h"
#include "presentation/windows/WindowManager.h"

namespace fs = std::filesystem;
using namespace LumoCore;
using LumoCore::LumoCloud::ConnectDevicesWindow;
using LumoCore::LumoCloud::LumoCloudManager;
using LumoCore::LumoCloud::User;

namespace {

using AppSteps::Pump;
using AppSteps::Tap;

bool SignUp() {
    std::shared_ptr<LumoCloud::Response> answer;
    LumoCloudManager::Instance->Signup("parent@example.com", "Abc123!x", [&](auto r) { answer = r; });
    return Pump([&] { return answer != nullptr; }, 300) && answer->IsResultOk() && User::HasAccessToken();
}

ConnectDevicesWindow* OpenWindow() {
    for (const auto& w : WindowManager::instance->OpenWindows())
        if (auto* window = dynamic_cast<ConnectDevicesWindow*>(w.Get())) return window;
    return nullptr;
}

class ConnectDevicesE2E : public AppSteps::ForkedAppTest {
protected:
    // One run of the app at 1280x720 against the local cloud: start-up to the home
    // screen with the device's identity, then `body`; answers the run's exit code.
    int RunApp(const std::string& openUrl, const std::function<int()>& body) {
        return RunForkedApp([&](LumoApp::AppOptions& o) { o.openUrl = openUrl; },
                            [] {
                                return Pump([] { return Engine::SceneManager::GetActiveScene().name() == "Home" && User::CanUseCloud(); },
                                            1500);
                            },
                            body);
    }
};

TEST_F(ConnectDevicesE2E, ButtonSlidesInAndOpensTheWindowThatKnowsTheAccount) {
    int code = RunApp("", [] {
        auto* layout = HomeLayout::Instance();
        CHECK(layout != nullptr);
        CHECK(Pump([&] { return layout->homeButtonsCanvas() != nullptr; }, 400));
        HomeButtonsCanvas* canvas = layout->homeButtonsCanvas();
        Pump([] { return !WindowManager::instance->clickBlocker->activeSelf(); }, 600);

        canvas->CreateConnectDevicesButton();
        Engine::GameObject* button = canvas->connectDevicesButton();
        CHECK(button != nullptr);
        auto* group = button->GetComponent<Engine::CanvasGroup>();
        CHECK(group != nullptr && group->alpha == 0.0f);
        const Engine::Vector3 place = button->transform()->localPosition();
        Engine::Application::Step(1);  // start: moved aside, the slide waits 0.5 s
        CHECK(std::abs(button->transform()->localPosition().x - (place.x - 300)) < 0.01f);
        Engine::Application::Step(1);
        CHECK(group->alpha == 1.0f);
        Engine::Application::StepFor(0.4);
        CHECK(std::abs(button->transform()->localPosition().x - (place.x - 300)) < 0.01f);
        Engine::Application::StepFor(0.5);
        CHECK(std::abs(button->transform()->localPosition().x - place.x) < 0.01f);

        if (const char* dir = std::getenv("LUMO_SCREENSHOT_DIR")) {
            Engine::Application::Step(1);
            Engine::Graphics::SaveScreenshot((fs::path(dir) / "connect_devices_button.png").string());
        }

        // Not signed in yet: the window says how to connect.
        Tap(button);
        ConnectDevicesWindow* window = OpenWindow();
        CHECK(window != nullptr);
        CHECK(window->text->text == LocalizedString(ConnectDevicesWindow::NOT_CONNECTED_TEXT));
        Tap(window->transform()->Find("Window/OkButton")->gameObject());
        Engine::Application::Step(2);
        CHECK(OpenWindow() == nullptr);

        // Signed up on the cloud: the same button now shows this device as connected.
        CHECK(SignUp());
        Tap(button);
        window = OpenWindow();
        CHECK(window != nullptr);
        CHECK(window->text->text == LocalizedString(ConnectDevicesWindow::CONNECTED_TEXT));
        Engine::Application::Step(1);
        if (const char* dir = std::getenv("LUMO_SCREENSHOT_DIR"))
            Engine::Graphics::SaveScreenshot((fs::path(dir) / "connect_devices.png").string());
        Tap(window->transform()->Find("Window/CloseButton")->gameObject());
        Engine::Application::Step(2);
        CHECK(OpenWindow() == nullptr);
        return 0;
    });
    EXPECT_EQ(code, 0) << "failed check at line " << code;
}

TEST_F(ConnectDevicesE2E, LinksReachTheRunningAppAndTheOneItStartsWith) {
    std::string launch;
    int code = RunApp("", [] {
        CHECK(SignUp());
        CHECK(DeepLinkManager::Instance != nullptr);
        AppContentData content;
        content.actionType = AppContentData::ActionType::FocusOnSelection;
        content.appContent = {4};
        // The device hands the running app a link another of the maker's apps made (same account).
        std::string url = DeepLinkManager::Instance->AddDataToUrl("lumoletters://open", content);
        auto script = Engine::InputScript::Parse(std::to_string(Engine::Time::frameCount() + 2) + " open-url " + url + "\n");
        CHECK(script.size() == 1 && script[0].kind == Engine::ScriptCommand::OpenUrl && script[0].file == url);
        Engine::InputScript::Start(script);
        Engine::Application::Step(3);
        CHECK(DeepLinkManager::Instance->LastContent().has_value());
        CHECK(DeepLinkManager::Instance->LastContent()->actionType == AppContentData::ActionType::FocusOnSelection);
        CHECK(DeepLinkManager::Instance->LastContent()->appContent == std::vector<int>{4});
        // The link the next run starts with, kept where the parent reads it.
        content.actionType = AppContentData::ActionType::GoToGameplay;
        content.appContent = {7, 1};
        std::ofstream(fs::temp_directory_path() / ("lumo_connect_e2e_link_" + std::to_string(::getppid())))
            << DeepLinkManager::Instance->AddDataToUrl("lumoletters://open", content);
        return 0;
    });
    ASSERT_EQ(code, 0) << "failed check at line " << code;
    const fs::path linkFile = fs::temp_directory_path() / ("lumo_connect_e2e_link_" + std::to_string(::getpid()));
    {
        std::ifstream in(linkFile);
        std::getline(in, launch);
    }
    fs::remove(linkFile);
    ASSERT_FALSE(launch.empty());
    // The next run starts with the link: the manager reads it when it is created.
    code = RunApp(launch, [] {
        CHECK(DeepLinkManager::Instance != nullptr);
        CHECK(DeepLinkManager::Instance->LastContent().has_value());
        CHECK((DeepLinkManager::Instance->LastContent()->appContent == std::vector<int>{7, 1}));
        return 0;
    });
    EXPECT_EQ(code, 0) << "failed check at line " << code;
}

}  // namespace
