#pragma once
// The user's choice of country and language, and the key-to-text table of
// that language. The choice is made once at creation (the saved pair, else
// the best match for the device), saved at start and changed only by
// SetLanguage. Texts come from the framework's file, then the game's, each
// for the default language and then for the chosen one, so the chosen
// language wins and keys only the default defines still resolve.
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/GameLocalizationSettings.h"
#include "engine/core/Component.h"
#include "engine/render/Font.h"
#include "engine/util/RecordFields.h"

namespace Engine {
class Text;
}

namespace LumoCore {

class LocalizationManager : public Engine::Component {
public:
    enum class FontType : int { English = 0, Hebrew = 1, Russian = 2, Japanese = 3, Chinese_Simplified = 4, Chinese_Traditional = 5, Thai = 6 };

    struct Country {
        std::string title;          // the country's identity
        std::string flagAssetName;  // picture under LumoCore/Art/flags/
        std::vector<std::string> CountryCode;
        LUMO_RECORD_FIELDS(title, flagAssetName, CountryCode)
        bool operator==(const Country& o) const { return title == o.title; }
        bool operator==(const std::string& t) const { return title == t; }
    };
    struct SupportedLanguage {
        int systemLanguage = 42;
        std::string textAssetName;  // picture of the language's name
        bool isLocalaized = true;   // false: listed, not available yet
        FontType fontType = FontType::English;
        std::string languageKey;    // name of its text files ("localizedText_en")
        bool isRTL = false;
        LUMO_RECORD_FIELDS(systemLanguage, textAssetName, isLocalaized, fontType, languageKey, isRTL)
    };
    struct SupportedLanguages {
        std::vector<SupportedLanguage> supportedLanguages;
        LUMO_RECORD_FIELDS(supportedLanguages)
    };
    // Ordered: the first entry is the default country, its first language the default language.
    using Country_SupportedLanguages = std::vector<std::pair<Country, SupportedLanguages>>;

    struct LocalizationFont {
        FontType key = FontType::English;
        std::shared_ptr<Engine::Font> defaultFont;
        Engine::FontStyle defaultFontStyle = Engine::FontStyle::Normal;
    };
    struct LocalizedSentence {
        std::string sentence;
        FontType fontType = FontType::English;
    };

    // Text files: {"items": [{"key", "value"}]}.
    struct LocalizationItem {
        std::string key;
        std::string value;
        LUMO_RECORD_FIELDS(key, value)
    };
    struct LocalizationData {
        std::vector<LocalizationItem> items;
        LUMO_RECORD_FIELDS(items)
    };

    static constexpr const char* COUNTRY_KEY = "lumocore_country";
    static constexpr const char* LANGUAGE_KEY = "lumocore_language";
    static constexpr int UNKNOWN_SYSTEM_LANGUAGE = 42;
    static constexpr int HEBREW = 17;
    static constexpr int ARABIC = 1;
    static constexpr const char* CORE_TEXTS_PATH = "LumoCore/Localization/";
    static constexpr const char* GAME_TEXTS_PATH = "Localization/";

    static inline LocalizationManager* instance = nullptr;

    // Template data.
    Country_SupportedLanguages supportedCountries;

    // Read by every feature.
    Country projectDefaultCountry;
    SupportedLanguage projectDefaultLanguage;
    Country currentCountry;
    SupportedLanguage currentLanguage;

    std::vector<LocalizationFont> localizationFonts;
    std::vector<std::shared_ptr<Engine::Font>> Fonts;  // nothing sets or reads these

    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;
    ENGINE_CLONEABLE(LocalizationManager)

    // The localization record of the configuration.
    void InitSettings(const GameLocalizationSettings& settings);
    void SetLanguage(const Country& country, const SupportedLanguage& language);
    LocalizedSentence GetLocalizedSentence(const std::string& key) const;
    const std::unordered_map<std::string, LocalizedSentence>& GetLocalizedTextDic() const { return localizedText; }
    const LocalizationFont* GetLocalizationFont(FontType key) const;
    void ChangeFont(Engine::Text* text, FontType fontType) const;

    const Country_SupportedLanguages& GetSupportedCountries() const { return supportedCountries; }
    std::vector<SupportedLanguage> GetSupportedLanguages() const;
    std::vector<SupportedLanguage> FindLaungaugesBySystem(int systemLanguage) const;
    // The languages listed for a country title (empty when there is none).
    const SupportedLanguages* FindCountry(const std::string& title) const;
    bool IsCurrentLanguageRTL() const { return currentLanguage.isRTL; }

    // Developer checks of the text files; never called while the app runs.
    std::string ValidateCoreLanguages() const { return ValidateLanguages("LumoCore/Localization"); }
    std::string ValidateGameLanguages() const { return ValidateLanguages("Localization"); }
    std::string ValidateCoreEnglish() const { return ValidateEnglish("LumoCore/Localization"); }
    std::string ValidateGameEnglish() const { return ValidateEnglish("Localization"); }

    // The device's country code for the choice ("US" when the locale gives none or fails).
    static std::string GetCountryCode();
    static std::string GetCountryCodeAndroid();
    // The device's system-language number.
    static int DeviceSystemLanguage();

    // Checks the table's invariants; answers the first broken one, or "".
    static std::string CheckTable(const Country_SupportedLanguages& table);
    static void ResetForTests();

private:
    void MakeChoice();
    bool GetSupportedLanguage(const std::string& countryName, int systemLanguage);
    void FindLanguage(int systemLanguage);
    void LoadTexts(const SupportedLanguage& language);
    void LoadFile(const std::string& path, FontType fontType);
    std::string ValidateLanguages(const std::string& resourcesPath) const { return Validate(resourcesPath, false); }
    std::string ValidateEnglish(const std::string& resourcesPath) const { return Validate(resourcesPath, true); }
    std::string Validate(const std::string& resourcesPath, bool englishOnly) const;

    std::unordered_map<std::string, LocalizedSentence> localizedText;
};

}  // namespace LumoCore
