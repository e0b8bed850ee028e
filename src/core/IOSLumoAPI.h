#pragma once
// The facade over the maker's iOS library. This build is not an iOS one:
// every call is guarded by CheckCall and answers its default.
#include <string>

namespace LumoCore {

class IOSLumoAPI {
public:
    static inline bool SuppressPlatformError = false;

    static bool CheckCall(const std::string& info);

    static std::string GetCountryCode();
    static std::string GetCultureInfo();
    static std::string GetAppGroupSharedFolder();
    static std::string GetKeychainString(const std::string& key);
    static bool SetKeychainString(const std::string& key, const std::string& value);
    static bool RemoveKeychain(const std::string& key);
    static bool IsGameInstalled(const std::string& urlScheme);
    static void OpenGameWithInfo(const std::string& urlScheme, const std::string& itunesLink);
    static void OpenUrl(const std::string& url);
    static void RateApp(const std::string& fallbackRateUrl);
    static void ContactUs();

    // The app-group folder as the native side reports it, made a plain path.
    static std::string CleanAppGroupPath(const std::string& nativePath);

    static void ResetForTests() { SuppressPlatformError = false; }
};

}  // namespace LumoCore
