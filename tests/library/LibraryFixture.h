#pragma once
// The games library on a simulated device: this app's settings (game 77 on
// Google Play as com.lumo.letters), a clock the test sets, the library
// manager, and documents built in the test. Other apps are real packages
// installed on the device.
#include <memory>
#include <string>
#include <vector>

#include "../online/CloudFixture.h"
#include "engine/util/Clock.h"
#include "library/LibraryData.h"
#include "library/LibraryDataManager.h"

namespace LibraryTest {

using LumoCore::Library::LibraryData;
using LumoCore::Library::LibraryDataManager;
using LumoCore::Library::LibraryGame;
using LumoCore::Library::LibrarySection;
using Json = Engine::Json::Value;

constexpr int SELF_ID = 77;
constexpr int64_t T0 = 1'800'000'000;  // Unix seconds at the start of each test

inline std::string PackageOf(int id) { return "com.maker.game" + std::to_string(id); }

// An entry with a Google Play package (and an iOS record) and pictures named after it.
inline Json Game(int id, const std::string& base = "https://pictures.example/") {
    const std::string p = base + "g" + std::to_string(id);
    return Json{{"id", id},
                {"displayNameKey", "game_" + std::to_string(id)},
                {"coverPhotoUrl", p + "_cover.png"},
                {"roundUrl", p + "_round.png"},
                {"regularUrl", p + "_regular.png"},
                {"iconUrl", p + "_icon.png"},
                {"platforms",
                 {{"googlePlay", {{"bundleId", PackageOf(id)}, {"storeUrl", "https://play.example/" + PackageOf(id)}}},
                  {"ios", {{"bundleId", PackageOf(id)}, {"urlScheme", "game" + std::to_string(id)}}}}}};
}

inline Json Section(const std::string& type, std::vector<int> games, const std::string& templ = "Regular") {
    return Json{{"template", templ}, {"type", type}, {"games", games}, {"titleTextKey", "title_" + type}};
}

inline Json Document(std::vector<int> ids, std::vector<int> featured = {}, Json sections = Json::array()) {
    Json games = Json::array();
    for (int id : ids) games.push_back(Game(id));
    return Json{{"regularStructure", {{"libraryType", 1}, {"sections", sections}, {"featured", {{"games", featured}}}}},
                {"games", games},
                {"dateModified", "2026-12-01T10:00:00Z"},
                {"cmsVersion", 3}};
}

class LibraryFixture : public CloudTest::CloudFixture {
protected:
    void SetUp() override {
        CloudTest::CloudFixture::SetUp();
        now = T0;
        Engine::Clock::SetNowProvider([this] { return now * 1000; });
        Engine::Templates::Register("Test/Settings", [](Engine::GameObject& root) { root.AddComponent<LumoCore::SettingsManager>(); });
        Create("Test/Settings");
        ConfigureSelf([](LumoCore::GameSettings&) {});
        LumoCore::Library::RegisterLibrary();
    }
    void TearDown() override {
        Engine::Clock::SetNowProvider(nullptr);
        CloudTest::CloudFixture::TearDown();
    }
    template <class F>
    void ConfigureSelf(F change) {
        LumoCore::GameSettings s = LumoCore::SettingsManager::instance->MainSettings();
        s.gameId = SELF_ID;
        s.androidStore = LumoCore::GameSettings::AndroidStoreType::GooglePlay;
        s.androidIdentifier = "com.lumo.letters";
        s.bundleVersionCode = 5;
        change(s);
        LumoCore::SettingsManager::instance->SetSettings(s, LumoCore::SettingsManager::instance->ExtraSettings());
    }
    // The manager as the loader creates it; its start loads the cached or built-in document.
    LibraryDataManager* StartLibrary() {
        Create(LibraryDataManager::TEMPLATE_PATH);
        Engine::Application::Step(1);
        return LibraryDataManager::Instance;
    }
    // Makes `doc` the document in use, read as the manager reads a stored one.
    LibraryData* Use(const Json& doc, bool ignoreTimers = false) {
        if (!LibraryDataManager::Instance) StartLibrary();
        auto data = std::make_shared<LibraryData>();
        std::string error;
        EXPECT_TRUE(Engine::Json::TryParse(doc.dump(), *data, &error)) << error;
        LibraryDataManager::Instance->UseData(data, ignoreTimers);
        return LibraryDataManager::Instance->CurrentData();
    }
    static void InstallGame(int id) { DeviceTest::Install(DeviceTest::MakerApp(PackageOf(id))); }
    static std::vector<int> Ids(const LibraryData& data) {
        std::vector<int> ids;
        for (const auto& g : *data.games) ids.push_back(g.id);
        return ids;
    }
    static const LibrarySection& SectionOf(LibraryData& data, size_t i) { return data.regularStructure->sections.at(i); }

    int64_t now = T0;
};

}  // namespace LibraryTest
