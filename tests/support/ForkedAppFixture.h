#pragma once
// e2e runs of the whole app in a fork of the test, against a real local cloud
// started in the test process on a free port: the device folder, the cloud
// with a passphrase of its own, and one headless run of the app per call.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "LocalCloud.h"
#include "app/AppMain.h"
#include "app/AppOptions.h"
#include "engine/util/Crypto.h"
#include "library/LibraryDataManager.h"
#include "online/CloudEnvironments.h"
#include "support/AppFixture.h"
#include "support/AppSteps.h"

namespace AppSteps {

class ForkedAppTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef __SANITIZE_ADDRESS__
        // The app runs in a fork of this process while the in-process cloud's threads
        // hold the sanitizer allocator's locks: the child can deadlock. The Release pass runs it.
        GTEST_SKIP() << "forks while the local cloud's threads run; covered by the Release pass";
#endif
        const std::string suite = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
        device = std::filesystem::temp_directory_path() / ("lumo_" + suite + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(device);
        passphrase = Engine::Crypto::ToHex(Engine::Crypto::RandomBytes(64));
        LocalCloudService::Options cloudOptions;
        cloudOptions.publicPassphrase = passphrase;
        ConfigureCloud(cloudOptions);
        ASSERT_TRUE(cloud.Start(cloudOptions));
    }
    void TearDown() override {
        cloud.Stop();
        std::filesystem::remove_all(device);
    }
    virtual void ConfigureCloud(LocalCloudService::Options&) {}

    // One headless run of the app at 1280x720 (or as `configure` sets) against
    // the cloud: `started` brings it to where the test begins (false: exit
    // code 2), then `body` gives the exit code. Answers the run's exit code.
    int RunForkedApp(const std::function<void(LumoApp::AppOptions&)>& configure, const std::function<bool()>& started,
                     const std::function<int()>& body) {
        return ExitCodeInChild([&] {
            LumoApp::AppOptions options = AppTest::HeadlessOptions(device.string(), 1280, 720);
            options.cloudEnv = "LocalHost";
            if (configure) configure(options);
            LumoCore::LumoCloud::CloudEnvironments::Set(LumoCore::EnvType::LocalHost, {cloud.BaseUrl(), ""});
            LumoCore::LumoCloud::CloudEnvironments::SetPublicJwtPassphrase(passphrase);
            if (!LumoApp::StartUp(options)) return 1;
            int code = started() ? body() : 2;
            LumoApp::ShutDown();
            return code;
        });
    }

    std::filesystem::path device;
    std::string passphrase;
    LocalCloudService::LocalCloud cloud;
};

// Runs that begin on Home once the local cloud's games library (the document
// of 2026-12-20) and its pictures have come.
class LibraryAppTest : public ForkedAppTest {
protected:
    int RunApp(int width, int height, const std::function<int()>& body) {
        return RunForkedApp(
            [&](LumoApp::AppOptions& o) {
                o.width = width;
                o.height = height;
            },
            [] {
                return Pump([] {
                    auto* library = LumoCore::Library::LibraryDataManager::Instance;
                    return Engine::SceneManager::GetActiveScene().name() == "Home" && library && library->IsReady() &&
                           !library->IsDownloadEverythingInProgress() &&
                           library->CurrentData()->dateModified == "2026-12-20T09:30:00Z";
                }, 2000);
            },
            body);
    }
};

}  // namespace AppSteps
