// The analytics event queue on the device's real file store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "../core/DeviceCoreFixture.h"
#include "core/AppLifecycleListener.h"
#include "engine/util/Files.h"
#include "online/analytics/EventQueueManager.h"

using namespace LumoCore::Analytics;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as stored, so tests can compare whole files. A missing file gives an
// empty string and no exception, so it shows up as a failed comparison.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
// The temporary stream is flushed and closed at the end of the statement, so the file is complete
// when this returns. It replaces existing content but creates no folders: a queue must have made
// the Items folder first.
void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

class AnalyticsQueueTest : public DeviceCoreTest {
protected:
    // The order matters: the store path comes from FileManager::instance, which is read after
    // CreateFileStores().
    void SetUp() override {
        DeviceCoreTest::SetUp();
        CreateFileStores();
        store = LumoCore::FileManager::instance->GetFolderPath();
    }
    // Each call builds a new manager on the same store folder, so a second call in a test plays
    // the part of an app restart.
    std::unique_ptr<EventQueueManager> NewQueue() {
        auto q = std::make_unique<EventQueueManager>();
        q->SetGameId(12);
        q->Init();
        return q;
    }
    // A GameStart event with the queue's next id.
    void Add(EventQueueManager& q, int64_t timestamp = 1767000000000, EventType type = EventType::GameStart) {
        EventDataGameStart e;
        e.type = type;
        e.gameId = 12;
        e.id = q.GetNextEventID();
        e.timestamp = timestamp;
        q.AddItemToQueue(e);
    }
    // The id goes into the text alone; the caller must pick the matching file name, such as 12_4
    // for id 4.
    static std::string EventText(int id) {
        return R"({"structureVersion":4,"gameId":12,"lumocoreVersion":58,"buildNumber":1,"id":)" + std::to_string(id) +
               R"(,"type":19,"timestamp":1})";
    }
    HostComponent* HostOf() { return Engine::GameObject::Find("Host")->GetComponent<HostComponent>(); }
    // Runs a batch read and steps frames until it delivered.
    QueueItems Batch(EventQueueManager& q, int max, bool mainThread = false) {
        // A null result is a valid delivery, so the separate flag is what tells "delivered null"
        // from "not delivered yet". Callers that dereference the result rely on it being non-null.
        QueueItems got;
        bool delivered = false;
        HostOf()->StartRoutine(q.LoadNextBatch(mainThread, max, LumoCore::AppLifecycleListener::ApplicationPauseCounter,
                                               [&](QueueItems items) {
                                                   got = std::move(items);
                                                   delivered = true;
                                               }));
        q.JoinWorkers();  // the reader has finished; the next frame sees it
        for (int i = 0; i < 3 && !delivered; ++i) Engine::Application::Step(1);
        EXPECT_TRUE(delivered);
        return got;
    }
    // Null and an empty batch both give an empty list, so comparing with {} does not tell them
    // apart.
    static std::vector<std::string> Names(const QueueItems& items) {
        std::vector<std::string> n;
        if (items)
            for (const auto& i : *items) n.push_back(i.fileName);
        return n;
    }
    std::string store;
};

}  // namespace

