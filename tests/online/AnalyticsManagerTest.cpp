// The analytics manager against the local cloud: what it queues and what the
// cloud receives in its "clientEvent" batches.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/UtilsJson.h"
#include "CloudFixture.h"
#include "support/InstalledAnswers.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/TestInput.h"
#include "engine/util/Clock.h"
#include "online/analytics/AnalyticsAliveTracker.h"
#include "online/analytics/AnalyticsIdleTracker.h"
#include "online/analytics/AnalyticsManager.h"
#include "online/analytics/AnalyticsResponse.h"
#include "online/analytics/ChangeTrackingManager.h"
#include "online/analytics/CreativeReceiver.h"
#include "online/analytics/EventDataFactory.h"
#include "presentation/gates/ParentalGateEvents.h"

using namespace CloudTest;
using namespace LumoCore::Analytics;
namespace fs = std::filesystem;

namespace {

// Runs the real manager on simulated frames and looks at it from three sides: the memory items,
// the files in the queue's folder, and the requests and tables of the local cloud. Tests that want
// to read queued events switch gameMode.sendAnalytics off first, so that no upload takes them
// away.
class AnalyticsManagerTest : public CloudFixture {
protected:
    // Clears what an earlier test left in the manager's statics, then prepares file stores,
    // settings and game mode. The manager is not made here, so a test can still change settings or
    // faults before the start.
    void SetUp() override {
        CloudFixture::SetUp();
        AnalyticsManager::ResetForTests();
        CreateFileStores();
        Engine::GameObject* settingsObject = Engine::SceneManager::GetActiveScene().CreateGameObject("Settings");
        settings = settingsObject->AddComponent<LumoCore::SettingsManager>();
        // Single-mode scene loads destroy the objects of the old scene. Without this the settings
        // pointer would dangle after the first load in the scene test.
        Engine::DontDestroyOnLoad(settingsObject);
        Settings(true);
        gameMode.sendAnalytics = true;
        // The flags are installed by address, so a test switches uploads on and off later by
        // writing to gameMode, with no second install.
        LumoCore::GameModeFlags::Install(&gameMode);
    }
    // Undoes the process-wide changes before the manager is reset. The clock provider has to go
    // first: the heartbeat test installs one that reads a local variable of its body, which no
    // longer exists by now.
    void TearDown() override {
        Engine::Clock::SetNowProvider(nullptr);
        Engine::Clock::SetUtcOffsetProvider(nullptr);
        Engine::Application::headlessDeltaTime = 1.0 / 60.0;
        AnalyticsManager::ResetForTests();
        CloudFixture::TearDown();
    }
    // Changes the game id, build number and analytics flag and keeps the rest of the current
    // settings. The build falls back to 77 when the argument is left out, so a test that moved to
    // 78 has to pass it again.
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
        // EXPECT and not ASSERT, because gtest's fatal checks can't be used in a function that
        // returns a value.
        EXPECT_TRUE(WaitForInit());
        return StartAnalytics();
    }
    // Can be called again after StopAnalytics to play the next app start on the same simulated
    // device, with the files and preferences of the previous run in place.
    AnalyticsManager* StartAnalytics() {
        Create(AnalyticsManager::TEMPLATE_PATH);
        return AnalyticsManager::Instance;
    }
    // Ends the manager as a killed app would: no pause, nothing flushed beyond what is on disk.
    void StopAnalytics() {
        // Lets writes that are still on worker threads finish, so the next start finds a settled
        // folder and not one that depends on timing.
        AnalyticsManager::Instance->QueueManager().JoinWorkers();
        Engine::DestroyImmediate(AnalyticsManager::Instance->gameObject());
        // The next start must not meet the old manager. As a fatal check inside a helper, this
        // leaves the helper but not the calling test.
        ASSERT_EQ(AnalyticsManager::Instance, nullptr);
    }
    // The data of the memory items from `from` on, as type + data.
    std::vector<std::string> MemoryEvents(size_t from = 0) {
        // A gate event of type 9 reads as 9["Date"]; a game start, which has no data, reads as
        // just 19. Events an earlier run left on disk are not among the memory items, so after a
        // restart this lists the new run alone. A start position at or past the end gives an empty
        // list.
        std::vector<std::string> list;
        const auto& memory = AnalyticsManager::Instance->QueueManager().MemoryItems();
        for (size_t i = from; i < memory.size(); ++i) {
            Json e = Json::parse(memory[i].dataString);
            list.push_back(e["type"].dump() + (e.contains("data") ? e["data"].dump() : ""));
        }
        return list;
    }
    // The heartbeat file as the next start reads it.
    static std::shared_ptr<GameTimestamp> SavedBeat() {
        // Returns null when there is no heartbeat file yet, which the tests use to tell "never
        // saved" from an old beat.
        std::string text;
        std::shared_ptr<GameTimestamp> beat;
        if (LumoCore::FileManager::instance->TryLoadTextFile(LumoCore::Utils::GetKeyForEnvironment(AnalyticsAliveTracker::KEY), text))
            LumoCore::Utils::TryLoadSerializableClassFromString(text, beat);
        return beat;
    }
    // A DeviceModified event of the device as it is now.
    static std::string ModifiedNow() {
        // The leading 2 is the DeviceModified type, followed by its data in the form MemoryEvents
        // gives, so the two compare directly. It reads the device when called, so it must be
        // called after the change under test.
        DeviceInfo d = ChangeTrackingManager::CurrentDeviceInfo();
        return "2" + Json::array({d.system, d.language, d.country, d.timezone}).dump();
    }
    // The wall clock follows the frame clock, from a fixed start.
    static void ClockFollowsFrames() {
        // Half a second of frames reads as 1767000000500. Stepping ten minutes therefore moves
        // saved times by ten minutes, without real waiting and independent of the machine's clock.
        Engine::Clock::SetNowProvider([] { return 1767000000000 + static_cast<int64_t>(Engine::Time::unscaledTimeAsDouble() * 1000); });
    }
    // Sizes of the clientEvent batches the cloud was sent, accepted or not.
    std::vector<size_t> Attempts() const {
        // Counts from the request log, so refused and dropped uploads show up too. A request whose
        // payload is empty, as after a closed connection, is listed as 0 instead of being parsed.
        std::vector<size_t> sizes;
        for (const auto& r : cloud.Requests())
            if (r.op == "clientEvent") sizes.push_back(r.payload.empty() ? 0 : Json::parse(r.payload)["client_event_data"]["data"].size());
        return sizes;
    }
    // The start's upload: it goes once the manager has started and the cloud can be used.
    bool WaitForFirstUpload() {
        // Waits for the first request before waiting for the end: until an upload begins, nothing
        // is being sent and WaitForUpload alone would return at once.
        return PumpUntil([this] { return !Attempts().empty(); }) && WaitForUpload();
    }
    // Until the running upload has its answer; batch reads on worker threads are waited for, never timed.
    bool WaitForUpload() {
        // Sending with no HTTP request in flight means the work is on a worker thread. Joining it
        // there keeps the wait from spending its frames on disk speed. With no manager, or nothing
        // being sent, the wait is over immediately, so the upload has to be started before this
        // call.
        return PumpUntil([] {
            auto* manager = AnalyticsManager::Instance;
            if (!manager) return true;
            if (manager->IsSending() && Engine::Http::InFlight() == 0) manager->QueueManager().JoinWorkers();
            return !manager->IsSending();
        });
    }
    // Events the cloud kept, in the order it received them: {type, id}.
    std::vector<std::pair<int, int>> Received() const {
        // Ordering by rowid gives arrival order, and an event the server took twice appears twice,
        // which the pause test relies on.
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
    // Reads the batches the cloud stored, so a dropped or failed upload is absent here while
    // Attempts lists it. Comparing the two shows which tries got through.
    std::vector<size_t> BatchSizes() const {
        std::vector<size_t> sizes;
        for (const auto& row : cloud.Query("SELECT data FROM client_events ORDER BY id"))
            sizes.push_back(Json::parse(row[0])["data"].size());
        return sizes;
    }
    // Types of the queued events by id, read from the queue's folder behind its back.
    std::vector<int> QueuedTypes() {
        // Joins the workers first so pending writes are on disk. A directory listing has no
        // promised order, hence the sort by the key taken from the file name, which puts the types
        // in id order.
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
    // Gives the number under which the type is stored in the event JSON and in the cloud's table.
    static int T(EventType type) { return static_cast<int>(type); }

    LumoCore::SettingsManager* settings = nullptr;
    TestAnswers::GameMode gameMode;
};

}  // namespace

TEST_F(AnalyticsManagerTest, FirstStartQueuesStartAndInstallEventsAndUploadsThemOnceRegistered) {
    StartCloud();
    // Made before registration has finished, unlike in StartAll, so the game start can be seen
    // alone in the queue.
    auto* manager = StartAnalytics();
    ASSERT_NE(manager, nullptr);
    // GameStart at once; the device and install checks wait for the keychain.
    EXPECT_EQ(QueuedTypes(), (std::vector<int>{T(EventType::GameStart)}));
    ASSERT_TRUE(WaitForInit());
    ASSERT_TRUE(PumpUntil([this] { return !Received().empty(); }));
    ASSERT_TRUE(WaitForUpload());
    // Ids follow the order of queueing, and the batch keeps that order on the way to the cloud.
    EXPECT_EQ(Received(), (std::vector<std::pair<int, int>>{
                              {T(EventType::GameStart), 1}, {T(EventType::DeviceNew), 2}, {T(EventType::DownloadInstall), 3}}));
    auto batch = Json::parse(cloud.Query("SELECT data FROM client_events")[0][0]);
    EXPECT_EQ(batch["configGuid"], manager->QueueManager().GetConfigGuid());
    EXPECT_TRUE(batch["clientTimestamp"].is_number_integer());
    // The whole object is compared, so an extra or missing field fails too. The timestamp is
    // copied from the received event because it is the one value the test can't know; the data
    // holds the build number and library version as strings.
    EXPECT_EQ(batch["data"][2], (Json::parse(R"({"structureVersion":4,"gameId":12,"lumocoreVersion":58,"buildNumber":77,"id":3,"type":3,)"
                                             R"("timestamp":)" + batch["data"][2]["timestamp"].dump() + R"(,"data":["77","58"]})")));
    // Accepted: the files are gone.
    manager->QueueManager().JoinWorkers();
    EXPECT_TRUE(fs::is_empty(manager->QueueManager().ItemsFolder()));
    EXPECT_FALSE(manager->QueueManager().HasItemsToSend());
}

TEST_F(AnalyticsManagerTest, GatesAndFeatureFactoriesReachTheQueue) {
    auto* manager = StartAll();
    // Gets the three start events out of the queue, so the list checked below holds just the five
    // raised here.
    ASSERT_TRUE(WaitForFirstUpload());
    // Raised through the gate events and not the factory, which also proves that the manager
    // listens to them. Failed and Succeeded come before Closed, so the expected types run 9, 11,
    // 12, 10: order of raising, not of number.
    LumoCore::ParentalGateEvents::Raise(LumoCore::ParentalGateEvents::Kind::Opened, ParentalGateType::Date);
    LumoCore::ParentalGateEvents::Raise(LumoCore::ParentalGateEvents::Kind::Failed, ParentalGateType::Math);
    LumoCore::ParentalGateEvents::Raise(LumoCore::ParentalGateEvents::Kind::Succeeded, ParentalGateType::Math);
    LumoCore::ParentalGateEvents::Raise(LumoCore::ParentalGateEvents::Kind::Closed, ParentalGateType::Date);
    LibraryEventDataFactory::CreateGamePageClose();
    EXPECT_EQ(MemoryEvents(), (std::vector<std::string>{R"(9["Date"])", R"(11["Math"])", R"(12["Math"])", R"(10["Date"])", R"(25["3"])"}));
    // Queueing an event does not upload it by itself.
    EXPECT_TRUE(manager->QueueManager().HasItemsToSend());
}

TEST_F(AnalyticsManagerTest, WithAnalyticsOffNothingIsQueuedButIdsAreUsed) {
    Settings(false);
    auto* manager = StartAll();
    EventDataFactory::CreateGameEvent({"a"});
    // Gives a heartbeat or an upload a second of frames in which to show itself, so the checks
    // below mean more than "not yet".
    Engine::Application::StepFor(1.0);
    EXPECT_FALSE(manager->QueueManager().HasItemsToSend());
    EXPECT_FALSE(manager->IsAnalyticsClientEnabled());
    EXPECT_FALSE(manager->AliveTracker()->IsRunning());
    // GameStart, the device and install events and the game event each took an id.
    EXPECT_EQ(manager->QueueManager().GetNextEventID(), 5);
    EXPECT_TRUE(cloud.Query("SELECT * FROM client_events").empty());
}

TEST_F(AnalyticsManagerTest, OneSceneOpenPerScreenAndAdditiveLoadsSendNoBatch) {
    int index = 1;
    for (const char* name : {"CompanySplash", "Home", "SceneSelection", "FirstGamePlay", "SecondGamePlay", "GameOver", "Overlay", "Library"})
        Engine::SceneList::Register(index++, name, [](Engine::Scene&) {});
    // Maps game scenes to reported screens. Two game scenes share screen 2, Overlay is missing
    // from the map and so counts as no screen, and Library is missing too but is still reported as
    // a screen of its own.
    LumoCore::GameExtraSettings extra = settings->ExtraSettings();
    ASSERT_TRUE(Engine::Json::TryParse(R"({"items":[{"sceneName":0,"gameSceneNames":["Home"]},
        {"sceneName":1,"gameSceneNames":["SceneSelection"]},{"sceneName":2,"gameSceneNames":["FirstGamePlay","SecondGamePlay"]},
        {"sceneName":3,"gameSceneNames":["GameOver"]},{"sceneName":8,"gameSceneNames":["CompanySplash"]}]})", extra.sceneMap));
    settings->SetSettings(settings->MainSettings(), extra);
    auto* manager = StartAll();
    ASSERT_TRUE(WaitForFirstUpload());
    // Empties the queue so that the lists below start from nothing.
    manager->QueueManager().DeleteEventItems(manager->QueueManager().MemoryItems());
    // Notes whether the load started an upload before waiting for it to end, since afterwards the
    // manager is idle either way. The step lets the load take effect.
    auto load = [&](const char* name, Engine::LoadSceneMode mode = Engine::LoadSceneMode::Single) {
        Engine::SceneManager::LoadScene(name, mode);
        Engine::Application::Step(1);
        bool sending = manager->IsSending();
        EXPECT_TRUE(WaitForUpload());
        return sending;
    };
    gameMode.sendAnalytics = false;  // keeps the events in memory to be read here
    // The splash becomes the current screen but leaves no event: the list checked below begins
    // with Home.
    load("CompanySplash");
    EXPECT_EQ(manager->CurrentSceneName(), SceneName::CompanySplash);
    load("Home");
    // Loading the current screen again reports nothing, so Home appears once in the list.
    load("Home");
    load("SceneSelection");
    load("FirstGamePlay");
    load("SecondGamePlay");  // the same screen
    load("Overlay");          // not a screen
    // Neither the second game scene nor the overlay moved these: the current screen is still the
    // first game scene's, and the previous one is the selection before it.
    EXPECT_EQ(manager->CurrentSceneName(), SceneName::GamePlay);
    EXPECT_EQ(manager->PreviousSceneName(), SceneName::Selection);
    EXPECT_EQ(MemoryEvents(), (std::vector<std::string>{R"(7["0","Home"])", R"(7["1","SceneSelection"])", R"(7["2","FirstGamePlay"])"}));

