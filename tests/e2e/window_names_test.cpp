// The window names in the running app: every window the framework opens is
// found under its name in the windows' folder, the shaped ones under a folder
// of their own; the account windows are named but never built.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Instantiate.h"
#include "presentation/windows/WindowManager.h"
#include "presentation/windows/WindowsNames.h"
#include "presentation/windows/Message.h"
#include "promotions/RateUs.h"
#include "support/AppFixture.h"

namespace {

using LumoCore::Constants;
using LumoCore::WindowManager;

class WindowNamesE2E : public AppTest::Fixture {};

TEST_F(WindowNamesE2E, EveryWindowOpensUnderItsName) {
    using Names = Constants::WindowsNames;
    std::vector<std::string> opened = {Names::MESSAGE, std::string(Names::MESSAGE) + LumoCore::Message::NO_LOGO_SUFFIX,
                                       Names::CONNECT_DEVICES, Names::CONTACT_US, Names::FEEDBACK, Names::PRIVACY_POLICY,
                                       Names::TERMS_OF_USE};
    for (const char* shape : {"Portrait", "Landscape"}) opened.push_back(Names::WithVariant(Names::RATE_US, shape));
    for (const char* shape : {"LandscapeTablet", "Wide", "VeryWide", "PortraitTablet", "Tall", "VeryTall"})
        opened.push_back(Names::WithVariant(Names::GAME_UPDATE, shape));
    for (const std::string& name : opened)
        EXPECT_NE(Engine::Templates::Find(WindowManager::WINDOWS_FOLDER + name), nullptr) << name;
    EXPECT_EQ(Names::WithVariant(Names::RATE_US, "Portrait"), "RateUs/RateUs_Portrait");
    EXPECT_EQ(Names::WithVariant(Names::GAME_UPDATE, "VeryTall"), "GameUpdate/GameUpdate_VeryTall");
    for (const char* never : {Names::SIGN_IN, Names::SIGN_UP, Names::FORGOT_PASSWORD})
        EXPECT_EQ(Engine::Templates::Find(WindowManager::WINDOWS_FOLDER + std::string(never)), nullptr) << never;

    // Opened as the features open them.
    WindowManager::instance->ShowMessage("Title", "Text", "OK", nullptr, false, nullptr, true);
    ASSERT_TRUE(StepUntil([] { return !WindowManager::instance->OpenWindows().empty(); }, 1));
    EXPECT_EQ(WindowManager::instance->OpenWindows().back()->gameObject()->name, Names::MESSAGE);
    ASSERT_NE(LumoCore::RateUs::OpenWindow(), nullptr);
    EXPECT_EQ(WindowManager::instance->OpenWindows().back()->gameObject()->name.rfind(Names::RATE_US, 0), 0u);
}

}  // namespace