TEST_F(AnalyticsQueueTest, FreshInstallWritesStateAndFirstEventFile) {
    auto q = NewQueue();
    const fs::path base = fs::path(store) / "LumoCore_Analytics_1";
    Engine::Json::Value global = Engine::Json::Value::parse(Read(base / "State_Global"));
    ASSERT_TRUE(global["configGuid"].is_string());
    // 36 is the length of a GUID written as 32 hex digits and 4 hyphens.
    EXPECT_EQ(global["configGuid"].get<std::string>().size(), 36u);
    EXPECT_EQ(q->ItemsFolder(), (base / "Items" / global["configGuid"].get<std::string>()).string() + "/");
    // Init alone reserves nothing; the counter file appears with the first event.
    EXPECT_FALSE(fs::exists(base / "State_Game_12"));
    Add(*q);
    // The stored counter reserves a block of ids at once, so it is not written per event.
    EXPECT_EQ(Read(base / "State_Game_12"), R"({"nextEventId":101})");
    Add(*q);
    EXPECT_EQ(Read(base / "State_Game_12"), R"({"nextEventId":101})");
    // There is no JoinWorkers() before this read, so the event file must be on disk when Add
    // returns. The last event time is checked after the join because a worker saves it.
    EXPECT_EQ(Read(fs::path(q->ItemsFolder()) / "12_1"),
              R"({"structureVersion":4,"gameId":12,"lumocoreVersion":58,"buildNumber":0,"id":1,"type":19,"timestamp":1767000000000})");
    q->JoinWorkers();
    EXPECT_EQ(Read(base / "LastEventTime"), "1767000000000");
    // A second start keeps the configuration and goes on after the reserved ids.
    auto again = NewQueue();
    EXPECT_EQ(again->GetConfigGuid(), global["configGuid"].get<std::string>());
    // Ids 1 and 2 were used and the stored counter was 101, so 3 to 100 are skipped. Gaps are
    // accepted; reuse is not.
    EXPECT_EQ(again->GetNextEventID(), 101);
    EXPECT_EQ(again->GetLastEventTimestamp(), 1767000000000);
}

TEST_F(AnalyticsQueueTest, FilesAreBatchedInNumericOrderAndIdsGoOnFromTheHighest) {
    auto q = NewQueue();
    // Chosen so that text order and number order differ: as text, 12_10 would come before 12_2 and
    // 12_9.
    for (int id : {9, 10, 2}) Write(fs::path(q->ItemsFolder()) / ("12_" + std::to_string(id)), EventText(id));
    auto reopened = NewQueue();
    // A write still under way when the folder is listed again.
    Write(fs::path(q->ItemsFolder()) / (".12_11.tmp" + std::to_string(::getpid()) + "_0"), "{\"half");
    reopened->LoadEventFilesNames();
    EXPECT_EQ(reopened->ListedFileNames(), (std::vector<std::string>{"12_2", "12_9", "12_10"}));
    EXPECT_EQ(Names(Batch(*reopened, 100)), (std::vector<std::string>{"12_2", "12_9", "12_10"}));
    // Reading a batch does not use it up: 12_2 comes first again, this time through the
    // main-thread path and cut to one item.
    EXPECT_EQ(Names(Batch(*reopened, 1, true)), (std::vector<std::string>{"12_2"}));
    // The saved counter said 1 (no state file), but the files already use ids up to 10.
    EXPECT_EQ(reopened->GetNextEventID(), 11);
    // Names without a number after the underscore, or without an underscore, get key 0 and do not
    // fail.
    EXPECT_EQ(EventQueueManager::FileNameKey("12_x"), 0);
    EXPECT_EQ(EventQueueManager::FileNameKey("nothing"), 0);
}

TEST_F(AnalyticsQueueTest, TenThousandListedFilesDropNewEventsSilently) {
    auto q = NewQueue();
    // One file below the limit, so the next event must still be accepted.
    for (int id = 1; id <= 9999; ++id) Write(fs::path(q->ItemsFolder()) / ("12_" + std::to_string(id)), "{}");
    q->LoadEventFilesNames();
    ASSERT_EQ(q->ListedFileNames().size(), 9999u);
    Add(*q);
    EXPECT_EQ(q->MemoryItems().size(), 1u);
    EXPECT_TRUE(fs::exists(fs::path(q->ItemsFolder()) / "12_1"));  // id 1: no state file yet
    // The accepted event used the name 12_1, which was already among the 9999, so this file brings
    // the count to exactly 10000.
    Write(fs::path(q->ItemsFolder()) / "12_10000", "{}");
    q->LoadEventFilesNames();
    ASSERT_EQ(q->ListedFileNames().size(), 10000u);
    // Cleared here so that the check below sees just what the dropped event might log.
    Log().Clear();
    Add(*q);
    EXPECT_EQ(q->MemoryItems().size(), 1u);
    EXPECT_TRUE(Log().Texts().empty());
}