    gameMode.sendAnalytics = true;
    // An additive load records its screen but starts no upload, so the events pile up until the
    // next single load.
    EXPECT_FALSE(load("GameOver", Engine::LoadSceneMode::Additive));
    EXPECT_EQ(MemoryEvents().back(), R"(7["3","GameOver"])");
    EXPECT_TRUE(manager->QueueManager().HasItemsToSend());
    // The single load sends what has gathered since the splash, its own event included, and leaves
    // the queue empty.
    EXPECT_TRUE(load("Library"));
    EXPECT_EQ(manager->CurrentSceneName(), SceneName::Library);
    EXPECT_FALSE(manager->QueueManager().HasItemsToSend());
    // The library closing over a game screen reports that screen again.
    manager->SendSceneOpenEventIfNeeded("SecondGamePlay");
    // One entry alone, because the Library upload took the earlier ones.
    EXPECT_EQ(MemoryEvents(), (std::vector<std::string>{R"(7["2","SecondGamePlay"])"}));
    EXPECT_EQ(manager->PreviousSceneName(), SceneName::Library);
}

TEST_F(AnalyticsManagerTest, PauseAndResumeAreRecordedAndSent) {
    auto* manager = StartAll();
    ASSERT_TRUE(WaitForFirstUpload());
    // Plays a pause followed by the return, so a pause and a resume event come after the three of
    // the start.
    Resume();
    ASSERT_TRUE(WaitForUpload());
    // The pause's batch was answered after the resume (and so kept); the resume's own try found it still going.
    for (int i = 0; i < 4 && manager->QueueManager().HasItemsToSend(); ++i) {
        manager->SendNextEventBatch(false);
        ASSERT_TRUE(WaitForUpload());
    }
    auto types = ReceivedTypes();
    ASSERT_GE(types.size(), 2u);
    EXPECT_EQ(types[3], T(EventType::GamePause));
    EXPECT_EQ(types.back(), T(EventType::GameResume));
    // The pause saved the last-event time at once, on this thread.
    EXPECT_GT(manager->QueueManager().GetLastEventTimestamp(), 0);
}

