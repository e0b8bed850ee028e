// The analytics queue across hard kills: a child process (this test program,
// run again) adds and uploads events until it is killed with SIGKILL; the next
// child starts from what the dead one left on disk. The child says when it
// begins an event and when the add returned; the parent kills it at a chosen
// system call inside or after one add (it traces the child's main thread for
// that). The local cloud's database must then hold every event whose add
// returned, each intact, and repeats only of a batch whose answer the dead
// child never saw; no event file on disk is ever torn.
#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "CloudFixture.h"
#include "support/InstalledAnswers.h"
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
constexpr const char* CHILD_GO_FD = "LUMO_CRASH_GO_FD";
constexpr const char* CHILD_FINAL = "LUMO_CRASH_FINAL";
// Events the child adds before its disk fills up (the write limit of the process drops to nothing).
constexpr const char* CHILD_FULL_AFTER = "LUMO_CRASH_FULL_AFTER";
constexpr int EVENTS_ON_A_FULL_DISK = 150;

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
        gameMode.sendAnalytics = true;
        LumoCore::GameModeFlags::Install(&gameMode);
        fd = std::atoi(std::getenv(CHILD_FD));
        if (const char* go = std::getenv(CHILD_GO_FD)) goFd = std::atoi(go);
    }
    void TearDown() override {
        if (!std::getenv(CHILD_DEVICE)) return;
        AnalyticsManager::ResetForTests();
        CloudFixture::TearDown();
    }
    TestAnswers::GameMode gameMode;
    void Say(const std::string& text) {
        std::string line = text + "\n";
        ASSERT_EQ(::write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    }
    // One game event: "begin", the parent's go, the add, then "added" with its file name.
    void AddOne(AnalyticsManager* manager, int frame, int i) {
        Say("begin");
        char go = 0;
        while (goFd >= 0 && ::read(goFd, &go, 1) < 0 && errno == EINTR) {
        }
        EventDataFactory::CreateGameEvent({"frame", std::to_string(frame), std::to_string(i)});
        Say("added " + manager->QueueManager().MemoryItems().back().fileName);
    }
    void Frame() {
        if (Engine::Http::InFlight() > 0) Engine::Http::WaitForActivity(std::chrono::milliseconds(1));
        Engine::Application::Step(1);
    }
    // Sends until nothing is left, or until only events that cannot be sent yet remain.
    void SendWhatIsLeft(AnalyticsManager* manager, int frames) {
        for (int i = 0; i < frames && (manager->QueueManager().HasItemsToSend() || manager->IsSending()); ++i) {
            manager->SendNextEventBatch(false);
            if (manager->IsSending() && Engine::Http::InFlight() == 0) manager->QueueManager().JoinWorkers();
            Frame();
        }
    }
    int fd = -1;
    int goFd = -1;
};

TEST_F(AnalyticsCrashChild, AddsAndUploadsUntilKilled) {
    StartCloud();
    ASSERT_TRUE(WaitForInit());
    Create(AnalyticsManager::TEMPLATE_PATH);
    AnalyticsManager* manager = AnalyticsManager::Instance;
    ASSERT_NE(manager, nullptr);
    for (const auto& item : manager->QueueManager().MemoryItems()) Say("added " + item.fileName);
    if (const char* fullAfter = std::getenv(CHILD_FULL_AFTER)) {
        const int normal = std::atoi(fullAfter);
        for (int i = 0; i < normal; ++i) AddOne(manager, 0, i);
        SendWhatIsLeft(manager, 2000);
        // The disk is full from here on: every write of this process fails.
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit none{0, 0};
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
        for (int i = 0; i < EVENTS_ON_A_FULL_DISK; ++i) {
            AddOne(manager, 1, i);
            if (i % 10 == 0) SendWhatIsLeft(manager, 50);
        }
        SendWhatIsLeft(manager, 2000);
        std::fflush(nullptr);
        ::_exit(0);  // nothing more can be written; the next start is the test
    }
    if (std::getenv(CHILD_FINAL)) {
        // The clean run: a few events of its own, then sends whatever is left and ends.
        for (int i = 0; i < 5; ++i) AddOne(manager, 2, i);
        SendWhatIsLeft(manager, 20000);
        EXPECT_FALSE(manager->QueueManager().HasItemsToSend());
        return;
    }
    for (int frame = 0;; ++frame) {
        for (int i = 0; i < 1 + frame % 3; ++i) AddOne(manager, frame, i);
        manager->SendNextEventBatch(false);
        Frame();
    }
}

