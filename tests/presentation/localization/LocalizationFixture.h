/*
 * Gives each localization test a clean device, settings store and resource cache, and puts all of
 * them back afterwards. Tests describe countries with L and Table, choose a locale, and then let
 * Manager create the component that picks from them. The order matters, because the manager reads
 * both the table and the locale when it is activated. Much of the state is static and shared by
 * the whole process, so it is reset both before and after a test.
 */
#pragma once
// A simulated device in a temporary root, an in-memory settings store, the
// localization's statics reset, and a small countries table of the tests' own.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "android/Configuration.h"
#include "android/Device.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "presentation/localization/LanguagePicker.h"
#include "presentation/localization/LocalizationManager.h"
#include "presentation/localization/RTLUtils.h"
#include "presentation/scenes/PresentationFixture.h"

namespace LocalizationTest {

namespace fs = std::filesystem;
using LumoCore::LocalizationManager;
using Lang = LocalizationManager::SupportedLanguage;

inline Lang L(int number, const std::string& key, bool localized = true, LocalizationManager::FontType font = LocalizationManager::FontType::English,
              bool rtl = false, const std::string& picture = "") {
    Lang l;
    l.systemLanguage = number;
    l.languageKey = key;
    l.isLocalaized = localized;
    l.fontType = font;
    l.isRTL = rtl;
    // The default name comes from the key's last two characters: "localizedText_en" gives
    // "lang_en_text". A key shorter than two characters makes substr throw.
    l.textAssetName = picture.empty() ? "lang_" + key.substr(key.size() - 2) + "_text" : picture;
    return l;
}

// USA (English), Germany (DE AT CH, German), Israel (Hebrew, English), Belgium (French and Dutch not yet, German).
inline LocalizationManager::Country_SupportedLanguages Table(bool germanLocalized = true) {
    using FT = LocalizationManager::FontType;
    // Tests edit rows by index (0 USA, 1 Germany, 2 Israel) and look languages up by number, so
    // the order and the numbers must stay.
    return {
        {{"USA", "flag_us", {"US"}}, {{L(10, "localizedText_en")}}},
        {{"Germany", "flag_de", {"DE", "AT", "CH"}}, {{L(15, "localizedText_de", germanLocalized)}}},
        {{"Israel", "flag_il", {"IL"}}, {{L(17, "localizedText_he", true, FT::Hebrew, true), L(10, "localizedText_en")}}},
        {{"Belgium", "flag_fr", {"BE"}}, {{L(14, "localizedText_fr", false), L(9, "localizedText_nl", false), L(15, "localizedText_de")}}},
    };
}

class Fixture : public PresentationTest::Fixture {
protected:
    void SetUp() override {
        PresentationTest::Fixture::SetUp();
        // The process id and test name keep test processes running side by side out of each
        // other's folders.
        root = fs::temp_directory_path() /
               ("lumo_l10n_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        ASSERT_TRUE(Android::Device::Open((root / "device").string()));
        Android::Configuration::ResetForTests();
        Engine::Prefs::DeleteAll();
        LocalizationManager::ResetForTests();
        LumoCore::RTLUtils::ResetForTests();
        // The event is static, so handlers from an earlier test would otherwise still be called.
        LumoCore::FlagCubeController::OnTapLanguage.Clear();
        Engine::Resources::SetRoot(LUMO_ASSETS_DIR);
        Engine::Resources::ClearCache();
    }
    void TearDown() override {
        LocalizationManager::ResetForTests();
        LumoCore::RTLUtils::ResetForTests();
        LumoCore::FlagCubeController::OnTapLanguage.Clear();
        Android::Configuration::ResetForTests();
        Android::Device::Close();
        Engine::Prefs::DeleteAll();
        // WriteAsset may have moved the root into the temporary folder, which is deleted below.
        Engine::Resources::SetRoot(LUMO_ASSETS_DIR);
        Engine::Resources::ClearCache();
        PresentationTest::Fixture::TearDown();
        fs::remove_all(root);
    }
    static void SetLocale(const std::string& locale) { Android::Device::MutableProfile().locale = locale; }
    // A manager over `table`, created (the choice) and, with start, started (saved, texts loaded).
    LocalizationManager* Manager(const LocalizationManager::Country_SupportedLanguages& table, bool start = true) {
        Engine::GameObject* go = Engine::GameObject::Create("LocalizationManager");
        // Inactive until the table is assigned, because activation runs the choice and would find
        // no countries.
        go->SetActive(false);
        auto* m = go->AddComponent<LocalizationManager>();
        m->supportedCountries = table;
        go->SetActive(true);
        if (start) Frames(1);
        return m;
    }
    // Text files of a temporary assets root: path without extension -> JSON text.
    void WriteAsset(const std::string& path, const std::string& json) {
        fs::path file = root / "assets" / (path + ".json");
        fs::create_directories(file.parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // anything loads it.
        std::ofstream(file) << json;
        Engine::Resources::SetRoot((root / "assets").string());
        // Without this, an asset already loaded from the old root could hide the new file.
        Engine::Resources::ClearCache();
    }
    fs::path root;
};

}  // namespace LocalizationTest