// A failed upload sends one event at a time until one is accepted; a pause always sends up to 100.
TEST_F(AnalyticsManagerTest, BatchSizesAfterFailuresAndAtPause) {
    auto* manager = StartAll();
    ASSERT_TRUE(WaitForFirstUpload());
    ASSERT_EQ(Attempts(), (std::vector<size_t>{3}));
    auto send = [&] {
        manager->SendNextEventBatch(false);
        EXPECT_TRUE(WaitForUpload());
    };
    for (int i = 0; i < 5; ++i) EventDataFactory::CreateGameEvent({std::to_string(i)});
    // Hits one upload. The connection closes before the payload is logged, which is the 0 in the
    // list of attempts below.
    cloud.AddFault({LocalCloudService::FaultKind::CloseConnection, "clientEvent"});
    send();
    EXPECT_EQ(manager->FailureCount(), 1);
    // After a failure the ordinary batch shrinks to one event, while a pause keeps the full 100.
    EXPECT_EQ(manager->GetNextBatchCount(false), 1);
    EXPECT_EQ(manager->GetNextBatchCount(true), 100);
    send();
    EXPECT_EQ(manager->FailureCount(), 0);
    send();
    // Of the five events, the first try is dropped, the second carries one and is accepted, which
    // ends the failure state, and the third takes the remaining four. The cloud stored no batch
    // for the dropped try.
    EXPECT_EQ(Attempts(), (std::vector<size_t>{3, 0, 1, 4}));
    EXPECT_EQ(BatchSizes(), (std::vector<size_t>{3, 1, 4}));

    for (int i = 0; i < 3; ++i) EventDataFactory::CreateGameEvent({std::to_string(i)});
    cloud.AddFault({LocalCloudService::FaultKind::Status500, "clientEvent"});
    send();
    EXPECT_EQ(manager->FailureCount(), 1);
    // The failure just counted would limit an ordinary batch to one event. The pause still sends
    // all four that wait, its own event among them.
    Engine::Application::NotifyPause(true);
    Engine::Application::Step(1);
    ASSERT_TRUE(WaitForUpload());
    EXPECT_EQ(BatchSizes(), (std::vector<size_t>{3, 1, 4, 4}));  // three events and the pause
    EXPECT_EQ(ReceivedTypes().back(), T(EventType::GamePause));
    // Every event arrived once, in id order.
    auto received = Received();
    // Twelve events in batches of 3, 1, 4 and 4. Ids equal to position + 1 rule out a loss, a
    // repeat and a change of order in one go.
    for (size_t i = 0; i < received.size(); ++i) EXPECT_EQ(received[i].second, static_cast<int>(i) + 1);
}