TEST_F(AnalyticsQueueTest, UnparsableFilesAreQuarantinedNotSent) {
    auto q = NewQueue();
    Write(fs::path(q->ItemsFolder()) / "12_1", EventText(1));
    Write(fs::path(q->ItemsFolder()) / "12_2", "{\"structureVersion\":4,\"gam");
    // Valid JSON, but an array and not an object, so it must be set aside like the truncated file
    // before it.
    Write(fs::path(q->ItemsFolder()) / "12_3", "[1,2]");
    Write(fs::path(q->ItemsFolder()) / "12_4", EventText(4));
    q->LoadEventFilesNames();
    EXPECT_EQ(Names(Batch(*q, 100)), (std::vector<std::string>{"12_1", "12_4"}));
    // Checked before listing again: the batch read itself takes the quarantined names off the
    // list.
    EXPECT_EQ(q->ListedFileNames(), (std::vector<std::string>{"12_1", "12_4"}));
    EXPECT_TRUE(fs::exists(fs::path(q->BaseFolder()) / "Quarantine" / "12_2"));
    EXPECT_TRUE(fs::exists(fs::path(q->BaseFolder()) / "Quarantine" / "12_3"));
    EXPECT_FALSE(fs::exists(fs::path(q->ItemsFolder()) / "12_2"));
    // Listing again does not bring them back.
    q->LoadEventFilesNames();
    EXPECT_EQ(q->ListedFileNames().size(), 2u);
}

TEST_F(AnalyticsQueueTest, AnOversizeFileIsQuarantinedNotKeptForEver) {
    auto q = NewQueue();
    // Well-formed JSON, but far larger than any event: read by nobody, moved aside.
    std::string huge = R"({"structureVersion":4,"id":2,"pad":")" + std::string(EventQueueManager::MAX_ITEM_FILE_BYTES, 'x') + "\"}";
    Write(fs::path(q->ItemsFolder()) / "12_1", EventText(1));
    Write(fs::path(q->ItemsFolder()) / "12_2", huge);
    q->LoadEventFilesNames();
    // The worker pass comes first and moves the file away; the main-thread pass then checks that
    // it stays away.
    for (bool mainThread : {false, true}) {
        EXPECT_EQ(Names(Batch(*q, 100, mainThread)), (std::vector<std::string>{"12_1"}));
        q->LoadEventFilesNames();  // as on the next resume or start
        EXPECT_EQ(q->ListedFileNames(), (std::vector<std::string>{"12_1"}));
    }
    EXPECT_TRUE(fs::exists(fs::path(q->BaseFolder()) / "Quarantine" / "12_2"));
    EXPECT_FALSE(fs::exists(fs::path(q->ItemsFolder()) / "12_2"));
}

TEST_F(AnalyticsQueueTest, NoIdIsSentBeforeTheCounterAboveItIsStored) {
    auto q = NewQueue();
    const fs::path state = fs::path(q->BaseFolder()) / "State_Game_12";
    Add(*q);
    // With a block of 100, id 1 is taken and 101 is stored, so ids 1 to 100 are covered.
    ASSERT_EQ(q->StoredNextEventId(), 1 + EventQueueManager::RESERVED_IDS);
    // The counter cannot be written any more (its path is taken by a folder):
    // ids past the stored block are given, but their events are held back.
    fs::remove(state);
    // The subfolder keeps the folder non-empty, so a plain remove cannot clear the path either.
    fs::create_directories(state / "blocked");
    // These get ids 2 to 101. The last one equals the stored counter, so it is the one event not
    // covered.
    for (int i = 0; i < EventQueueManager::RESERVED_IDS; ++i) Add(*q);
    EXPECT_EQ(q->MemoryItems().size(), 1u + EventQueueManager::RESERVED_IDS);
    EXPECT_EQ(q->StoredNextEventId(), 1 + EventQueueManager::RESERVED_IDS);
    auto batch = Batch(*q, 200);
    // Of the 101 events in memory, 100 are handed out, ending with 12_100, although the batch had
    // room for 200.
    ASSERT_EQ(batch->size(), static_cast<size_t>(EventQueueManager::RESERVED_IDS));
    EXPECT_EQ(batch->back().fileName, "12_" + std::to_string(EventQueueManager::RESERVED_IDS));
    q->DeleteEventItems(*batch);
    q->JoinWorkers();
    // The held event still counts as unsent, even while a batch read returns nothing.
    EXPECT_TRUE(q->HasItemsToSend());
    EXPECT_EQ(Names(Batch(*q, 200)), std::vector<std::string>{});
    // Once the counter can be stored again, the held event goes too.
    fs::remove_all(state);
    // No event is added in between, so the batch read has to try storing the counter again by
    // itself.
    EXPECT_EQ(Names(Batch(*q, 200)), (std::vector<std::string>{"12_" + std::to_string(1 + EventQueueManager::RESERVED_IDS)}));
    EXPECT_GT(q->StoredNextEventId(), 1 + EventQueueManager::RESERVED_IDS);
    // A restart never gives an id that was handed out before.
    q->JoinWorkers();
    auto again = NewQueue();
    EXPECT_GT(again->GetNextEventID(), 1 + EventQueueManager::RESERVED_IDS);
}

