// The analytics event records as the queue stores and the upload sends them.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>

#include "engine/util/JsonRecord.h"
#include "online/analytics/EventData.h"
#include "online/analytics/EventDataFactory.h"
#include "online/analytics/EventQueueManager.h"
#include "CloudFixture.h"
#include "core/SettingsManager.h"
#include "engine/core/Core.h"

using namespace LumoCore::Analytics;
using Json = Engine::Json::Value;
using LumoCore::Analytics::AnalyticsManager;

namespace {

// Every event of the catalogue with a fixed header, in catalogue order.
std::vector<std::unique_ptr<EventDataBase>> Catalogue() {
    std::vector<std::unique_ptr<EventDataBase>> list;
    // Takes the record by pointer to its own class, stamps the type and moves it into the list of
    // base pointers. The caller's pointer is empty afterwards, so the record's own fields have to
    // be filled in before this call.
    auto add = [&](auto event, EventType type) {
        event->type = type;
        list.push_back(std::move(event));
    };
    auto deviceNew = std::make_unique<EventDataDeviceNew>();
    deviceNew->model = "Pixel 7";
    deviceNew->system = "Android OS 14 / API-34";
    deviceNew->platform = LumoCore::Analytics::PlatformType::GooglePlay;
    deviceNew->identifierForVendor = "GUID_0f8e2a52-5d3e-4b7a-9a51-2c1f3b9d7e10";
    deviceNew->isSimulator = false;
    deviceNew->language = "en";
    deviceNew->country = "US";
    deviceNew->timezone = "-05:00";
    add(std::move(deviceNew), EventType::DeviceNew);
    auto modified = std::make_unique<EventDataDeviceModified>();
    modified->system = "Android OS 14 / API-34";
    modified->language = "he";
    modified->country = "IL";
    modified->timezone = "02:00";
    add(std::move(modified), EventType::DeviceModified);
    auto install = std::make_unique<EventDataDownloadInstall>();
    install->newBuildNumber = 77;
    add(std::move(install), EventType::DownloadInstall);
    auto update = std::make_unique<EventDataDownloadUpdate>();
    update->newBuildNumber = 78;
    add(std::move(update), EventType::DownloadUpdate);
    add(std::make_unique<EventDataGameResume>(), EventType::GameResume);
    add(std::make_unique<EventDataGamePause>(), EventType::GamePause);
    auto scene = std::make_unique<EventDataSceneOpen>();
    scene->scene = SceneName::GamePlay;
    scene->gameSceneName = "Assemble";
    add(std::move(scene), EventType::SceneOpen);
    auto alive = std::make_unique<EventDataAlive>();
    alive->targetGameId = 12;
    // Needs more than 32 bits, so narrowing it anywhere on the way to JSON would break the match
    // with the golden text.
    alive->targetTimestamp = 1767000000123;
    add(std::move(alive), EventType::Alive);
    // Sets the gate kind while the pointer still has its derived class, then hands the record to
    // add, after which it is held as a plain EventDataBase.
    auto gate = [&](auto event, EventType type, ParentalGateType gateType) {
        event->gateType = gateType;
        add(std::move(event), type);
    };
    gate(std::make_unique<EventDataParentalGateOpened>(), EventType::ParentalGateOpened, ParentalGateType::Date);
    gate(std::make_unique<EventDataParentalGateClosed>(), EventType::ParentalGateClosed, ParentalGateType::Math);
    gate(std::make_unique<EventDataParentalGateFailed>(), EventType::ParentalGateFailed, ParentalGateType::Date);
    gate(std::make_unique<EventDataParentalGateSucceeded>(), EventType::ParentalGateSucceeded, ParentalGateType::Math);
    add(std::make_unique<EventDataGameStart>(), EventType::GameStart);
    add(std::make_unique<EventDataIdleStarted>(), EventType::IdleStarted);
    add(std::make_unique<EventDataIdleEnded>(), EventType::IdleEnded);
    auto gameUpdate = std::make_unique<GameUpdateEventData>();
    gameUpdate->gameUpdateEventType = GameUpdateEventType::CTAButtonClick;
    add(std::move(gameUpdate), EventType::Feature_GameUpdate);
    auto cta = std::make_unique<LibraryEventData>();
    cta->libraryEventType = LibraryEventType::GamePageCTAClick;
    add(std::move(cta), EventType::Library);
    auto page = std::make_unique<LibraryEventDataGamePageOpen>();
    page->libraryEventType = LibraryEventType::GamePageOpen;
    page->targetGameId = 31;
    page->isInstall = true;
    page->sectionId = 4;
    page->gameScrollPosition = 3;
    page->sectionScrollPosition = 2;
    page->appearanceType = AppearanceType::NumberedBig;
    page->sourceType = LibraryEventDataGamePageOpen::SourceType::Section;
    add(std::move(page), EventType::Library);
    auto rate = std::make_unique<RateUsEventData>();
    rate->rateUsEventType = RateUsEventType::EmojiClick;
    rate->extraData = "4";
    add(std::move(rate), EventType::RateUs);
    auto content = std::make_unique<GameContentEventData>();
    content->gameContentEventType = GameContentEventType::PlayNextClick;
    content->contentId = "letter_B";
    content->position = 2;
    add(std::move(content), EventType::GameContent);
    auto save = std::make_unique<SnapshotEventDataSaveScreenshotClick>();
    save->snapshotEventType = SnapshotEventType::SaveScreenshotClick;
    add(std::move(save), EventType::Snapshot);
    auto banner = std::make_unique<SnapshotEventDataBannerClick>();
    banner->snapshotEventType = SnapshotEventType::BannerClick;
    banner->targetGameId = 44;
    banner->position = 1;
    banner->isInstalled = false;
    add(std::move(banner), EventType::Snapshot);
    auto interaction = std::make_unique<EventDataUserInteraction>();
    interaction->items = {"tap", "star"};
    add(std::move(interaction), EventType::UserInteraction);
    auto gameEvent = std::make_unique<EventDataGameEvent>();
    // Fixes how a record with no items is written; the UserInteraction record above covers the
    // filled list.
    gameEvent->items = {};
    add(std::move(gameEvent), EventType::GameEvent);
    // Ids run from 1 in list order and the timestamp follows the id: the first record gets id 1
    // and 1767000000001, the eighth gets id 8 and 1767000000008. A record inserted in the middle
    // shifts both values of those behind it, so their golden entries change too; one added at the
    // end leaves the older entries alone.
    int id = 1;
    for (auto& e : list) {
        e->id = id++;
        e->gameId = 12;
        e->buildNumber = 77;
        e->timestamp = 1767000000000 + e->id;
    }
    return list;
}

// The factory's events as the real analytics manager queues them.
class FactoryTest : public CloudTest::CloudFixture {
protected:
    // The settings object goes in before the manager starts and is kept across scene loads. A null
    // manager is a fatal failure here, and gtest then skips the test body, so Manager() may
    // dereference Instance without a check.
    void SetUp() override {
        CloudFixture::SetUp();
        Engine::GameObject* settings = Engine::SceneManager::GetActiveScene().CreateGameObject("Settings");
        settings->AddComponent<LumoCore::SettingsManager>();
        Engine::DontDestroyOnLoad(settings);
        ASSERT_NE(StartAnalytics(), nullptr);
    }
    static AnalyticsManager& Manager() { return *AnalyticsManager::Instance; }
    // Parses the stored text of the newest memory item, so the tests see what the queue holds and
    // not the record object. Something must be queued already, since back() on an empty list is
    // undefined.
    static Json Last() { return Json::parse(Manager().QueueManager().MemoryItems().back().dataString); }
    static size_t Queued() { return Manager().QueueManager().MemoryItems().size(); }
};

}  // namespace