// An answer that arrives after a pause or resume is ignored: the batch stays queued and goes again.
TEST_F(AnalyticsManagerTest, APauseStraddlingABatchKeepsItsEvents) {
    auto* manager = StartAll();
    // Holds the answer back long enough for the pause and resume to fall between the request and
    // its reply.
    cloud.AddFault({LocalCloudService::FaultKind::Delay, "clientEvent", 300});
    // Sending alone is not enough, since the batch may still be on its way from disk. A request in
    // flight means the server is going to get it.
    ASSERT_TRUE(PumpUntil([&] { return manager->IsSending() && LumoCloudManager::Instance->RequestsInFlight() > 0; }));
    Resume();
    ASSERT_TRUE(WaitForUpload());
    EXPECT_TRUE(Log().Contains("Analytics(Stopping): SendOperation: ApplicationPause Count is different. stopping process."));
    // Dropping a late answer is not counted as a failure, so the following batches keep their full
    // size.
    EXPECT_EQ(manager->FailureCount(), 0);
    EXPECT_EQ(BatchSizes(), (std::vector<size_t>{3}));  // the server had it
    EXPECT_EQ(QueuedTypes().size(), 5u);               // the batch, the pause and the resume: nothing deleted
    // Sends the five queued events. The first three reach the cloud a second time, then the pause
    // (type 6, id 4) and the resume (type 5, id 5).
    for (int i = 0; i < 4 && manager->QueueManager().HasItemsToSend(); ++i) {
        manager->SendNextEventBatch(false);
        ASSERT_TRUE(WaitForUpload());
    }
    // Only that one batch reached the server twice.
    EXPECT_EQ(Received(), (std::vector<std::pair<int, int>>{{19, 1}, {1, 2}, {3, 3}, {19, 1}, {1, 2}, {3, 3}, {6, 4}, {5, 5}}));
    EXPECT_TRUE(QueuedTypes().empty());
    EXPECT_FALSE(manager->QueueManager().HasItemsToSend());
}

