// The analytics queue across hard kills: a child process (this test program,
// run again) adds and uploads events until it is killed with SIGKILL at a
// random point; the next child starts from what the dead one left on disk.
// The local cloud's database must then hold every event that was queued,
// each intact, and repeats only of a batch whose answer the dead child never saw.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>

#include "CloudFixture.h"
#include "core/GameModeFlags.h"
#include "online/analytics/AnalyticsManager.h"
#include "online/analytics/EventDataFactory.h"

using namespace CloudTest;
using namespace LumoCore::Analytics;
namespace fs = std::filesystem;

namespace {

constexpr const char* CHILD_DEVICE = "LUMO_CRASH_DEVICE";
constexpr const char* CHILD_CLOUD = "LUMO_CRASH_CLOUD";
constexpr const char* CHILD_PASSPHRASE = "LUMO_CRASH_PASSPHRASE";
constexpr const char* CHILD_FD = "LUMO_CRASH_FD";
constexpr const char* CHILD_FINAL = "LUMO_CRASH_FINAL";

// The child: this app's queue and uploads on the shared device root, against the parent's cloud.
class AnalyticsCrashChild : public CloudFixture {
protected:
    void SetUp() override {
        if (!std::getenv(CHILD_DEVICE)) GTEST_SKIP() << "runs only as the crash test's child process";
        CloudFixture::SetUp();
        Android::Device::Close();
        ASSERT_TRUE(Android::Device::Open(std::getenv(CHILD_DEVICE)));
        LumoCore::LumoCloud::CloudEnvironments::Set(LumoCore::EnvType::LocalHost, {std::getenv(CHILD_CLOUD), ""});
        LumoCore::LumoCloud::CloudEnvironments::SetPublicJwtPassphrase(std::getenv(CHILD_PASSPHRASE));
        AnalyticsManager::ResetForTests();
        CreateFileStores();
        Engine::GameObject* settingsObject = Engine::SceneManager::GetActiveScene().CreateGameObject("Settings");
        auto* settings = settingsObject->AddComponent<LumoCore::SettingsManager>();
        LumoCore::GameSettings main;
        main.gameId = 12;
        main.bundleVersionCode = 77;
        LumoCore::GameExtraSettings extra;
        extra.useAnalytics = true;
        settings->SetSettings(main, extra);
        LumoCore::GameModeFlags::ShouldSendAnalyticsEventsHook = [] { return true; };
        fd = std::atoi(std::getenv(CHILD_FD));
    }
    void TearDown() override {
        if (!std::getenv(CHILD_DEVICE)) return;
        AnalyticsManager::ResetForTests();
        LumoCore::GameModeFlags::ShouldSendAnalyticsEventsHook = nullptr;
        CloudFixture::TearDown();
    }
    // Tells the parent that the event of this file name is queued.
    void Report(const std::string& fileName) {
        std::string line = fileName + "\n";
        ASSERT_EQ(::write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    }
    void Frame() {
        if (Engine::Http::InFlight() > 0) Engine::Http::WaitForActivity(std::chrono::milliseconds(1));
        Engine::Application::Step(1);
    }
    int fd = -1;
};

TEST_F(AnalyticsCrashChild, AddsAndUploadsUntilKilled) {
    StartCloud();
    ASSERT_TRUE(WaitForInit());
    Create(AnalyticsManager::TEMPLATE_PATH);
    AnalyticsManager* manager = AnalyticsManager::Instance;
    ASSERT_NE(manager, nullptr);
    for (const auto& item : manager->QueueManager().MemoryItems()) Report(item.fileName);
    if (std::getenv(CHILD_FINAL)) {
        // The clean run: sends whatever is left, then ends.
        for (int i = 0; i < 20000 && (manager->QueueManager().HasItemsToSend() || manager->IsSending()); ++i) {
            manager->SendNextEventBatch(false);
            if (manager->IsSending() && Engine::Http::InFlight() == 0) manager->QueueManager().JoinWorkers();
            Frame();
        }
        EXPECT_FALSE(manager->QueueManager().HasItemsToSend());
        return;
    }
    for (int frame = 0;; ++frame) {
        for (int i = 0; i < 1 + frame % 3; ++i) {
            EventDataFactory::CreateGameEvent({"frame", std::to_string(frame), std::to_string(i)});
            Report(manager->QueueManager().MemoryItems().back().fileName);
        }
        manager->SendNextEventBatch(false);
        Frame();
    }
}

class AnalyticsCrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("lumo_analytics_crash_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "device");
        passphrase = Engine::Crypto::ToHex(Engine::Crypto::RandomBytes(64));
        LocalCloudService::Options options;
        options.publicPassphrase = passphrase;
        ASSERT_TRUE(cloud.Start(options));
    }
    void TearDown() override {
        cloud.Stop();
        fs::remove_all(dir);
    }
    // Runs one child; kills it once it has reported `killAfter` queued events (-1: lets it finish).
    // Answers the names it reported.
    std::vector<std::string> RunChild(int killAfter) {
        int pipeFds[2];
        EXPECT_EQ(::pipe(pipeFds), 0);
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(pipeFds[0]);
            ::setenv(CHILD_DEVICE, (dir / "device").c_str(), 1);
            ::setenv(CHILD_CLOUD, cloud.BaseUrl().c_str(), 1);
            ::setenv(CHILD_PASSPHRASE, passphrase.c_str(), 1);
            ::setenv(CHILD_FD, std::to_string(pipeFds[1]).c_str(), 1);
            if (killAfter < 0) ::setenv(CHILD_FINAL, "1", 1);
            int devNull = ::open("/dev/null", O_WRONLY);
            ::dup2(devNull, 1);
            const char* args[] = {"test_online", "--gtest_filter=AnalyticsCrashChild.AddsAndUploadsUntilKilled", nullptr};
            ::execv("/proc/self/exe", const_cast<char* const*>(args));
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        std::vector<std::string> names;
        std::string pending;
        char buf[4096];
        bool killed = false;
        while (true) {
            ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
            if (n <= 0) break;
            pending.append(buf, static_cast<size_t>(n));
            for (size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1))
                names.push_back(pending.substr(0, nl));
            if (killAfter >= 0 && static_cast<int>(names.size()) >= killAfter && !killed) {
                ::kill(pid, SIGKILL);
                killed = true;
            }
        }
        ::close(pipeFds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (killAfter >= 0)
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended before it was killed";
        else
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the clean run failed";
        return names;
    }
    fs::path dir;
    std::string passphrase;
    LocalCloudService::LocalCloud cloud;
};

}  // namespace