// Every event file on disk (not the temporaries) holds one whole event object.
std::vector<std::string> TornEventFiles(const fs::path& device) {
    std::vector<std::string> torn;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(device, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path& p = it->path();
        if (!it->is_regular_file() || p.filename().string()[0] == '.') continue;
        if (p.string().find("LumoCore_Analytics_1") == std::string::npos || p.string().find("Items") == std::string::npos) continue;
        std::ifstream in(p, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        Json parsed = Json::parse(text, nullptr, false);
        if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("id")) torn.push_back(p.filename().string() + "[" + text + "]");
    }
    return torn;
}

// The main thread of `pid` runs on until `stops` more system-call stops (entries
// and exits) have passed, then is killed there. The go pipe is closed, so the
// child's later adds do not wait for the parent that is stepping it.
bool KillAfterSyscallStops(pid_t pid, int& goFd, int stops) {
    if (::ptrace(PTRACE_SEIZE, pid, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD)) != 0) return false;
    if (::ptrace(PTRACE_INTERRUPT, pid, nullptr, nullptr) != 0) return false;
    int status = 0;
    if (::waitpid(pid, &status, __WALL) != pid) return false;
    char go = 'g';
    if (::write(goFd, &go, 1) != 1) return false;
    ::close(goFd);
    goFd = -1;
    int seen = 0;
    int signal = 0;
    while (seen < stops) {
        if (::ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(static_cast<intptr_t>(signal))) != 0) break;
        if (::waitpid(pid, &status, __WALL) != pid || WIFEXITED(status) || WIFSIGNALED(status)) break;
        signal = 0;
        if (WSTOPSIG(status) == (SIGTRAP | 0x80)) {
            ++seen;
        } else if ((status >> 16) == 0) {
            signal = WSTOPSIG(status);  // a signal for the child: hand it on
        }
    }
    ::kill(pid, SIGKILL);
    return true;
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
    struct Kill {
        int atBegin = -1;  // which "begin" of the run to stop at (-1: lets the child end itself)
        int stops = 0;     // system-call stops after that begin before the kill
    };
    // Runs one child with `env` set. Answers the names it reported added.
    std::vector<std::string> RunChild(Kill kill, std::map<std::string, std::string> env = {}) {
        int pipeFds[2], goFds[2];
        EXPECT_EQ(::pipe(pipeFds), 0);
        EXPECT_EQ(::pipe(goFds), 0);
        // The child's environment is made before the fork: this process has threads (the
        // local cloud's, the network thread), and a lock one of them holds at the fork (the
        // allocator's, say) stays locked in the child, so the child only closes and execs.
        std::map<std::string, std::string> vars = {{CHILD_DEVICE, (dir / "device").string()},
                                                   {CHILD_CLOUD, cloud.BaseUrl()},
                                                   {CHILD_PASSPHRASE, passphrase},
                                                   {CHILD_FD, std::to_string(pipeFds[1])},
                                                   {CHILD_GO_FD, std::to_string(goFds[0])}};
        for (const auto& [key, value] : env) vars[key] = value;
        std::vector<std::string> entries;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (!vars.count(entry.substr(0, entry.find('=')))) entries.push_back(entry);
        }
        for (const auto& [key, value] : vars) entries.push_back(key + "=" + value);
        std::vector<char*> envp;
        for (std::string& entry : entries) envp.push_back(entry.data());
        envp.push_back(nullptr);
        const char* args[] = {"test_online", "--gtest_filter=AnalyticsCrashChild.AddsAndUploadsUntilKilled", nullptr};
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(pipeFds[0]);
            ::close(goFds[1]);
            int devNull = ::open("/dev/null", O_WRONLY);
            ::dup2(devNull, 1);
            ::execve("/proc/self/exe", const_cast<char* const*>(args), envp.data());
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        ::close(goFds[0]);
        std::vector<std::string> names;
        std::string pending;
        char buf[4096];
        int begins = 0;
        bool killed = false;
        while (true) {
            ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
            if (n <= 0) break;
            pending.append(buf, static_cast<size_t>(n));
            for (size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1)) {
                std::string line = pending.substr(0, nl);
                if (line.rfind("added ", 0) == 0) {
                    names.push_back(line.substr(6));
                } else if (line == "begin") {
                    if (!killed && begins++ == kill.atBegin) {
                        EXPECT_TRUE(KillAfterSyscallStops(pid, goFds[1], kill.stops)) << "cannot trace the child: " << std::strerror(errno);
                        if (HasFailure()) ::kill(pid, SIGKILL);
                        killed = true;
                    } else if (!killed) {
                        char go = 'g';
                        EXPECT_EQ(::write(goFds[1], &go, 1), 1);
                    }
                }
            }
        }
        ::close(pipeFds[0]);
        if (goFds[1] >= 0) ::close(goFds[1]);
        int status = 0;
        ::waitpid(pid, &status, __WALL);
        if (kill.atBegin >= 0)
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended before it was killed";
        else
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's run failed";
        return names;
    }
    // One row per event the cloud took: id -> content; fails on an id naming two events.
    std::map<int64_t, int> CheckCloudEvents(std::map<int64_t, std::string>& byId, std::map<int64_t, int64_t>& firstBatch) {
        std::map<int64_t, int> copies;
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
        return copies;
    }
    fs::path dir;
    std::string passphrase;
    LocalCloudService::LocalCloud cloud;
};

}  // namespace

