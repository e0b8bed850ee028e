/*
 * Finds the device's language and country codes and keeps them until the game resumes.
 * GetLanguageCodeAndCountryCode answers from a cached pair and calls Resolve when either half is
 * empty; Resolve hands over to the code for the running platform. When a platform gives no usable
 * pair, the language comes from the system language number and the country from a default, though
 * iOS first asks for the country separately. Register must have run for a resume to clear the
 * cache.
 */
#include "presentation/localization/LocalizationInfo.h"

#include <array>
#include <cctype>
#include <stdexcept>

#include "android/Configuration.h"
#include "android/JavaException.h"
#include "core/AppLifecycleListener.h"
#include "core/IOSLumoAPI.h"
#include "core/TextUtils.h"
#include "core/Utils.h"
#include "engine/core/TestReset.h"
#include "engine/prefs/Prefs.h"

namespace LumoCore {

// The number is an index into the table, so the order of the entries must not change: 0 gives
// "af", 10 gives "en" and 39 gives "vi".
std::string LocalizationInfo::GetLanguageCodeFromSystemLanguage(int systemLanguage) {
    static const std::array<const char*, 40> codes = {
        "af", "ar", "eu", "be", "bg", "ca", "zh", "cs", "da", "nl", "en", "et", "fo", "fi", "fr", "de", "el", "he", "hu", "is",
        "id", "it", "ja", "ko", "lv", "lt", "nb", "pl", "pt", "ro", "ru", "sh", "sk", "sl", "es", "sv", "th", "tr", "uk", "vi",
    };
    // Chinese simplified and traditional (40, 41), unknown (42) and anything later read as English.
    if (systemLanguage < 0 || systemLanguage >= static_cast<int>(codes.size())) return "en";
    return codes[static_cast<size_t>(systemLanguage)];
}

std::string LocalizationInfo::GetLanguageCodeFromSystemLanguage() {
    return GetLanguageCodeFromSystemLanguage(Android::Configuration::SystemLanguage());
}

void LocalizationInfo::GetLanguageCodeAndCountryCode(std::string& languageCode, std::string& countryCode) {
    // One empty half is enough to resolve both again, so the two codes always come from the same
    // reading.
    if (_cachedLanguageCode.empty() || _cachedCountryCode.empty()) {
        std::string language, country;
        Resolve(language, country);
        _cachedLanguageCode = language;
        _cachedCountryCode = country;
    }
    languageCode = _cachedLanguageCode;
    countryCode = _cachedCountryCode;
}

// The player may change the device's language while the game is in the background. Clearing only
// empties the cache; the next request does the new reading.
void LocalizationInfo::OnGameResume() {
    _cachedLanguageCode.clear();
    _cachedCountryCode.clear();
}

void LocalizationInfo::Resolve(std::string& languageCode, std::string& countryCode) {
    // The editor is tested first, so its saved codes apply even if a platform flag is set as well.
    if (Utils::IsEditor)
        ResolveEditor(languageCode, countryCode);
    else if (Utils::IsAndroid)
        ResolveAndroid(languageCode, countryCode);
    else if (Utils::IsIOS)
        ResolveIOS(languageCode, countryCode);
    else {
        languageCode = GetLanguageCodeFromSystemLanguage();
        countryCode = DEFAULT_COUNTRY_CODE;
    }
}

void LocalizationInfo::ResolveEditor(std::string& languageCode, std::string& countryCode) {
    std::string language = Engine::Prefs::GetString(EDITOR_LANGUAGE_CODE_KEY, "");
    std::string country = Engine::Prefs::GetString(EDITOR_COUNTRY_CODE_KEY, "");
    // The saved codes count only as a pair; if just one is set, it is ignored and both fallbacks
    // are used.
    if (!language.empty() && !country.empty()) {
        languageCode = language;
        countryCode = country;
        return;
    }
    languageCode = GetLanguageCodeFromSystemLanguage();
    countryCode = DEFAULT_COUNTRY_CODE;
}

void LocalizationInfo::ResolveAndroid(std::string& languageCode, std::string& countryCode) {
    std::string language, country;
    try {
        // The activity's resources' configuration; getLocales().get(0) from API 24 on, the field before it.
        (void)Android::Configuration::SdkInt();
        Android::Locale locale = Android::Configuration::PrimaryLocale();
        language = locale.language;
        country = locale.country;
    } catch (const std::exception& e) {
        Utils::SystemLogError(std::string("Failed to create CultureInfo from Android! Exception:") + e.what());
        // Both are emptied so that a failed reading takes the same fallback as a locale without a
        // language or country.
        language.clear();
        country.clear();
    }
    // A locale with only one half is dropped whole: a language without a country is replaced by
    // the system language, not joined to the default country.
    if (language.empty() || country.empty()) {
        languageCode = GetLanguageCodeFromSystemLanguage();
        countryCode = DEFAULT_COUNTRY_CODE;
        return;
    }
    // Java's Locale may report the old ISO 639 codes for Hebrew, Yiddish and Indonesian; they are
    // turned into the current ones, "he" and "id" being those the table above uses.
    if (language == "iw")
        language = "he";
    else if (language == "ji")
        language = "yi";
    else if (language == "in")
        language = "id";
    languageCode = language;
    countryCode = country;
}

// Splits at the first dash, so "en-US" gives "en" and "US", while "en" alone fails for want of a
// country. The outputs are written only after both halves pass, so on false they are untouched and
// the caller can fill them itself.
bool LocalizationInfo::TryParseIOSCulture(const std::string& culture, std::string& languageCode, std::string& countryCode) {
    try {
        size_t dash = culture.find('-');
        std::string language = culture.substr(0, dash);
        std::string country = dash == std::string::npos ? "" : culture.substr(dash + 1);
        // Thrown and caught within this method, so that both failures reach the one log line that
        // names the culture string.
        if (IsBlank(language)) throw std::runtime_error("languageCode IsNullOrWhiteSpace!");
        if (IsBlank(country)) throw std::runtime_error("countryCode IsNullOrWhiteSpace!");
        languageCode = language;
        countryCode = country;
        return true;
    } catch (const std::exception& e) {
        Utils::SystemLogError("Failed to create CultureInfo from cultureInfoString[" + culture + "] Exception:" + e.what());
        return false;
    }
}

void LocalizationInfo::ResolveIOS(std::string& languageCode, std::string& countryCode) {
    std::string culture = IOSLumoAPI::GetCultureInfo();
    // An empty culture string goes straight to the fallback without an error in the log; a
    // malformed one is logged first.
    if (!culture.empty() && TryParseIOSCulture(culture, languageCode, countryCode)) return;
    languageCode = GetLanguageCodeFromSystemLanguage();
    std::string country = IOSLumoAPI::GetCountryCode();
    // Here the country is still asked of the device, so a culture that can't be parsed doesn't by
    // itself lead to the default country.
    countryCode = IsBlank(country) ? DEFAULT_COUNTRY_CODE : country;
}

void LocalizationInfo::Register() {
    // Both are static so that they outlast this call. The participant is built first and therefore
    // destroyed last, after the registration made with it. A repeated call keeps the participant
    // and assigns a new registration.
    static ResumeFunction participant([] { OnGameResume(); });
    static LifecycleRegistration registration;
    registration = AppLifecycleListener::Register(LifecycleRank::LocalizationInfo, participant);
}

// The cache is static and would otherwise carry one test's codes into the next.
void LocalizationInfo::ResetForTests() {
    _cachedLanguageCode.clear();
    _cachedCountryCode.clear();
}

LUMO_TEST_RESET(Presentation, LocalizationInfo::ResetForTests);

}  // namespace LumoCore
