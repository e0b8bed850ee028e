/*
 * Runs the localization manager on a small country table, scripted device locales and text files
 * that the tests write themselves. It follows the choice of country and language at creation, the
 * layering of core and game texts, the choice of fonts and the text that LocalizedText labels
 * show, and it also covers the table rules and the developer reports. Locale, saved preferences
 * and text files are put in place before Manager() is called, because the choice is made at
 * creation. Some tests read the shipped assets instead, so they can fail after a change to data
 * alone.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/GameExtraSettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "presentation/localization/LocalizationSetup.h"
#include "presentation/localization/LocalizedText.h"
#include "presentation/localization/LocalizationFixture.h"

namespace {

using namespace LocalizationTest;
using LumoCore::LocalizedText;

class LocalizationManagerTest : public LocalizationTest::Fixture {};

// The localization record as the extra settings carry it.
LumoCore::GameLocalizationSettings Settings(const std::string& json) {
    // Wraps the given record in a complete extra-settings object, so the tests read it through the
    // same parsing as the settings file.
    LumoCore::GameExtraSettings extra;
    std::string error;
    // An ASSERT cannot be used in a function that returns a value. After a parse error the test is
    // marked as failed but goes on with whatever was read.
    EXPECT_TRUE(Engine::Json::TryParse(R"({"localizationSettings":)" + json + "}", extra, &error)) << error;
    return extra.localizationSettings;
}

TEST(GameLocalizationSettingsTest, TheExtraSettingsCarryTheFontsAndTheRichTextFontsAsRecords) {
    std::ifstream file(std::string(LUMO_ASSETS_DIR) + "/Config/GameExtraSettings.json");
    ASSERT_TRUE(file);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    LumoCore::GameExtraSettings extra;
    std::string error;
    ASSERT_TRUE(Engine::Json::TryParse(text, extra, &error)) << error;
    const auto& fonts = extra.localizationSettings.localizationFontsSettings;
    // Has to stop the test on failure, since the optional is dereferenced in the next lines. The
    // size check after it protects index 1 in the same way.
    ASSERT_TRUE(fonts.has_value());
    ASSERT_EQ(fonts->localizationFonts.size(), 3u);
    EXPECT_EQ(fonts->localizationFonts[1].key, 1);
    EXPECT_EQ(fonts->localizationFonts[1].defaultFont, "DejaVuSans");
    EXPECT_EQ(fonts->localizationFonts[1].defaultFontStyle, 1);
    EXPECT_TRUE(extra.localizationSettings.localizationRichTextFontsSettings.fonts.empty());

    // Without the fonts asset there is nothing to hand over; the rich-text fonts are read all the same.
    const LumoCore::GameLocalizationSettings bare = Settings(R"({"localizationRichTextFontsSettings":{"fonts":["Serif"]}})");
    // The optional tells an absent fonts asset from one with an empty list. InitSettings relies on
    // this difference to leave its fonts alone.
    EXPECT_FALSE(bare.localizationFontsSettings.has_value());
    EXPECT_EQ(bare.localizationRichTextFontsSettings.fonts, std::vector<std::string>{"Serif"});
    // A font entry of the wrong kind makes the record unreadable.
    LumoCore::GameExtraSettings broken;
    // The key is the text "one" where a number is expected, and this single entry makes the parse
    // of the whole settings object fail.
    EXPECT_FALSE(Engine::Json::TryParse(R"({"localizationSettings":{"localizationFontsSettings":{"localizationFonts":[{"key":"one"}]}}})", broken));
}

TEST_F(LocalizationManagerTest, ChoiceAtCreation) {
    // The fields up to failingQuery set the scene, and the last two are the expected choice.
    // savedLanguage has a meaning only when savedCountry is not null.
    struct Case {
        const char* name;
        const char* locale;
        const char* savedCountry;  // nullptr: nothing saved
        int savedLanguage;
        bool germanLocalized;
        bool failingQuery;
        const char* country;
        int language;
    };
    // A saved pair is handled in two ways when it no longer fits. Germany with 34, a language it
    // does not list, is dropped and the device decides: he_IL gives Israel and 17. Germany with
    // 15, listed but not localized, goes to USA and 10 although the device is he_IL too. Likewise
    // he_DE ends at USA, because a country that lacks the device language is not kept.
    const Case cases[] = {
        {"German in Austria", "de_AT", nullptr, 0, true, false, "Germany", 15},
        {"German listed, not localized", "de_AT", nullptr, 0, false, false, "USA", 10},
        {"country listed nowhere: the first is searched", "en_BR", nullptr, 0, true, false, "USA", 10},
        {"country listed nowhere, language nowhere in the first", "fr_BR", nullptr, 0, true, false, "USA", 10},
        {"device country lacks the device language", "he_DE", nullptr, 0, true, false, "USA", 10},
        {"Hebrew in Israel", "he_IL", nullptr, 0, true, false, "Israel", 17},
        {"failing query counts as US", "he_IL", nullptr, 0, true, true, "USA", 10},
        {"saved pair wins over the device", "de_AT", "Israel", 17, true, false, "Israel", 17},
        {"saved language no longer localized", "he_IL", "Germany", 15, false, false, "USA", 10},
        {"saved country no longer listed: device match", "de_AT", "Atlantis", 15, true, false, "Germany", 15},
        {"saved language no longer listed: device match", "he_IL", "Germany", 34, true, false, "Israel", 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole table, so each row clears the state itself. Otherwise the
        // pair saved in the previous row would win over the device locale of this one.
        Engine::Application::ResetForTests();
        LocalizationManager::ResetForTests();
        Engine::Prefs::DeleteAll();
        SetLocale(c.locale);
        // Assigned in every row, so that a failure scripted for one row does not carry over to the
        // next.
        Android::Configuration::scriptedFailure = c.failingQuery ? "java.lang.IllegalStateException: no configuration" : "";
        if (c.savedCountry) {
            // Must be written before the manager is created, because the choice made at creation
            // already reads the saved pair.
            Engine::Prefs::SetString(LocalizationManager::COUNTRY_KEY, c.savedCountry);
            Engine::Prefs::SetInt(LocalizationManager::LANGUAGE_KEY, c.savedLanguage);
        }
        // With false the manager is created but not yet started, which leaves room to check the
        // choice before anything is saved. The start comes with Frames(1) below.
        LocalizationManager* m = Manager(Table(c.germanLocalized), false);
        EXPECT_EQ(m->currentCountry.title, c.country);
        EXPECT_EQ(m->currentLanguage.systemLanguage, c.language);
        // Nothing is saved until the start.
        if (!c.savedCountry) {
            // Checked only for rows without a saved pair, since the others wrote this key
            // themselves.
            EXPECT_FALSE(Engine::Prefs::HasKey(LocalizationManager::COUNTRY_KEY));
        }
        Frames(1);
        // The start also replaces a saved pair that was not usable: "Atlantis" in the preferences
        // becomes "Germany".
        EXPECT_EQ(Engine::Prefs::GetString(LocalizationManager::COUNTRY_KEY), c.country);
        EXPECT_EQ(Engine::Prefs::GetInt(LocalizationManager::LANGUAGE_KEY), c.language);
        if (c.failingQuery) {
            EXPECT_TRUE(Log().ContainsSubstring("no configuration"));
        }
    }
}

TEST_F(LocalizationManagerTest, FailingLocaleQueryIsTheUnitedStates) {
    // The default country first, the United States second: a failed query must still find them.
    auto table = Table();
    // The swap puts another country first, so USA cannot be the result of merely falling back to
    // the first entry.
    std::swap(table[0], table[2]);
    // A British locale makes sure that "US" comes from the handling of the failure and not from
    // the device.
    SetLocale("en_GB");
    Android::Configuration::scriptedFailure = "java.lang.IllegalStateException: no configuration";
    LocalizationManager* m = Manager(table);
    EXPECT_EQ(m->currentCountry.title, "USA");
    EXPECT_EQ(m->currentLanguage.systemLanguage, 10);
    EXPECT_TRUE(Log().ContainsSubstring("locale query failed, taking US: java.lang.IllegalStateException: no configuration"));
    // The failed query is reported as a message but must not reach the log as an exception.
    EXPECT_EQ(Log().Count(Engine::LogLevel::Exception), 0u);
}

TEST_F(LocalizationManagerTest, ChosenFilesOverlayTheDefaultOnes) {
    // Four files are layered in this order: core English, game English, core Hebrew, game Hebrew.
    // A later file replaces the keys it repeats, and within one file the last entry wins, so "c"
    // is "C en 2" in English and the Hebrew value after the Hebrew files.
    WriteAsset("LumoCore/Localization/localizedText_en", R"({"items":[{"key":"a","value":"A core en"},{"key":"b","value":"B core en"}]})");
    WriteAsset("Localization/localizedText_en", R"({"items":[{"key":"b","value":"B game en"},{"key":"c","value":"C en"},{"key":"c","value":"C en 2"}]})");
    WriteAsset("LumoCore/Localization/localizedText_he", R"({"items":[{"key":"a","value":"א"}]})");
    WriteAsset("Localization/localizedText_he", R"({"items":[{"key":"c","value":"ג"},{"key":"only_he","value":"רק"}]})");
    SetLocale("he_IL");
    LocalizationManager* m = Manager(Table());
    using FT = LocalizationManager::FontType;
    struct Case {
        const char* key;
        const char* sentence;
        FT font;
    };
    // The font type belongs to the file a sentence came from, not to the current language. "b" has
    // no Hebrew value, so it keeps the English font while Hebrew is chosen. An unknown key comes
    // back as its own sentence.
    const Case hebrew[] = {{"a", "א", FT::Hebrew}, {"b", "B game en", FT::English}, {"c", "ג", FT::Hebrew},
                           {"missing", "missing", FT::English}};
    for (const Case& c : hebrew) {
        EXPECT_EQ(m->GetLocalizedSentence(c.key).sentence, c.sentence) << c.key;
        EXPECT_EQ(m->GetLocalizedSentence(c.key).fontType, c.font) << c.key;
    }
    // Back to English: the table is not emptied, so a key only Hebrew defines stays.
    m->SetLanguage(m->projectDefaultCountry, m->projectDefaultLanguage);
    // The English files are applied again on top of the Hebrew entries, so the values they define
    // replace the Hebrew ones.
    EXPECT_EQ(m->GetLocalizedSentence("c").sentence, "C en 2");
    EXPECT_EQ(m->GetLocalizedSentence("a").sentence, "A core en");
    EXPECT_EQ(m->GetLocalizedSentence("only_he").sentence, "רק");
    // SetLanguage saves the new choice at once; no frame has to run in between.
    EXPECT_EQ(Engine::Prefs::GetString(LocalizationManager::COUNTRY_KEY), "USA");
}

TEST_F(LocalizationManagerTest, BrokenTextFilesAreLoggedAndSkipped) {
    // The two files are broken in different ways: this one is valid JSON without "items", the next
    // one breaks off in the middle. Each has its own log message, and neither stops the manager
    // from being created.
    WriteAsset("LumoCore/Localization/localizedText_en", R"({"entries":[]})");
    WriteAsset("Localization/localizedText_en", R"({"items":[{"key":"a","value":)");
    LocalizationManager* m = Manager(Table());
    // Neither file supplied an entry, so the lookup falls back to the key itself.
    EXPECT_EQ(m->GetLocalizedSentence("a").sentence, "a");
    EXPECT_TRUE(Log().ContainsSubstring("text file[LumoCore/Localization/localizedText_en] has no items"));
    EXPECT_TRUE(Log().ContainsSubstring("unreadable text file[Localization/localizedText_en]"));
}

TEST_F(LocalizationManagerTest, ChangeFontTakesTheEntryAndItsStyleForNormalText) {
    LocalizationManager* m = Manager(Table());
    m->InitSettings(Settings(
        R"({"localizationFontsSettings":{"localizationFonts":[{"key":1,"defaultFont":"DejaVuSans","defaultFontStyle":1},
           {"key":9,"defaultFont":"DejaVuSans","defaultFontStyle":0}]}})"));
    // Stops the test on failure, because the loop below reads localizationFonts[0].
    ASSERT_EQ(m->localizationFonts.size(), 1u);  // key 9 is no font type
    EXPECT_TRUE(Log().ContainsSubstring("font entry with key[9]"));
    using S = Engine::FontStyle;
    // The entry's style is 1, bold, and it replaces Normal only. An Italic text stays Italic and
    // does not become BoldAndItalic, so a style set on the label is kept.
    const std::pair<S, S> styles[] = {{S::Normal, S::Bold}, {S::Italic, S::Italic}, {S::Bold, S::Bold}, {S::BoldAndItalic, S::BoldAndItalic}};
    for (auto [before, after] : styles) {
        Engine::Text text;
        text.fontStyle = before;
        m->ChangeFont(&text, LocalizationManager::FontType::Hebrew);
        EXPECT_EQ(text.fontStyle, after);
        EXPECT_EQ(text.font, m->localizationFonts[0].defaultFont);
    }
    Engine::Text thai;
    // There is no entry for Thai, so both the font and the style of the text stay as they were.
    m->ChangeFont(&thai, LocalizationManager::FontType::Thai);
    EXPECT_EQ(thai.font, nullptr);
    EXPECT_EQ(thai.fontStyle, S::Normal);
    // A settings record without the fonts asset leaves the list alone.
    m->InitSettings(Settings("{}"));
    EXPECT_EQ(m->localizationFonts.size(), 1u);
}

TEST_F(LocalizationManagerTest, LocalizedTextShowsTheSentenceInTheLanguagesFontAndOrder) {
    WriteAsset("Localization/localizedText_he", R"({"items":[{"key":"title","value":"שלום (abc) 123"}]})");
    WriteAsset("Localization/localizedText_en", R"({"items":[{"key":"title","value":"Hello"}]})");
    SetLocale("he_IL");
    LocalizationManager* m = Manager(Table());
    m->InitSettings(Settings(R"({"localizationFontsSettings":{"localizationFonts":[{"key":1,"defaultFont":"DejaVuSans","defaultFontStyle":1}]}})"));
    Engine::GameObject* canvas = Engine::GameObject::Create<Engine::RectTransform>("Canvas");
    canvas->AddComponent<Engine::Canvas>();
    // Builds a label the way a scene would and returns its Text after the localized sentence has
    // been applied.
    auto label = [&](bool ignoreRTL, bool align) {
        Engine::GameObject* go = Engine::GameObject::Create<Engine::RectTransform>("Label", canvas->transform());
        // LocalizedText does its work when the object becomes active. Keeping it inactive until
        // the key and the options are set prevents it from running with an empty key.
        go->SetActive(false);
        // Wide enough for the whole sentence on one line. A narrower label could be wrapped, and
        // the line break would change the expected text.
        dynamic_cast<Engine::RectTransform*>(go->transform())->SetSizeDelta({2000, 100});
        auto* text = go->AddComponent<Engine::Text>();
        text->alignment = Engine::TextAnchor::MiddleLeft;
        auto* localized = go->AddComponent<LocalizedText>();
        localized->key = "title";
        localized->ignoreRTL = ignoreRTL;
        localized->rtlData.align = align;
        go->SetActive(true);
        return text;
    };
    Engine::Text* rewritten = label(false, true);
    // The expected text is in visual order: the three parts are reversed and so are the Hebrew
    // letters, while "abc" and "123" keep their inner order and the brackets still enclose "abc".
    EXPECT_EQ(rewritten->text, "123 (abc) םולש");
    EXPECT_EQ(rewritten->fontStyle, Engine::FontStyle::Bold);
    EXPECT_EQ(rewritten->font, m->localizationFonts[0].defaultFont);
    EXPECT_EQ(rewritten->alignment, Engine::TextAnchor::MiddleRight);
    // ignoreRTL and align work independently: the characters stay in their given order while the
    // alignment is still mirrored.
    Engine::Text* asGiven = label(true, true);
    EXPECT_EQ(asGiven->text, "שלום (abc) 123");
    EXPECT_EQ(asGiven->alignment, Engine::TextAnchor::MiddleRight);  // Hebrew: aligned right to left

    m->SetLanguage(m->projectDefaultCountry, m->projectDefaultLanguage);
    // Needs a new label, because the switch of language does not touch labels that already show a
    // text.
    Engine::Text* english = label(true, true);
    EXPECT_EQ(english->text, "Hello");
    EXPECT_EQ(english->alignment, Engine::TextAnchor::MiddleLeft);
    EXPECT_EQ(english->font, nullptr);  // English is the font the label was made with
    EXPECT_EQ(rewritten->text, "123 (abc) םולש");  // texts on screen keep what they showed
}

TEST_F(LocalizationManagerTest, TableQueriesAndInvariants) {
    LocalizationManager* m = Manager(Table());
    EXPECT_EQ(m->GetSupportedLanguages().size(), 7u);
    // One system language may be listed more than once in the table, so the search returns a list.
    // Both 15 and 10 occur twice here.
    EXPECT_EQ(m->FindLaungaugesBySystem(15).size(), 2u);
    EXPECT_EQ(m->FindLaungaugesBySystem(10).size(), 2u);
    // An empty result means that the table keeps all rules; otherwise the text names the broken
    // one. Each case below breaks a single rule in a fresh copy, so its message cannot stem from
    // an earlier change.
    EXPECT_EQ(LocalizationManager::CheckTable(Table()), "");
    auto twice = Table();
    twice[1].first.CountryCode.push_back("US");
    // "US" already belongs to the country titled USA, so adding it to the second entry makes the
    // code ambiguous for a device locale.
    EXPECT_EQ(LocalizationManager::CheckTable(twice), "country code[US] belongs to two countries");
    auto sameTitle = Table();
    sameTitle[3].first.title = "USA";
    EXPECT_EQ(LocalizationManager::CheckTable(sameTitle), "country title[USA] repeats");
    auto empty = Table();
    empty[0].second.supportedLanguages.clear();
    // The first country is where the search goes when the device's country is not listed, so it
    // needs at least one language.
    EXPECT_EQ(LocalizationManager::CheckTable(empty), "the first country lists no language");
    // The shipped table keeps every rule.
    auto shipped = LumoCore::LoadSupportedCountries(LumoCore::SUPPORTED_COUNTRIES_RESOURCE);
    EXPECT_GT(shipped.size(), 3u);
    EXPECT_EQ(LocalizationManager::CheckTable(shipped), "");
    EXPECT_EQ(shipped.front().second.supportedLanguages.front().languageKey, "localizedText_en");
}

TEST_F(LocalizationManagerTest, DeveloperChecksReportMissingAndDuplicateKeys) {
    // The duplicate "a" counts as an entry, which makes 3 entries and 1 duplicate.
    // ValidateGameLanguages compares each file with the keys of all files together, here a, b and
    // z, so English lacks "z" and Hebrew lacks "b".
    WriteAsset("Localization/localizedText_en", R"({"items":[{"key":"a","value":"1"},{"key":"b","value":"2"},{"key":"a","value":"3"}]})");
    WriteAsset("Localization/localizedText_he", R"({"items":[{"key":"a","value":"1"},{"key":"z","value":"2"}]})");
    LocalizationManager* m = Manager(Table());
    std::string report = m->ValidateGameLanguages();
    // No German file was written, and the report has to say so instead of listing all its keys as
    // missing.
    EXPECT_NE(report.find("File localizedText_de NOT EXIST !!!"), std::string::npos) << report;
    EXPECT_NE(report.find("File localizedText_en has 3 entries (1 duplicates), 1 missing:\n z\n\nDUPLICATES =  a\n"), std::string::npos) << report;
    EXPECT_NE(report.find("File localizedText_he has 2 entries (0 duplicates), 1 missing:\n b\n\nDUPLICATES =\n"), std::string::npos) << report;
    std::string english = m->ValidateGameEnglish();
    // Here the English keys alone are the measure. "z" exists only in Hebrew and is no longer
    // missing from English, while Hebrew still lacks "b".
    EXPECT_NE(english.find("File localizedText_en has 3 entries (1 duplicates), 0 missing:\n\nDUPLICATES =  a\n"), std::string::npos) << english;
    EXPECT_NE(english.find("File localizedText_he has 2 entries (0 duplicates), 1 missing:\n b\n"), std::string::npos) << english;
}

TEST_F(LocalizationManagerTest, ShippedLanguagesDefineEveryShownText) {
    auto shipped = LumoCore::LoadSupportedCountries(LumoCore::SUPPORTED_COUNTRIES_RESOURCE);
    // The manager gets the shipped table, so the reports cover the languages that table lists.
    LocalizationManager* m = Manager(shipped);
    for (const char* path : {"LumoCore/Localization", "Localization"}) {
        std::string report = std::string(path) == "Localization" ? m->ValidateGameEnglish() : m->ValidateCoreEnglish();
        // Narration, letters and words stay English; every other key is translated.
        for (size_t p = report.find("missing:\n"); p != std::string::npos; p = report.find("missing:\n", p + 1)) {
            // Takes that line up to its end. When nothing is missing the line is empty, and the
            // inner loop finds no space and does not run.
            std::string list = report.substr(p + 9, report.find("\n", p + 9) - p - 9);
            // Each key follows a space and ends at a comma or at the end of the line. For " a, b"
            // the first key runs from 1 up to the comma at 2, which gives "a". The last key has no
            // comma, and the oversized length makes substr take the rest, "b".
            for (size_t k = list.find(' '); k != std::string::npos; k = list.find(' ', k + 1)) {
                std::string key = list.substr(k + 1, list.find(',', k + 1) - k - 1);
                // rfind with position 0 can match only at the very start, so each test asks
                // whether the key begins with that prefix.
                EXPECT_TRUE(key.rfind("narration_", 0) == 0 || key.rfind("letter_", 0) == 0 || key.rfind("word_", 0) == 0)
                    << path << ": " << key;
            }
        }
        // A language without a file has no list of missing keys for the loop to visit, so its
        // absence must be checked separately.
        EXPECT_EQ(report.find("NOT EXIST"), std::string::npos) << report;
    }
}

}  // namespace
