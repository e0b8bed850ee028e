// The analytics manager against the local cloud: what it queues and what the
// cloud receives in its "clientEvent" batches.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "CloudFixture.h"
#include "core/GameModeFlags.h"
#include "engine/input/TestInput.h"
#include "online/analytics/AnalyticsAliveTracker.h"
#include "online/analytics/AnalyticsIdleTracker.h"
#include "online/analytics/AnalyticsManager.h"
#include "online/analytics/AnalyticsResponse.h"
#include "online/analytics/ChangeTrackingManager.h"
#include "online/analytics/EventDataFactory.h"
#include "presentation/gates/ParentalGateEvents.h"

using namespace CloudTest;
using namespace LumoCore::Analytics;
namespace fs = std::filesystem;

namespace {

class AnalyticsManagerTest : public CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        AnalyticsManager::ResetForTests();
        CreateFileStores();
        Engine::GameObject* settingsObject = Engine::SceneManager::GetActiveScene().CreateGameObject("Settings");
        settings = settingsObject->AddComponent<LumoCore::SettingsManager>();
        Settings(true);
        LumoCore::GameModeFlags::ShouldSendAnalyticsEventsHook = [this] { return sendAnalytics; };
    }
    void TearDown() override {
        AnalyticsManager::ResetForTests();
        LumoCore::GameModeFlags::ShouldSendAnalyticsEventsHook = nullptr;
        CloudFixture::TearDown();
    }
    void Settings(bool useAnalytics, int buildNumber = 77) {
        LumoCore::GameSettings main = settings->MainSettings();
        main.gameId = 12;
        main.bundleVersionCode = buildNumber;
        LumoCore::GameExtraSettings extra = settings->ExtraSettings();
        extra.useAnalytics = useAnalytics;
        settings->SetSettings(main, extra);
    }
    // The cloud and its keychain, registered, then the manager as the loader makes it.
    AnalyticsManager* StartAll() {
        StartCloud();
        EXPECT_TRUE(WaitForInit());
        return StartAnalytics();
    }
    AnalyticsManager* StartAnalytics() {
        Create(AnalyticsManager::TEMPLATE_PATH);
        return AnalyticsManager::Instance;
    }
    bool WaitForUpload() {
        return PumpUntil([] { return AnalyticsManager::Instance && !AnalyticsManager::Instance->IsSending(); });
    }
    // Events the cloud kept, in the order it received them: {type, id}.
    std::vector<std::pair<int, int>> Received() const {
        std::vector<std::pair<int, int>> list;
        for (const auto& row : cloud.Query("SELECT type, event_id FROM client_event_items ORDER BY rowid"))
            list.push_back({std::stoi(row[0]), std::stoi(row[1])});
        return list;
    }
    std::vector<int> ReceivedTypes() const {
        std::vector<int> types;
        for (auto [type, id] : Received()) types.push_back(type);
        return types;
    }
    std::vector<size_t> BatchSizes() const {
        std::vector<size_t> sizes;
        for (const auto& row : cloud.Query("SELECT data FROM client_events ORDER BY id"))
            sizes.push_back(Json::parse(row[0])["data"].size());
        return sizes;
    }
    // Types of the queued events by id, read from the queue's folder behind its back.
    std::vector<int> QueuedTypes() {
        auto& q = AnalyticsManager::Instance->QueueManager();
        q.JoinWorkers();
        std::vector<std::pair<int64_t, int>> found;
        for (const auto& entry : fs::directory_iterator(q.ItemsFolder())) {
            std::ifstream in(entry.path());
            found.push_back({EventQueueManager::FileNameKey(entry.path().filename().string()), Json::parse(in)["type"].get<int>()});
        }
        std::sort(found.begin(), found.end());
        std::vector<int> types;
        for (auto [id, type] : found) types.push_back(type);
        return types;
    }
    static int T(EventType type) { return static_cast<int>(type); }

    LumoCore::SettingsManager* settings = nullptr;
    bool sendAnalytics = true;
};

}  // namespace

