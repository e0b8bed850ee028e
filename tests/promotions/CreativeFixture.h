#pragma once
// Creatives on a simulated device: the library (its documents built in the
// test), the creative manager as the loader makes it, the previous analytics
// screen set by the test, and documents written as the server writes them.
#include <memory>
#include <string>
#include <vector>

#include "../library/LibraryFixture.h"
#include "engine/prefs/Prefs.h"
#include "promotions/creative/CreativeCTA.h"
#include "promotions/creative/CreativeManager.h"
#include "promotions/creative/CreativeParser.h"
#include "promotions/creative/CreativeViews.h"

namespace CreativeTest {

using namespace LumoCore::Creative;
using namespace LumoCore::Creative::Serializable;
using LumoCore::Analytics::CreativeEventType;
using LumoCore::Analytics::SceneName;
using Json = Engine::Json::Value;
using ModelPtr = std::shared_ptr<CreativeModel>;

// One creative of a document: its type name and its data record (sent as text).
inline Json Item(const std::string& type, const Json& data) { return Json{{"type", type}, {"data", data.dump()}}; }

inline Json Document(const Json& items, int maxAutoPopsAmount = 0, const std::string& sceneName = "Home") {
    return Json{{"sceneName", sceneName}, {"list", items}, {"maxAutoPopsAmount", maxAutoPopsAmount}};
}

inline Json CrossGames(const std::vector<int>& ids) {
    Json games = Json::array();
    for (int id : ids)
        games.push_back({{"gameId", id},
                         {"assets",
                          {{"widget", "https://pictures.example/w" + std::to_string(id) + ".png"},
                           {"popup", "https://pictures.example/p" + std::to_string(id) + ".png"}}}});
    return games;
}

class CreativeFixture : public LibraryTest::LibraryFixture {
protected:
    void SetUp() override {
        LibraryTest::LibraryFixture::SetUp();
        CreativeManager::ResetForTests();
        previousScene = SceneName::None;
        CreativeDataBase::PreviousSceneNameHook = [this] { return previousScene; };
        RegisterCreatives();
    }
    void TearDown() override {
        CreativeManager::ResetForTests();
        LibraryTest::LibraryFixture::TearDown();
    }
    CreativeManager* StartCreatives() {
        Create(CreativeManager::TEMPLATE_PATH);
        CreativeDataBase::PreviousSceneNameHook = [this] { return previousScene; };
        return CreativeManager::Instance;
    }
    static CreativeParser::Models Parse(const Json& document) {
        auto models = CreativeParser::Parse(document.dump());
        EXPECT_TRUE(models.has_value());
        return models.value_or(CreativeParser::Models{});
    }
    static ModelPtr ParseOne(const std::string& type, const Json& data) {
        auto models = Parse(Document(Json::array({Item(type, data)})));
        EXPECT_EQ(models.size(), 1u);
        return models.empty() ? nullptr : models[0];
    }
    template <class T>
    static T* DataOf(const ModelPtr& model) {
        return model ? dynamic_cast<T*>(model->data.get()) : nullptr;
    }

    SceneName previousScene = SceneName::None;
};

}  // namespace CreativeTest
