#pragma once
// The names the framework's windows are opened by (WindowManager::OpenWindow,
// under "LumoCore/Windows/"). A name with a shape has its variants in a folder
// of its own: "RateUs/RateUs_Portrait".
#include <string>

namespace LumoCore {

struct Constants {
    struct WindowsNames {
        static constexpr const char* MESSAGE = "Message";
        static constexpr const char* RATE_US = "RateUs";
        static constexpr const char* GAME_UPDATE = "GameUpdate";
        static constexpr const char* CONNECT_DEVICES = "ConnectDevices";
        // Account windows of the framework; this game opens none of them.
        static constexpr const char* SIGN_IN = "SignIn";
        static constexpr const char* SIGN_UP = "SignUp";
        static constexpr const char* FORGOT_PASSWORD = "ForgotPassword";
        static constexpr const char* CONTACT_US = "ContactUs";
        static constexpr const char* FEEDBACK = "Feedback";
        static constexpr const char* PRIVACY_POLICY = "PrivacyPolicy";
        static constexpr const char* TERMS_OF_USE = "TermsOfUse";

        // "RateUs" + "Portrait" gives "RateUs/RateUs_Portrait".
        static std::string WithVariant(const char* name, const std::string& variant) {
            return std::string(name) + "/" + name + "_" + variant;
        }
    };
};

}  // namespace LumoCore