TEST_F(AnalyticsManagerTest, FirstStartQueuesStartAndInstallEventsAndUploadsThemOnceRegistered) {
    StartCloud();
    auto* manager = StartAnalytics();
    ASSERT_NE(manager, nullptr);
    // GameStart at once; the device and install checks wait for the keychain.
    EXPECT_EQ(QueuedTypes(), (std::vector<int>{T(EventType::GameStart)}));
    ASSERT_TRUE(WaitForInit());
    ASSERT_TRUE(PumpUntil([this] { return !Received().empty(); }));
    ASSERT_TRUE(WaitForUpload());
    EXPECT_EQ(Received(), (std::vector<std::pair<int, int>>{
                              {T(EventType::GameStart), 1}, {T(EventType::DeviceNew), 2}, {T(EventType::DownloadInstall), 3}}));
    auto batch = Json::parse(cloud.Query("SELECT data FROM client_events")[0][0]);
    EXPECT_EQ(batch["configGuid"], manager->QueueManager().GetConfigGuid());
    EXPECT_TRUE(batch["clientTimestamp"].is_number_integer());
    EXPECT_EQ(batch["data"][2], (Json::parse(R"({"structureVersion":4,"gameId":12,"lumocoreVersion":58,"buildNumber":77,"id":3,"type":3,)"
                                             R"("timestamp":)" + batch["data"][2]["timestamp"].dump() + R"(,"data":["77","58"]})")));
    // Accepted: the files are gone.
    manager->QueueManager().JoinWorkers();
    EXPECT_TRUE(fs::is_empty(manager->QueueManager().ItemsFolder()));
    EXPECT_FALSE(manager->QueueManager().HasItemsToSend());
}

TEST_F(AnalyticsManagerTest, GatesAndFeatureFactoriesReachTheQueue) {
    auto* manager = StartAll();
    LumoCore::ParentalGateEvents::Raise(LumoCore::ParentalGateEvents::Kind::Opened, ParentalGateType::Date);
    LumoCore::ParentalGateEvents::Raise(LumoCore::ParentalGateEvents::Kind::Failed, ParentalGateType::Math);
    LumoCore::ParentalGateEvents::Raise(LumoCore::ParentalGateEvents::Kind::Succeeded, ParentalGateType::Math);
    LumoCore::ParentalGateEvents::Raise(LumoCore::ParentalGateEvents::Kind::Closed, ParentalGateType::Date);
    LibraryEventDataFactory::CreateGamePageClose();
    const auto& memory = manager->QueueManager().MemoryItems();
    ASSERT_GE(memory.size(), 5u);
    std::vector<std::string> last;
    for (size_t i = memory.size() - 5; i < memory.size(); ++i) {
        Json e = Json::parse(memory[i].dataString);
        last.push_back(e["type"].dump() + e["data"].dump());
    }
    EXPECT_EQ(last, (std::vector<std::string>{R"(9["Date"])", R"(11["Math"])", R"(12["Math"])", R"(10["Date"])", R"(25["3"])"}));
}

TEST_F(AnalyticsManagerTest, WithAnalyticsOffNothingIsQueuedButIdsAreUsed) {
    Settings(false);
    auto* manager = StartAll();
    EventDataFactory::CreateGameEvent({"a"});
    Engine::Application::StepFor(1.0);
    EXPECT_FALSE(manager->QueueManager().HasItemsToSend());
    EXPECT_FALSE(manager->IsAnalyticsClientEnabled());
    EXPECT_FALSE(manager->AliveTracker()->IsRunning());
    // GameStart, the device and install events and the game event each took an id.
    EXPECT_EQ(manager->QueueManager().GetNextEventID(), 5);
    EXPECT_TRUE(cloud.Query("SELECT * FROM client_events").empty());
}
