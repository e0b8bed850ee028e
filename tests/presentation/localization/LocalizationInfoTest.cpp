/*
 * Checks how a language code and a country code are obtained from a scripted Android device, from
 * editor preferences or from an iOS culture string. The fixture opens a device on an empty
 * temporary directory and resets the static state, and the tests read the result through Codes().
 * The pair is cached after the first read, so a changed locale or preference shows only after
 * OnGameResume() or a resume of the application. Where the source matters, the number of Android
 * queries tells which path was taken.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "android/Configuration.h"
#include "android/Device.h"
#include "core/AppLifecycleListener.h"
#include "engine/prefs/Prefs.h"
#include "presentation/localization/LocalizationInfo.h"
#include "presentation/scenes/PresentationFixture.h"

namespace fs = std::filesystem;
using LumoCore::LocalizationInfo;

namespace {

class LocalizationInfoTest : public PresentationTest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // The process id keeps test processes that run at the same time from deleting each other's
        // device directory.
        root = fs::temp_directory_path() / ("lumo_l10ninfo_" + std::to_string(::getpid()));
        // A run that ended before TearDown leaves its directory behind, so it is removed before
        // the device opens on it.
        fs::remove_all(root);
        // A fatal failure here makes GoogleTest skip the test body, so no test goes on without its
        // device.
        ASSERT_TRUE(Android::Device::Open(root.string()));
        Android::Configuration::ResetForTests();
        LocalizationInfo::ResetForTests();
        Engine::Prefs::DeleteAll();
    }
    void TearDown() override {
        LocalizationInfo::ResetForTests();
        Android::Configuration::ResetForTests();
        // The device is closed before the directory it was opened on is deleted.
        Android::Device::Close();
        fs::remove_all(root);
        Engine::Prefs::DeleteAll();
        Fixture::TearDown();
    }
    // Changes the device profile only. Codes already cached by LocalizationInfo stay until the
    // next resume.
    static void SetLocale(const std::string& locale) { Android::Device::MutableProfile().locale = locale; }
    // Turns the two out-parameters into one pair, so that a single comparison checks both halves
    // and prints both on failure.
    static std::pair<std::string, std::string> Codes() {
        std::string language, country;
        LocalizationInfo::GetLanguageCodeAndCountryCode(language, country);
        return {language, country};
    }
    fs::path root;
};

// The lookup needs only a number, hence no fixture. "en" is the answer for 10 but also for -1 and
// for 40 to 43, so that result alone does not show that a number is known.
TEST(LocalizationInfoTable, SystemLanguageNumbersToCodes) {
    const std::pair<int, const char*> cases[] = {
        {0, "af"},  {1, "ar"},  {6, "zh"},  {10, "en"}, {15, "de"}, {17, "he"}, {20, "id"}, {26, "nb"},
        {30, "ru"}, {31, "sh"}, {39, "vi"}, {40, "en"}, {41, "en"}, {42, "en"}, {43, "en"}, {-1, "en"},
    };
    for (auto [number, code] : cases) EXPECT_EQ(LocalizationInfo::GetLanguageCodeFromSystemLanguage(number), code) << number;
}

TEST_F(LocalizationInfoTest, AndroidLocaleWithOldCodesRewritten) {
    struct Case {
        const char* locale;
        const char* language;
        const char* country;
    };
    const Case cases[] = {
        {"he_IL", "he", "IL"},      // Android reports "iw"
        {"yi_US", "yi", "US"},      // "ji"
        {"id_ID", "id", "ID"},      // "in"
        {"de_AT.UTF-8", "de", "AT"},
        {"pt_BR", "pt", "BR"},
        {"en", "en", "US"},         // no country: the system-language code and "US"
        {"de", "de", "US"},
        {"zh_TW", "zh", "TW"},
        {"", "en", "US"},           // unknown system language
    };
    for (const Case& c : cases) {
        SetLocale(c.locale);
        // Without the resume every row after the first would get the cached pair of the first row,
        // "he" and "IL".
        LocalizationInfo::OnGameResume();
        EXPECT_EQ(Codes(), std::make_pair(std::string(c.language), std::string(c.country))) << c.locale;
    }
}

TEST_F(LocalizationInfoTest, FailingQueryLogsAndFallsBack) {
    SetLocale("zh_CN");  // system language: Chinese (simplified)
    Android::Configuration::scriptedFailure = "java.lang.RuntimeException: boom";
    // Neither half of the expected pair occurs in zh_CN, so this passes only if the device locale
    // was not used.
    EXPECT_EQ(Codes(), std::make_pair(std::string("en"), std::string("US")));
    EXPECT_TRUE(Log().Contains("Failed to create CultureInfo from Android! Exception:java.lang.RuntimeException: boom"));
}

TEST_F(LocalizationInfoTest, NoDeviceCountsAsAFailedQuery) {
    // TearDown closes the device a second time, so Close() has to accept a device that is already
    // closed.
    Android::Device::Close();
    EXPECT_EQ(Codes(), std::make_pair(std::string("en"), std::string("US")));
    EXPECT_TRUE(Log().ContainsSubstring("Failed to create CultureInfo from Android! Exception:java.lang.NullPointerException"));
}

TEST_F(LocalizationInfoTest, CachedUntilResumeThroughTheLifecycleFanOut) {
    // This test never calls OnGameResume() itself. The refresh has to come from
    // NotifyPause(false), with LocalizationInfo registered here and the listener placed by the
    // Home scene.
    LocalizationInfo::Register();
    Engine::SceneList::Register(0, "Start", [](Engine::Scene&) {});
    Engine::SceneList::Register(1, "Home", [](Engine::Scene& scene) {
        scene.CreateGameObject("Listener")->AddComponent<LumoCore::AppLifecycleListener>();
    });
    Engine::SceneManager::LoadScene("Home");
    Frames(2);

    SetLocale("he_IL");
    EXPECT_EQ(Codes().first, "he");
    SetLocale("fr_FR");
    EXPECT_EQ(Codes(), std::make_pair(std::string("he"), std::string("IL")));
    // The second read was answered from the cache: the count stays 1 although the locale changed
    // to fr_FR in between. After the resume it becomes 2.
    EXPECT_EQ(Android::Configuration::QueryCount(), 1);

    Engine::Application::NotifyPause(true);
    Frames(1);
    EXPECT_EQ(Codes().first, "he");  // a pause keeps them
    Engine::Application::NotifyPause(false);
    Frames(1);
    EXPECT_EQ(Codes(), std::make_pair(std::string("fr"), std::string("FR")));
    EXPECT_EQ(Android::Configuration::QueryCount(), 2);
}

TEST_F(LocalizationInfoTest, EditorUsesItsPreferencesWhenBothAreSet) {
    LumoCore::Utils::IsEditor = true;
    SetLocale("de_DE");
    Engine::Prefs::SetString(LocalizationInfo::EDITOR_LANGUAGE_CODE_KEY, "he");
    // The language is "de" but the country is "US", not "DE": with one preference missing, the
    // pair is built from the system language and the default country rather than from the full
    // locale.
    EXPECT_EQ(Codes(), std::make_pair(std::string("de"), std::string("US")));  // only one of the two set
    Engine::Prefs::SetString(LocalizationInfo::EDITOR_COUNTRY_CODE_KEY, "IL");
    // The pair "de" and "US" is cached by now, so the second preference takes effect only after a
    // resume.
    LocalizationInfo::OnGameResume();
    EXPECT_EQ(Codes(), std::make_pair(std::string("he"), std::string("IL")));
    // Covers both reads above: neither the incomplete nor the complete preferences led to an
    // Android query.
    EXPECT_EQ(Android::Configuration::QueryCount(), 0);
}

TEST_F(LocalizationInfoTest, IOSCultureTextSplitAtTheDash) {
    LumoCore::Utils::IsAndroid = false;
    LumoCore::Utils::IsIOS = true;
    SetLocale("it_IT");
    struct Case {
        const char* culture;
        const char* language;  // nullptr: refused
        const char* country;
        const char* error;
    };
    // "he-IL" splits into "he" and "IL". "fr" has no dash and so no country, while " -IL" yields a
    // language of one space, which counts as blank.
    const Case cases[] = {
        {"he-IL", "he", "IL", nullptr},
        {"iw-IL", "iw", "IL", nullptr},  // no rewriting on iOS
        {"fr", nullptr, nullptr, "Failed to create CultureInfo from cultureInfoString[fr] Exception:countryCode IsNullOrWhiteSpace!"},
        {" -IL", nullptr, nullptr, "Failed to create CultureInfo from cultureInfoString[ -IL] Exception:languageCode IsNullOrWhiteSpace!"},
    };
    for (const Case& c : cases) {
        // The preset value shows that a refused culture leaves both out-parameters untouched.
        std::string language = "kept", country = "kept";
        EXPECT_EQ(LocalizationInfo::TryParseIOSCulture(c.culture, language, country), c.language != nullptr) << c.culture;
        EXPECT_EQ(language, c.language ? c.language : "kept") << c.culture;
        EXPECT_EQ(country, c.country ? c.country : "kept") << c.culture;
        if (c.error) {
            EXPECT_TRUE(Log().Contains(c.error)) << c.culture;
        }
    }
    // No native iOS library answers in this build: the system language and the default country.
    LocalizationInfo::OnGameResume();
    // The locale is it_IT, yet the country is the default one, because only the language is taken
    // from the system.
    EXPECT_EQ(Codes(), std::make_pair(std::string("it"), std::string("US")));
}

}  // namespace