TEST_F(AnalyticsManagerTest, ARunThatEndedWithoutAPauseIsReportedAliveBeforeTheNextGameStart) {
    ClockFollowsFrames();
    gameMode.sendAnalytics = false;
    StartAll();
    Engine::Application::Step(1);
    // Quarter-second frames cover the ten minutes in 2400 steps, where 60 frames a second would
    // need 36000.
    Engine::Application::headlessDeltaTime = 0.25;
    // No beat exists right after the start, so the one found later was saved during the ten
    // minutes.
    EXPECT_EQ(AnalyticsManager::Instance->AliveTracker()->GetLastAliveSaveTime(), nullptr);
    const int64_t lastEvent = Engine::Clock::NowUnixMs();
    Engine::Application::StepFor(10 * 60);  // killed ten minutes after its last event
    StopAnalytics();
    auto beat = SavedBeat();
    ASSERT_NE(beat, nullptr);
    EXPECT_EQ(beat->gameId, 12);
    // Beats are saved at intervals, so the last one may lie somewhat before the kill; the check
    // allows up to a minute.
    EXPECT_GE(beat->timestamp, lastEvent + 9 * 60 * 1000);
    StartAnalytics();
    // The alive event names the game and the time of the saved beat, both as strings, and comes
    // ahead of the new run's game start.
    EXPECT_EQ(MemoryEvents(), (std::vector<std::string>{"8" + Json::array({"12", std::to_string(beat->timestamp)}).dump(), "19"}));
}