TEST_F(AnalyticsCrashTest, KilledAtRandomPointsLosesCorruptsAndRepeatsNothing) {
    constexpr int RUNS = 20;
    std::mt19937 random(20261226);
    std::set<std::string> queued;
    for (int run = 0; run < RUNS; ++run) {
        auto names = RunChild(std::uniform_int_distribution<int>(1, 40)(random));
        queued.insert(names.begin(), names.end());
        ASSERT_FALSE(HasFailure()) << "run " << run;
    }
    RunChild(-1);

    // Every row an intact event; one id never names two different events.
    std::map<int64_t, std::string> byId;
    std::map<int64_t, int> copies;
    std::map<int64_t, int64_t> firstBatch;
    for (const auto& row : cloud.Query("SELECT batch_id, event_id, data FROM client_event_items WHERE game_id = 12 ORDER BY rowid")) {
        int64_t batch = std::stoll(row[0]), id = std::stoll(row[1]);
        Json event = Json::parse(row[2]);
        EXPECT_EQ(event["structureVersion"], 4);
        EXPECT_EQ(event["id"], id);
        EXPECT_TRUE(event["timestamp"].is_number_integer());
        auto [it, fresh] = byId.emplace(id, row[2]);
        if (fresh) firstBatch[id] = batch;
        EXPECT_EQ(it->second, row[2]) << "id " << id << " names two events";
        ++copies[id];
    }
    // Nothing queued was lost.
    for (const std::string& name : queued) {
        int64_t id = EventQueueManager::FileNameKey(name);
        EXPECT_TRUE(byId.count(id)) << "lost " << name;
    }
    // Repeats come only from a batch the server took while its child died before
    // hearing so: at most one such batch per kill.
    std::set<int64_t> repeatedBatches;
    for (auto [id, n] : copies)
        if (n > 1) repeatedBatches.insert(firstBatch[id]);
    EXPECT_LE(repeatedBatches.size(), static_cast<size_t>(RUNS));
    EXPECT_GT(queued.size(), static_cast<size_t>(RUNS));
}