TEST_F(AnalyticsCrashTest, KilledAtRandomPointsLosesCorruptsAndRepeatsNothing) {
    // Kills at every one of the first system calls of an add (where a torn file
    // would be left), then at random later points, uploads included.
    constexpr int RUNS = 36;
    constexpr int STOPS_SWEPT = 28;
    std::mt19937 random(20261226);
    std::set<std::string> added;
    for (int run = 0; run < RUNS; ++run) {
        Kill kill;
        kill.atBegin = std::uniform_int_distribution<int>(0, 12)(random);
        kill.stops = run < STOPS_SWEPT ? run : std::uniform_int_distribution<int>(STOPS_SWEPT, 400)(random);
        auto names = RunChild(kill);
        added.insert(names.begin(), names.end());
        ASSERT_FALSE(HasFailure()) << "run " << run;
        EXPECT_EQ(TornEventFiles(dir / "device"), std::vector<std::string>{}) << "run " << run << " killed after " << kill.stops;
    }
    auto last = RunChild({}, {{CHILD_FINAL, "1"}});
    added.insert(last.begin(), last.end());

    std::map<int64_t, std::string> byId;
    std::map<int64_t, int64_t> firstBatch;
    std::map<int64_t, int> copies = CheckCloudEvents(byId, firstBatch);
    // Nothing whose add returned was lost.
    for (const std::string& name : added) EXPECT_TRUE(byId.count(EventQueueManager::FileNameKey(name))) << "lost " << name;
    // Repeats come only from a batch the server took while its child died before
    // hearing so: at most one such batch per kill.
    std::set<int64_t> repeatedBatches;
    for (auto [id, n] : copies)
        if (n > 1) repeatedBatches.insert(firstBatch[id]);
    EXPECT_LE(repeatedBatches.size(), static_cast<size_t>(RUNS));
    EXPECT_GT(added.size(), static_cast<size_t>(RUNS));
}

TEST_F(AnalyticsCrashTest, ADiskThatFillsUpGivesNoIdToTwoEvents) {
    // The child fills its disk after 20 events and goes on adding and sending; then a
    // normal start on the freed disk adds and sends its own events.
    auto first = RunChild({}, {{CHILD_FULL_AFTER, "20"}});
    ASSERT_FALSE(HasFailure());
    auto second = RunChild({}, {{CHILD_FINAL, "1"}});
    ASSERT_FALSE(HasFailure());
    std::map<int64_t, std::string> byId;
    std::map<int64_t, int64_t> firstBatch;
    CheckCloudEvents(byId, firstBatch);
    // The events of the normal start all arrived; those of the full disk only as far as they could.
    for (const std::string& name : second) EXPECT_TRUE(byId.count(EventQueueManager::FileNameKey(name))) << "lost " << name;
    EXPECT_GT(byId.size(), 20u);
    EXPECT_GT(first.size(), static_cast<size_t>(EVENTS_ON_A_FULL_DISK));
}