TEST_F(AnalyticsManagerTest, TheHeartbeatFileKeepsTheLatestBeat) {
    // The provider reads this variable by reference, so assigning to it moves the clock.
    int64_t now = 1767000200000;
    Engine::Clock::SetNowProvider([&now] { return now; });
    gameMode.sendAnalytics = false;
    auto* alive = StartAll()->AliveTracker();
    alive->SaveAlive();
    // Sets the clock back by 100 seconds, so the second save carries the older time.
    now = 1767000100000;  // a save that finishes after a later one
    alive->SaveAlive();
    AnalyticsManager::Instance->QueueManager().JoinWorkers();
    ASSERT_NE(alive->GetLastAliveSaveTime(), nullptr);
    // The later time wins although it was saved first: a beat is kept by its timestamp, not by
    // order of writing.
    EXPECT_EQ(alive->GetLastAliveSaveTime()->timestamp, 1767000200000);
}

TEST_F(AnalyticsManagerTest, AStartAfterAPauseReportsNoAlive) {
    ClockFollowsFrames();
    gameMode.sendAnalytics = false;
    StartAll();
    Engine::Application::Step(1);
    Engine::Application::headlessDeltaTime = 0.25;
    // Long enough for a beat to reach the disk. The check below makes sure of it, since without a
    // saved beat the test would pass for the wrong reason.
    Engine::Application::StepFor(4 * 60);
    AnalyticsManager::Instance->QueueManager().JoinWorkers();
    ASSERT_NE(SavedBeat(), nullptr);
    Engine::Application::NotifyPause(true);  // its event is later than the last heartbeat
    Engine::Application::Step(1);
    StopAnalytics();
    StartAnalytics();
    // The pause event is newer than the last beat, which marks the run as properly ended, so the
    // new run begins with the game start and no alive event.
    EXPECT_EQ(MemoryEvents(), (std::vector<std::string>{"19"}));
}

TEST_F(AnalyticsManagerTest, IdleAfterSixtyOneSecondsWithoutATouch) {
    Engine::Input::Install();
    auto* manager = StartAll();
    ASSERT_TRUE(WaitForFirstUpload());
    // Keeps uploads out of the silent minute; they come back on just before the idle event is due.
    gameMode.sendAnalytics = false;
    Engine::Application::StepFor(59);
    EXPECT_FALSE(manager->IdleTracker()->IsIdle());
    Engine::TestInput::Press({100, 100});
    Engine::Application::Step(1);
    Engine::TestInput::Release({100, 100});
    // That makes 118 seconds of stepping in total but 59 since the touch, so a timer that ignored
    // the touch would have gone idle by now.
    Engine::Application::StepFor(59);
    EXPECT_FALSE(manager->IdleTracker()->IsIdle());  // the touch started the minute again
    gameMode.sendAnalytics = true;
    // Brings the time since the touch to 61 seconds.
    Engine::Application::StepFor(2);
    EXPECT_TRUE(manager->IdleTracker()->IsIdle());
    ASSERT_TRUE(WaitForUpload());  // the idle start tried an upload
    EXPECT_EQ(ReceivedTypes().back(), T(EventType::IdleStarted));
    Engine::TestInput::Press({100, 100});
    // One frame with the finger down is enough to end the idle state and queue its end event.
    Engine::Application::Step(1);
    Engine::TestInput::Release({100, 100});
    EXPECT_FALSE(manager->IdleTracker()->IsIdle());
    ASSERT_TRUE(WaitForUpload());
    EXPECT_EQ(ReceivedTypes().back(), T(EventType::IdleEnded));
}