TEST_F(AnalyticsQueueTest, AResumeDuringAWorkerReadDeliversNull) {
    auto q = NewQueue();
    Write(fs::path(q->ItemsFolder()) / "12_1", EventText(1));
    q->LoadEventFilesNames();
    // Starts as a non-null list, so the null check below proves that the callback really passed
    // null.
    QueueItems got = std::make_shared<std::vector<QueueItem>>();
    bool delivered = false;
    // Batch() cannot be used here, because Resume() has to fall between the start of the read and
    // its delivery.
    HostOf()->StartRoutine(q->LoadNextBatch(false, 100, LumoCore::AppLifecycleListener::ApplicationPauseCounter,
                                            [&](QueueItems items) {
                                                got = items;
                                                delivered = true;
                                            }));
    Resume();
    q->JoinWorkers();
    for (int i = 0; i < 3 && !delivered; ++i) Engine::Application::Step(1);
    ASSERT_TRUE(delivered);
    EXPECT_EQ(got, nullptr);
    // The abandoned read leaves the file listed, so a later batch can still offer it.
    EXPECT_EQ(q->ListedFileNames().size(), 1u);
}

TEST_F(AnalyticsQueueTest, AcceptedBatchLeavesFilesAndMemory) {
    auto q = NewQueue();
    for (int i = 0; i < 3; ++i) Add(*q, 1767000000000 + i);
    EXPECT_EQ(Names(Batch(*q, 100)), (std::vector<std::string>{"12_1", "12_2", "12_3"}));  // from memory
    q->LoadEventFilesNames();  // as on resume: the session's files are listed too
    // The three events are now both in memory and listed, yet each must be offered once: a limit
    // of 2 gives 12_1 and 12_2, with no repeats.
    auto batch = Batch(*q, 2);
    ASSERT_EQ(Names(batch), (std::vector<std::string>{"12_1", "12_2"}));
    q->DeleteEventItems(*batch);
    // Until the deleter ran, a listing must not offer the accepted files again.
    q->LoadEventFilesNames();
    EXPECT_EQ(q->ListedFileNames(), (std::vector<std::string>{"12_3"}));
    EXPECT_EQ(Names(Batch(*q, 100)), (std::vector<std::string>{"12_3"}));
    q->DeleteEventItems(*Batch(*q, 100));
    // Holds before the join: the queue forgets accepted items at once, while the files themselves
    // are certain to be gone after JoinWorkers().
    EXPECT_FALSE(q->HasItemsToSend());
    q->JoinWorkers();
    EXPECT_TRUE(fs::is_empty(q->ItemsFolder()));
    EXPECT_EQ(Names(Batch(*q, 100)), std::vector<std::string>{});
}

