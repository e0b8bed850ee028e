#pragma once
// The device's two-letter language and country codes ("he", "IL") that cloud,
// analytics, library and promotion requests carry. They describe the device,
// not the language picked in the app, and are kept until the next resume:
// the user may change the device language while the app is in the background.
#include <string>

namespace LumoCore {

class LocalizationInfo {
public:
    static constexpr const char* EDITOR_LANGUAGE_CODE_KEY = "Editor_LumoCore_Localization_LanguageCode";
    static constexpr const char* EDITOR_COUNTRY_CODE_KEY = "Editor_LumoCore_Localization_CountryCode";
    static constexpr const char* DEFAULT_COUNTRY_CODE = "US";

    static void GetLanguageCodeAndCountryCode(std::string& languageCode, std::string& countryCode);
    // Forgets both codes; the lifecycle listener calls it on every resume.
    static void OnGameResume();
    // The platform's system-language number (0..42) to its code; 40, 41, 42 and above give "en".
    static std::string GetLanguageCodeFromSystemLanguage(int systemLanguage);
    static std::string GetLanguageCodeFromSystemLanguage();

    // iOS's culture text ("he-IL") split at its dash; false, logged, when either half is blank.
    static bool TryParseIOSCulture(const std::string& culture, std::string& languageCode, std::string& countryCode);

    // The resume fan-out's call. The app calls this once.
    static void Register();
    static void ResetForTests();

private:
    static void Resolve(std::string& languageCode, std::string& countryCode);
    static void ResolveAndroid(std::string& languageCode, std::string& countryCode);
    static void ResolveIOS(std::string& languageCode, std::string& countryCode);
    static void ResolveEditor(std::string& languageCode, std::string& countryCode);

    static inline std::string _cachedLanguageCode;
    static inline std::string _cachedCountryCode;
};

}  // namespace LumoCore