TEST_F(AnalyticsManagerTest, DeviceAndInstallChangesAreReportedOnce) {
    gameMode.sendAnalytics = false;
    StartAll();
    auto first = MemoryEvents();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0], "19");
    // Only the type is compared, because the rest describes the simulated device.
    EXPECT_EQ(first[1].substr(0, 2), "1[");
    EXPECT_EQ(first[2], R"(3["77","58"])");
    const std::string deviceFile = LumoCore::Utils::GetKeyForEnvironment(ChangeTrackingManager::DEVICE_INFO_KEY);
    std::string saved;
    ASSERT_TRUE(LumoCore::FileManager::instance->TryLoadSharedTextFile(deviceFile, saved));
    // The stored text must equal the current description exactly, as the cases below depend on a
    // later start finding no difference when nothing changed.
    EXPECT_EQ(saved, Engine::Json::ToJson(ChangeTrackingManager::CurrentDeviceInfo()).dump());
    EXPECT_EQ(Keychain(ChangeTrackingManager::DEVICE_NEW_KEY), "1");

    // Both parts are functions because of timing: change runs between two starts, and expected
    // runs after the second one, when ModifiedNow sees the changed device.
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<std::vector<std::string>()> expected;  // after GameStart
    };
    // The cases share one device and build on each other, so their order matters. Build 78 and the
    // three-hour offset stay in force once set, which is why the last case expects 78 and not 77.
    const Case cases[] = {
        {"nothing changed", [] {}, [] { return std::vector<std::string>{}; }},
        {"a new build", [this] { Settings(true, 78); }, [] { return std::vector<std::string>{R"(4["78","58"])"}; }},
        {"another time zone", [] { Engine::Clock::SetUtcOffsetProvider([] { return 3 * 3600; }); },
         [] { return std::vector<std::string>{ModifiedNow()}; }},
        // Another of the maker's apps reported this device already; this app is new on it.
        {"this app new on a known device",
         [&] {
             // Removes the shared device file and this app's own record but leaves the keychain
             // entry. The device is then reported as modified, not as new, while the install is
             // reported again.
             LumoCore::FileManager::instance->DeleteSharedTextFile(deviceFile, false);
             Engine::Prefs::DeleteKey(LumoCore::Utils::GetKeyForEnvironment(ChangeTrackingManager::GAME_INFO_KEY));
         },
         [] { return std::vector<std::string>{ModifiedNow(), R"(3["78","58"])"}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StopAnalytics();
        c.change();
        StartAnalytics();
        EXPECT_EQ(MemoryEvents()[0], "19");
        // Skips the game start checked above. For the unchanged case the remainder must be empty,
        // so a repeated report fails here.
        EXPECT_EQ(MemoryEvents(1), c.expected());
    }
    // A resume checks again.
    Engine::Clock::SetUtcOffsetProvider([] { return -5 * 3600; });
    Resume();
    // The device event comes last, after the pause and resume events of the same return.
    EXPECT_EQ(MemoryEvents().back(), ModifiedNow());
}

TEST_F(AnalyticsManagerTest, BadVersionStopsAnalyticsForTheRun) {
    cloud.SetAnswerFields("clientEvent", Json{{"result", "0"}, {"message", "BAD_VERSION"}});
    auto* manager = StartAll();
    ASSERT_TRUE(PumpUntil([&] { return manager->IsBadClientVersion(); }));
    EXPECT_FALSE(manager->IsAnalyticsClientEnabled());
    EXPECT_FALSE(manager->AliveTracker()->IsRunning());
    // The refused batch stays in memory; what matters from here on is that this count no longer
    // grows.
    size_t queued = manager->QueueManager().MemoryItems().size();
    EventDataFactory::CreateGameEvent({"x"});
    // Would normally add a pause and a resume event and try an upload. Neither the count nor the
    // number of attempts may change now.
    Resume();
    EXPECT_EQ(manager->QueueManager().MemoryItems().size(), queued);
    EXPECT_EQ(Attempts().size(), 1u);
}

// An event the server reads and keeps refusing, alone in its batch, is set aside after a few tries.
TEST_F(AnalyticsManagerTest, AnEventTheServerKeepsRefusingIsQuarantined) {
    StartCloud();
    ASSERT_TRUE(WaitForInit());
    // Holds back the start's upload, so the foreign file is in the queue before the first batch is
    // put together.
    gameMode.sendAnalytics = false;
    auto* manager = StartAnalytics();
    auto& queue = manager->QueueManager();
    // An event file from an older build that the server does not take.
    std::ofstream(fs::path(queue.ItemsFolder()) / "12_0") << R"({"structureVersion":3,"gameId":12,"id":0})";
    // The file was written behind the queue's back, so the folder has to be read again before the
    // queue knows about it.
    queue.LoadEventFilesNames();
    gameMode.sendAnalytics = true;
    // Six uploads empty the queue; the limit of eight keeps a queue that never empties from
    // looping forever.
    for (int i = 0; i < 8 && queue.HasItemsToSend(); ++i) {
        manager->SendNextEventBatch(false);
        ASSERT_TRUE(WaitForUpload());
    }
    EXPECT_FALSE(queue.HasItemsToSend());
    EXPECT_TRUE(fs::exists(fs::path(queue.BaseFolder()) / "Quarantine" / "12_0"));
    // The three good events arrive once and in order, although the refused one stood in front of
    // them.
    EXPECT_EQ(ReceivedTypes(), (std::vector<int>{T(EventType::GameStart), T(EventType::DeviceNew), T(EventType::DownloadInstall)}));
    // Tried once in the full batch, then alone three times.
    EXPECT_EQ(Attempts(), (std::vector<size_t>{4, 1, 1, 1, 1, 2}));
}

TEST(AnalyticsResponseTest, ReadsBadVersionAndThePromotionDocuments) {
    Engine::ScopedLogCapture capture;
    struct Case {
        const char* text;
        bool ok, badVersion;
        const char* creative;
    } cases[] = {
        {R"({"result":"1","status":"200","message":"OK","creative_data":"[1]","snapshot_data":"{}"})", true, false, "[1]"},
        {R"({"result":"1","status":"200","message":"OK"})", true, false, ""},
        {R"({"result":"1","status":"200","message":"BAD_VERSION","creative_data":"[1]"})", true, true, ""},
        {R"({"result":"0","status":"400","message":"BAD_VERSION"})", false, true, ""},
        {"", false, false, ""},
    };
    // The bad version is read from the message whatever the result says. The third case is
    // accepted yet flagged, and its promotion text is dropped. Empty text is neither accepted nor
    // a bad version.
    for (const Case& c : cases) {
        AnalyticsResponse r(c.text);
        EXPECT_EQ(r.IsResultOk(), c.ok) << c.text;
        EXPECT_EQ(r.isBadVersion, c.badVersion) << c.text;
        EXPECT_EQ(r.creativeData, c.creative) << c.text;
    }
    // An empty answer holds no verdict on the event, so it does not count as a refusal the way the
    // readable status 400 below does.
    EXPECT_TRUE(AnalyticsResponse("").IsParsedRefusal() == false);
    EXPECT_TRUE(AnalyticsResponse(R"({"result":"0","status":"400","message":"INVALID_EVENT"})").IsParsedRefusal());
    // An outage is not the event's fault.
    EXPECT_FALSE(AnalyticsResponse(R"({"result":"0","status":"500","message":"INTERNAL_ERROR"})").IsParsedRefusal());
    struct Receiver final : LumoCore::Analytics::CreativeReceiver {
        std::string shown;
        void ReceiveCreatives(const std::string& text) override { shown = text; }
    } receiver;
    AnalyticsResponse(cases[0].text).ExecuteCreativeIfAny();  // none installed: dropped
    LumoCore::Analytics::CreativeReceiver::Install(&receiver);
    AnalyticsResponse(cases[0].text).ExecuteCreativeIfAny();
    // Taken out again before the local receiver goes out of scope, since it was installed by
    // address.
    LumoCore::Analytics::CreativeReceiver::Install(nullptr);
    EXPECT_EQ(receiver.shown, "[1]");
}

TEST_F(AnalyticsManagerTest, DeleteAllDataForgetsTheQueueAndTheChangeTracking) {
    gameMode.sendAnalytics = false;
    auto* manager = StartAll();
    // A copy, so it can still be compared after the deletion has replaced the id.
    const std::string guid = manager->QueueManager().GetConfigGuid();
    ASSERT_TRUE(manager->QueueManager().HasItemsToSend());
    manager->DeleteAllData();
    EXPECT_FALSE(manager->QueueManager().HasItemsToSend());
    EXPECT_NE(manager->QueueManager().GetConfigGuid(), guid);
    std::string text;
    EXPECT_FALSE(LumoCore::FileManager::instance->TryLoadSharedTextFile(
        LumoCore::Utils::GetKeyForEnvironment(ChangeTrackingManager::DEVICE_INFO_KEY), text));
    // Both records behind the change tracking must go: the device file shared between apps and
    // this app's own entry in the preferences.
    EXPECT_FALSE(Engine::Prefs::HasKey(LumoCore::Utils::GetKeyForEnvironment(ChangeTrackingManager::GAME_INFO_KEY)));
    // The next start reports this app's install again; the device stays known to the maker's apps.
    StopAnalytics();
    StartAnalytics();
    auto events = MemoryEvents();
    ASSERT_EQ(events.size(), 3u);
    // Type 2 is a modified device, where a first start on an unknown device reports type 1.
    EXPECT_EQ(events[1].substr(0, 2), "2[");
    EXPECT_EQ(events[2], R"(3["77","58"])");
}