TEST(AnalyticsEvents, CatalogueMatchesGoldenJson) {
    // Compares the dumped text of each record with its golden entry. Text is stricter than value
    // equality: a changed key order fails as well.
    Json all = Json::array();
    for (const auto& e : Catalogue()) all.push_back(e->GetRequestObject());
    std::ifstream in(std::string(LUMO_SOURCE_DIR) + "/tests/online/vectors/analytics_catalogue.json");
    ASSERT_TRUE(in) << "golden file missing";
    Json golden = Json::parse(in);
    // Stops here on a different count, so the loop below never indexes past the golden array.
    ASSERT_EQ(golden.size(), all.size());
    // The reported index counts from 0 while ids count from 1: "event 0" is the DeviceNew record
    // with id 1.
    for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(golden[i].dump(), all[i].dump()) << "event " << i;
}

TEST_F(FactoryTest, HeaderKeysAndDataShapes) {
    EventDataFactory::CreateGameStart();
    Json start = Last();
    std::vector<std::string> keys;
    for (auto it = start.begin(); it != start.end(); ++it) keys.push_back(it.key());
    // Checks names and order together. A game start carries no data, and its "data" key is left
    // out altogether, not written as null.
    EXPECT_EQ(keys, (std::vector<std::string>{"structureVersion", "gameId", "lumocoreVersion", "buildNumber", "id", "type",
                                              "timestamp"}));
    // Remembered instead of fixed, because the manager's own start may have drawn ids before this
    // event.
    const int first = start["id"];
    // Written as plain numbers on purpose of the check: renumbering the enum or changing a version
    // makes the test fail, where comparing with the constant itself would not.
    EXPECT_EQ(start["type"], 19);
    EXPECT_EQ(start["lumocoreVersion"], 58);
    EXPECT_EQ(start["structureVersion"], 4);
    // Tells milliseconds from seconds: a present-day time in seconds is near 1.7 billion and would
    // fail this bound.
    EXPECT_GT(start["timestamp"].get<int64_t>(), 1600000000000);

    EventDataFactory::CreateParentalGateOpened(ParentalGateType::Date);
    EXPECT_EQ(Last()["data"].dump(), R"(["Date"])");
    // Data is a list of strings read by position. The library event kind goes out as a number, the
    // true flag as "1" and the unset places as "-1", while the appearance and source go out by
    // name.
    LibraryEventDataFactory::CreateGamePageOpen(31, true, -1, -1, -1, AppearanceType::Regular,
                                                LibraryEventDataGamePageOpen::SourceType::FeaturedGame);
    EXPECT_EQ(Last()["data"].dump(), R"(["1","31","1","-1","-1","-1","Regular","FeaturedGame"])");
    // A missing optional value becomes a JSON null, so it still holds its place in the list.
    RateUsEventDataFactory::Create(RateUsEventType::CloseClick, std::nullopt);
    EXPECT_EQ(Last()["data"].dump(), R"(["3",null])");
    EXPECT_EQ(Last()["id"], first + 3);  // one id an event, in order
}

TEST_F(FactoryTest, IdsAreDrawnEvenWhenNothingQueuesTheEvent) {
    auto* settings = LumoCore::SettingsManager::instance;
    LumoCore::GameExtraSettings extra = settings->ExtraSettings();
    // Works on a copy of the current extra settings, so turning analytics off leaves the other
    // values as they were.
    extra.useAnalytics = false;
    settings->SetSettings(settings->MainSettings(), extra);
    const size_t queued = Queued();
    // Drawing is the way to read the counter, and it uses up an id itself. If this returns 10, the
    // two idle events take 11 and 12 and the next draw returns 13, which is before + 3.
    const int32_t before = Manager().DrawEventId();
    EventDataFactory::CreateIdleStarted();
    EventDataFactory::CreateIdleEnded();
    EXPECT_EQ(Manager().DrawEventId(), before + 3);
    // The ids moved on but nothing was stored, so gaps in the id sequence are normal for whoever
    // reads the events.
    EXPECT_EQ(Queued(), queued);
}