TEST_F(AnalyticsQueueTest, ANewConfigurationAdoptsTheUnsentEvents) {
    std::string oldGuid;
    {
        // The inner scope destroys the first queue before its state file is removed.
        auto q = NewQueue();
        oldGuid = q->GetConfigGuid();
        Add(*q);
        Add(*q);
    }
    const fs::path base = fs::path(store) / "LumoCore_Analytics_1";
    fs::remove(base / "State_Global");
    auto q = NewQueue();
    EXPECT_NE(q->GetConfigGuid(), oldGuid);
    EXPECT_FALSE(fs::exists(base / "Items" / oldGuid));
    EXPECT_EQ(q->ListedFileNames(), (std::vector<std::string>{"12_1", "12_2"}));
    // State_Game_12 was left in place, so its stored 101 wins over the 3 that the highest file,
    // 12_2, would give.
    EXPECT_EQ(q->GetNextEventID(), 1 + EventQueueManager::RESERVED_IDS);
}

TEST_F(AnalyticsQueueTest, CorruptStateFilesFallBackSafely) {
    {
        auto q = NewQueue();
        Add(*q);
    }
    const fs::path base = fs::path(store) / "LumoCore_Analytics_1";
    // Cut off in the middle, so the reserved 101 is lost and the next id comes from the files:
    // highest is 1, so 2.
    Write(base / "State_Game_12", "{\"nextEventId\":");
    // This one parses, but its value would lead out of the Items folder if used as a folder name,
    // so a new GUID must replace it.
    Write(base / "State_Global", "{\"configGuid\":\"../../evil\"}");
    auto q = NewQueue();
    EXPECT_EQ(q->GetConfigGuid().size(), 36u);
    EXPECT_EQ(q->ItemsFolder().find(".."), std::string::npos);
    EXPECT_EQ(q->ListedFileNames(), (std::vector<std::string>{"12_1"}));
    EXPECT_EQ(q->GetNextEventID(), 2);
}

TEST_F(AnalyticsQueueTest, LastEventTimeKeepsTheLatest) {
    auto q = NewQueue();
    Add(*q, 1767000010000);                            // saved by a worker
    // Eight seconds older than the saved time; even a forced save must not move it backwards.
    Add(*q, 1767000002000, EventType::GamePause);     // forced, on this thread, but older
    q->JoinWorkers();
    EXPECT_EQ(q->GetLastEventTimestamp(), 1767000010000);
    Add(*q, 1767000010500);  // within a second of the last save: not saved
    Add(*q, 1767000020000, EventType::GamePause);
    // No join is needed here, since a GamePause event saves the time on the calling thread.
    EXPECT_EQ(q->GetLastEventTimestamp(), 1767000020000);
}

TEST_F(AnalyticsQueueTest, DeleteAllDataStartsAfresh) {
    auto q = NewQueue();
    std::string guid = q->GetConfigGuid();
    Add(*q);
    q->DeleteAllData();
    // The same queue object goes on working without another Init: new GUID, no items, ids from 1
    // and no last event time.
    EXPECT_NE(q->GetConfigGuid(), guid);
    EXPECT_FALSE(q->HasItemsToSend());
    EXPECT_EQ(q->GetNextEventID(), 1);
    EXPECT_EQ(q->GetLastEventTimestamp(), 0);
}

TEST(AnalyticsQueueItem, CreateObjectLogsAndAnswersEmptyObjects) {
    Engine::ScopedLogCapture capture;
    struct Case {
        std::string text, log;
    } cases[] = {
        {"", "stringData is null or empty filePath[12_1]"},
        {"null", "result is null! stringData[null]"},
        {"[1]", "result type is wrong! stringData[[1]] type[array]"},
    };
    for (const auto& c : cases) {
        capture.Sink().Clear();
        // The inner parentheses are needed: without them the preprocessor would split the macro
        // argument at the comma inside the braces.
        EXPECT_EQ((QueueItem{"12_1", c.text}.CreateObject()), Engine::Json::Value::object());
        // Must be an ASSERT, as calling back() on an empty list is undefined.
        ASSERT_FALSE(capture.Sink().Texts().empty());
        EXPECT_NE(capture.Sink().Texts().back().find(c.log), std::string::npos) << c.text;
    }
    EXPECT_EQ((QueueItem{"12_1", R"({"id":1})"}.CreateObject()["id"]), 1);
}
