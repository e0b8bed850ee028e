#include "core/IOSLumoAPI.h"

#include "core/Utils.h"
#include "engine/core/TestReset.h"

namespace LumoCore {

// True only on iOS outside the editor. SuppressPlatformError silences the wrong-platform error
// alone; the note logged in the editor still appears.
bool IOSLumoAPI::CheckCall(const std::string& info) {
    if (Utils::IsIOS) {
        if (!Utils::IsEditor) return true;
        Utils::SystemLog("Called IOSLumoAPI[" + info + "] in the Editor.");
        return false;
    }
    if (!SuppressPlatformError) Utils::SystemLogError("Current platform is not IOS!");
    return false;
}

// No native iOS library is linked into any build of this system: a call that
// passes the guard still has nothing to reach and answers the default.
std::string IOSLumoAPI::GetCountryCode() {
    CheckCall("GetCountryCode");
    return "";
}

std::string IOSLumoAPI::GetCultureInfo() {
    CheckCall("GetCultureInfo");
    return "";
}

std::string IOSLumoAPI::GetAppGroupSharedFolder() {
    CheckCall("GetAppGroupSharedFolder");
    return "";
}

std::string IOSLumoAPI::GetKeychainString(const std::string& key) {
    CheckCall("GetKeychainString key[" + key + "]");
    return "";
}

bool IOSLumoAPI::SetKeychainString(const std::string& key, const std::string& value) {
    (void)value;  // never logged
    CheckCall("SetKeychainString key[" + key + "]");
    return false;
}

bool IOSLumoAPI::RemoveKeychain(const std::string& key) {
    CheckCall("RemoveKeychain key[" + key + "]");
    return false;
}

bool IOSLumoAPI::IsGameInstalled(const std::string& urlScheme) {
    CheckCall("IsGameInstalled urlScheme[" + urlScheme + "]");
    return false;
}

void IOSLumoAPI::OpenGameWithInfo(const std::string& urlScheme, const std::string& itunesLink) {
    CheckCall("OpenGameWithInfo urlScheme[" + urlScheme + "] itunesLink[" + itunesLink + "]");
}

void IOSLumoAPI::OpenUrl(const std::string& url) { CheckCall("OpenUrl url[" + url + "]"); }

void IOSLumoAPI::RateApp(const std::string& fallbackRateUrl) { CheckCall("RateApp fallbackRateUrl[" + fallbackRateUrl + "]"); }

void IOSLumoAPI::ContactUs() { CheckCall("ContactUs"); }

std::string IOSLumoAPI::CleanAppGroupPath(const std::string& nativePath) {
    if (nativePath.empty()) return "";
    std::string path = nativePath;
    if (auto var = path.find("var/"); var != std::string::npos) path = path.substr(var);
    if (path.rfind("file:///", 0) == 0) path = path.substr(8);
    // Takes off one slash at most. A path of "/" alone becomes empty and is returned empty, which
    // is why the next step tests for that again.
    if (!path.empty() && path.back() == '/') path.pop_back();
    // The cut above takes the root's "/" with it; the folder is absolute.
    if (!path.empty() && path.front() != '/') path.insert(path.begin(), '/');
    return path;
}

LUMO_TEST_RESET(Core, IOSLumoAPI::ResetForTests);

}  // namespace LumoCore
