/*
 * Picks a country and language from the countries table, remembers the pair in the preferences and
 * answers text and font lookups for it. OnCreated only makes the choice; OnStarted passes it
 * through SetLanguage, which saves it and fills localizedText, so a lookup made between the two
 * gives back the key itself. Fonts arrive separately through InitSettings, and the FontType stored
 * with a sentence is what ChangeFont takes to find its font. The table has to be in place before
 * OnCreated runs, since both the saved pair and the device match are looked up in it.
 */
#include "engine/util/JsonRecord.h"
#include "presentation/localization/LocalizationManager.h"

#include <algorithm>
#include <set>

#include "android/Configuration.h"
#include "android/Device.h"
#include "core/PersistentInstance.h"
#include "core/Utils.h"
#include "engine/core/TestReset.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Text.h"
#include "engine/util/Log.h"

namespace LumoCore {

namespace {

// Keeps one shared font per name for the life of the process, so two font types naming the same
// font share one object. The result is stored whatever it is: a name that gave null is found in
// the map next time and not loaded again.
std::shared_ptr<Engine::Font> LoadFontCached(const std::string& name) {
    static std::map<std::string, std::shared_ptr<Engine::Font>> fonts;
    auto it = fonts.find(name);
    if (it != fonts.end()) return it->second;
    return fonts[name] = Engine::Font::Load(name);
}

}  // namespace

// A manager that KeepFirstInstance refuses leaves its choice unmade, with the current country and
// language still at their defaults.
void LocalizationManager::OnCreated() {
    if (!KeepFirstInstance(instance, this)) return;
    MakeChoice();
}

// A refused manager stops here too; otherwise it would save its empty country title over the real
// choice. For the one in use, the save turns a device match into the saved pair, so the next start
// no longer asks the device while the table still lists that pair.
void LocalizationManager::OnStarted() {
    if (instance != this) return;
    SetLanguage(currentCountry, currentLanguage);
}

// Only the manager in use clears the pointer, so destroying a duplicate leaves the real one
// reachable.
void LocalizationManager::OnDestroyed() {
    if (instance == this) instance = nullptr;
}

// ---------------------------------------------------------------- choice

void LocalizationManager::MakeChoice() {
    // The lines below and FindLanguage call front() on the table, which is undefined on an empty
    // vector.
    if (supportedCountries.empty() || supportedCountries.front().second.supportedLanguages.empty()) {
        Utils::SystemLogError("LocalizationManager: no default country with a language in the table");
        return;
    }
    projectDefaultCountry = supportedCountries.front().first;
    projectDefaultLanguage = supportedCountries.front().second.supportedLanguages.front();
    currentCountry = projectDefaultCountry;
    currentLanguage = projectDefaultLanguage;

    std::string countryName = Engine::Prefs::GetString(COUNTRY_KEY, "");
    int systemLanguage = Engine::Prefs::GetInt(LANGUAGE_KEY, UNKNOWN_SYSTEM_LANGUAGE);
    if (!countryName.empty()) {
        // True means the pair is listed, even when the language is not available and the default
        // was taken instead, so the device is not asked. With only "United States" and 10 in the
        // table, a saved 10 returns here, while a saved 17 is logged and goes on to FindLanguage.
        if (GetSupportedLanguage(countryName, systemLanguage)) return;
        // A saved pair the table no longer lists: choose as on a first start.
        Utils::SystemLogError("LocalizationManager: saved country[" + countryName + "] language[" + std::to_string(systemLanguage) +
                              "] is not in the table; matching the device");
    }
    FindLanguage(DeviceSystemLanguage());
}

bool LocalizationManager::GetSupportedLanguage(const std::string& countryName, int systemLanguage) {
    for (auto& [country, languages] : supportedCountries) {
        if (!(country == countryName)) continue;
        for (auto& language : languages.supportedLanguages) {
            if (language.systemLanguage != systemLanguage) continue;
            if (language.isLocalaized) {
                currentCountry = country;
                currentLanguage = language;
            } else {
                // Listed but not available yet: both halves fall back together, so the current
                // language still belongs to the current country.
                currentCountry = projectDefaultCountry;
                currentLanguage = projectDefaultLanguage;
            }
            return true;
        }
        // Titles are unique in a table that passed CheckTable, so no later entry could match.
        return false;
    }
    return false;
}

// Matches the country by its code, then looks for an available language within that country alone.
// A code that no country lists leaves the first country as the candidate, so its languages are
// still tried. If an entry with code "IL" lists only 17, a device with "IL" and 17 gets it, while
// "IL" and 10 gets the default pair, even when another country lists 10.
void LocalizationManager::FindLanguage(int systemLanguage) {
    std::string code = GetCountryCode();
    const std::pair<Country, SupportedLanguages>* entry = &supportedCountries.front();
    for (auto& e : supportedCountries)
        if (std::find(e.first.CountryCode.begin(), e.first.CountryCode.end(), code) != e.first.CountryCode.end()) {
            entry = &e;
            break;
        }
    for (auto& language : entry->second.supportedLanguages)
        if (language.isLocalaized && language.systemLanguage == systemLanguage) {
            currentCountry = entry->first;
            currentLanguage = language;
            return;
        }
    currentCountry = projectDefaultCountry;
    currentLanguage = projectDefaultLanguage;
}

std::string LocalizationManager::GetCountryCode() {
    if (Utils::IsEditor) {
        // The culture name's region ("de-AT"), from the device's locale here.
        std::string culture = Android::Device::IsOpen() ? Android::Device::Profile().locale : "";
        // "de_AT.UTF-8" becomes "de-AT.UTF-8", then "de-AT", and the part after the dash, "AT", is
        // the code. With no dash the whole text is taken.
        std::replace(culture.begin(), culture.end(), '_', '-');
        culture = culture.substr(0, culture.find_first_of(".@"));
        size_t dash = culture.find('-');
        std::string code = dash == std::string::npos ? culture : culture.substr(dash + 1);
        if (code.empty()) code = "US";
        Utils::SystemLog("countryCode " + code);
        return code;
    }
    std::string code = GetCountryCodeAndroid();
    return code.empty() ? "US" : code;
}

// A failed query ends as an empty string, which GetCountryCode turns into "US", so it does not
// interrupt the choice made in OnCreated.
std::string LocalizationManager::GetCountryCodeAndroid() {
    try {
        return Android::Configuration::PrimaryLocale().country;
    } catch (const std::exception& e) {
        Utils::SystemLogError(std::string("LocalizationManager: locale query failed, taking US: ") + e.what());
        return "";
    }
}

int LocalizationManager::DeviceSystemLanguage() { return Android::Configuration::SystemLanguage(); }

// ---------------------------------------------------------------- texts

void LocalizationManager::SetLanguage(const Country& country, const SupportedLanguage& language) {
    // Saved before the texts load, so the choice is kept even when a text file cannot be read. The
    // title and the number are the two values MakeChoice reads back.
    Engine::Prefs::SetString(COUNTRY_KEY, country.title);
    Engine::Prefs::SetInt(LANGUAGE_KEY, language.systemLanguage);
    Engine::Prefs::Save();
    // OnStarted passes these same fields, so each may be assigned to itself, which changes
    // nothing.
    currentCountry = country;
    currentLanguage = language;
    LoadTexts(projectDefaultLanguage);
    LoadTexts(language);
}

void LocalizationManager::LoadTexts(const SupportedLanguage& language) {
    // A language without a key, such as a default-built one, has no files to ask for.
    if (language.languageKey.empty()) return;
    LoadFile(CORE_TEXTS_PATH + language.languageKey, language.fontType);
    LoadFile(GAME_TEXTS_PATH + language.languageKey, language.fontType);
}

// Merges one file into localizedText. Each failure returns before the merge, so a bad file leaves
// the texts loaded earlier as they were. When a key repeats within the file, its last value stays.
void LocalizationManager::LoadFile(const std::string& path, FontType fontType) {
    auto asset = Engine::Resources::Load<Engine::TextAsset>(path);
    if (!asset) return;  // not every language has both files
    std::string error;
    Engine::Json::Value json;
    try {
        // The text is parsed twice: here to report broken JSON and a missing "items" separately,
        // and below into the typed record.
        json = Engine::Json::ParseText(asset->text());
    } catch (const std::exception& e) {
        Utils::SystemLogError("LocalizationManager: unreadable text file[" + path + "] " + e.what());
        return;
    }
    if (!json.is_object() || !json.contains("items")) {
        Utils::SystemLogError("LocalizationManager: text file[" + path + "] has no items");
        return;
    }
    LocalizationData data;
    if (!Engine::Json::TryParse(asset->text(), data, &error)) {
        Utils::SystemLogError("LocalizationManager: unreadable text file[" + path + "] " + error);
        return;
    }
    // A sentence takes the font type of the language whose file gave it, so a key found only in
    // the default language keeps that language's font while another one is chosen.
    for (auto& item : data.items) localizedText[item.key] = LocalizedSentence{item.value, fontType};
}

LocalizationManager::LocalizedSentence LocalizationManager::GetLocalizedSentence(const std::string& key) const {
    auto it = localizedText.find(key);
    if (it != localizedText.end()) return it->second;
    // An unknown key is its own text: with no entry for it, "languages_title" comes back as
    // "languages_title".
    return LocalizedSentence{key, projectDefaultLanguage.fontType};
}

// ---------------------------------------------------------------- fonts

void LocalizationManager::InitSettings(const GameLocalizationSettings& settings) {
    // Without a font record the fonts already set stay in place.
    if (!settings.localizationFontsSettings) return;
    std::vector<LocalizationFont> fonts;
    for (auto& f : settings.localizationFontsSettings->localizationFonts) {
        // Both numbers are checked before they are cast to enums: keys run from 0 to 6 and styles
        // from 0 to 3, so key 7 is skipped. The upper bound relies on Thai being the last
        // FontType; a type added after it needs this line changed.
        if (f.key < 0 || f.key > static_cast<int>(FontType::Thai) || f.defaultFontStyle < 0 || f.defaultFontStyle > 3) {
            Utils::SystemLogError("LocalizationManager: font entry with key[" + std::to_string(f.key) + "] style[" +
                                  std::to_string(f.defaultFontStyle) + "] skipped");
            continue;
        }
        LocalizationFont font;
        font.key = static_cast<FontType>(f.key);
        font.defaultFont = LoadFontCached(f.defaultFont);
        font.defaultFontStyle = static_cast<Engine::FontStyle>(f.defaultFontStyle);
        if (!font.defaultFont) continue;  // logged by the font loader
        fonts.push_back(font);
    }
    // Replaces the whole list, even when every new entry was skipped. Pointers that
    // GetLocalizationFont gave out earlier are invalid from here on.
    localizationFonts = std::move(fonts);
}

const LocalizationManager::LocalizationFont* LocalizationManager::GetLocalizationFont(FontType key) const {
    for (auto& f : localizationFonts)
        if (f.key == key) return &f;
    return nullptr;
}

void LocalizationManager::ChangeFont(Engine::Text* text, FontType fontType) const {
    const LocalizationFont* entry = GetLocalizationFont(fontType);
    if (!entry || !text) return;
    text->font = entry->defaultFont;
    // Only a Normal style is replaced, so a text already set to another style keeps it.
    if (text->fontStyle == Engine::FontStyle::Normal) text->fontStyle = entry->defaultFontStyle;
}

// ---------------------------------------------------------------- table

std::vector<LocalizationManager::SupportedLanguage> LocalizationManager::GetSupportedLanguages() const {
    // Copies in table order; a language listed under two countries appears twice.
    std::vector<SupportedLanguage> out;
    for (auto& [country, languages] : supportedCountries)
        out.insert(out.end(), languages.supportedLanguages.begin(), languages.supportedLanguages.end());
    return out;
}

std::vector<LocalizationManager::SupportedLanguage> LocalizationManager::FindLaungaugesBySystem(int systemLanguage) const {
    std::vector<SupportedLanguage> out;
    for (auto& l : GetSupportedLanguages())
        if (l.systemLanguage == systemLanguage) out.push_back(l);
    return out;
}

// The answer points into supportedCountries, so it holds only while the table is unchanged.
const LocalizationManager::SupportedLanguages* LocalizationManager::FindCountry(const std::string& title) const {
    for (auto& [country, languages] : supportedCountries)
        if (country == title) return &languages;
    return nullptr;
}

// Checks what the lookups count on: MakeChoice needs a first language, GetSupportedLanguage stops
// at the first matching title, and FindLanguage stops at the first matching code.
std::string LocalizationManager::CheckTable(const Country_SupportedLanguages& table) {
    if (table.empty() || table.front().second.supportedLanguages.empty()) return "the first country lists no language";
    std::set<std::string> titles, codes;
    for (auto& [country, languages] : table) {
        if (!titles.insert(country.title).second) return "country title[" + country.title + "] repeats";
        for (auto& code : country.CountryCode)
            if (!codes.insert(code).second) return "country code[" + code + "] belongs to two countries";
        // Starts empty for each country: two countries may both list 10, but one may not list it
        // twice.
        std::set<int> numbers;
        for (auto& l : languages.supportedLanguages)
            if (!numbers.insert(l.systemLanguage).second)
                return "country[" + country.title + "] lists language " + std::to_string(l.systemLanguage) + " twice";
    }
    return "";
}

// ---------------------------------------------------------------- developer checks

std::string LocalizationManager::Validate(const std::string& resourcesPath, bool englishOnly) const {
    struct File {
        std::string key;
        std::vector<std::string> keys;  // in order, first occurrences
        std::set<std::string> keySet;
        std::vector<std::string> duplicates;
        size_t entries = 0;
    };
    std::vector<File> files;
    std::set<std::string> seen;
    std::string report;
    for (auto& [country, languages] : supportedCountries)
        for (auto& l : languages.supportedLanguages) {
            // The insert runs only for available languages, and a text file shared by several
            // countries is read once.
            if (!l.isLocalaized || !seen.insert(l.languageKey).second) continue;
            auto asset = Engine::Resources::Load<Engine::TextAsset>(resourcesPath + "/" + l.languageKey);
            LocalizationData data;
            if (!asset || !Engine::Json::TryParse(asset->text(), data)) {
                std::string line = "File " + l.languageKey + " NOT EXIST !!!";
                Utils::SystemLogError(line);
                report += line + "\n";
                continue;
            }
            File f;
            f.key = l.languageKey;
            f.entries = data.items.size();
            for (auto& item : data.items) {
                if (f.keySet.insert(item.key).second)
                    f.keys.push_back(item.key);
                else
                    f.duplicates.push_back(item.key);
            }
            files.push_back(std::move(f));
        }
    // Keys every file is expected to have, in the order first met.
    std::vector<std::string> expected;
    std::set<std::string> expectedSet;
    for (auto& f : files) {
        // With englishOnly the English file alone sets the expected keys, yet every file is still
        // compared. If English has a and b and another file has a and c, the other one misses b;
        // without the flag, English is also reported as missing c.
        if (englishOnly && f.key != "localizedText_en") continue;
        for (auto& k : f.keys)
            if (expectedSet.insert(k).second) expected.push_back(k);
    }
    for (auto& f : files) {
        std::vector<std::string> missing;
        for (auto& k : expected)
            if (!f.keySet.count(k)) missing.push_back(k);
        std::string text = "File " + f.key + " has " + std::to_string(f.entries) + " entries (" + std::to_string(f.duplicates.size()) +
                           " duplicates), " + std::to_string(missing.size()) + " missing:\n";
        for (auto& k : missing) text += " " + k + ",";
        // Drops the last comma or, when nothing is missing, the newline that ended the heading.
        text.pop_back();  // the last character before the duplicates
        text += "\n\nDUPLICATES = ";
        for (auto& k : f.duplicates) text += " " + k + ",";
        text.pop_back();
        text += "\n";
        Utils::SystemLog(text);
        report += text;
    }
    return report;
}

// Clears only the pointer; the component itself is not destroyed.
void LocalizationManager::ResetForTests() { instance = nullptr; }

LUMO_TEST_RESET(Presentation, LocalizationManager::ResetForTests);

}  // namespace LumoCore
