#include <algorithm>
#include <memory>
#include <optional>

#include "CoreFixture.h"
#include "core/GlobalEvents.h"
#include "core/SettingsReceivers.h"
#include "core/StandaloneTestingBuildManager.h"
#include "engine/input/Input.h"

using namespace LumoCore;

namespace {
// Names in the order of creation. SetUp clears the list, because a global would carry names from
// one test into the next.
std::vector<std::string> g_created;

// Stands for a manager of a later part: records its creation, keeps one instance.
class FakeManager : public Engine::Component {
public:
    explicit FakeManager(std::string managerName = "") : managerName(std::move(managerName)) {}
    std::string managerName;
    void OnCreated() override {
        g_created.push_back(managerName);
        // Keeps the fake alive when the loader's scene gives way to the next one.
        Engine::DontDestroyOnLoad(gameObject());
    }
    ENGINE_CLONEABLE(FakeManager)
};

// Records a label for each object built from its template. It is added ahead of the real
// component, so the label appears even when that component then finds itself to be a second copy
// and destroys its object.
class Recorder : public Engine::Component {
public:
    explicit Recorder(std::string label = "") : label(std::move(label)) {}
    std::string label;
    void OnCreated() override { g_created.push_back(label); }
    ENGINE_CLONEABLE(Recorder)
};

// Each name has three uses: in the template name T/..., as the key registered with the loader, and
// in FieldOf's table, so a name added here needs an entry there too. This is not the creation
// order, which the loader fixes.
const char* kLaterManagers[] = {"FileManager", "NativeEventsReceiver", "AndroidZoveZivirOnDeviceGetter", "AndroidFileManager",
                                "AndroidKeycainManager", "LumoCloudManager", "LumoGameModeManager", "AnalyticsManager",
                                "RemoteTexturesManager", "LibraryDataManager", "BackgroundMusic", "LocalizationManager",
                                "ScreenLoader", "SoundManager", "WindowManager", "CreativeManager", "EndSessionDataManager",
                                "DeepLinkManager", "GameUpdateManager", "ScreenOrientationManager"};

class StartupTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        g_created.clear();
        Engine::Templates::Register("T/SettingsManager", [](Engine::GameObject& root) {
            root.AddComponent<Recorder>("SettingsManager");
            root.AddComponent<SettingsManager>();
        });
        Engine::Templates::Register("T/AppLifecycleListener", [](Engine::GameObject& root) {
            root.AddComponent<Recorder>("AppLifecycleListener");
            root.AddComponent<AppLifecycleListener>();
        });
        Engine::Templates::Register("T/Persistent", [](Engine::GameObject& root) { root.AddComponent<Recorder>("Persistent"); });
        // The lambda runs when the scene loads, so it sees the value withLaterManagers has then
        // and not the one at registration. It holds the fixture's this pointer, so the scene may
        // be loaded only while the fixture lives.
        Engine::SceneList::Register(0, "Start", [this](Engine::Scene& scene) {
            auto* loader = scene.CreateGameObject("Loader")->AddComponent<Loader>();
            loader->settingsManager = "T/SettingsManager";
            loader->appLifecycleListener = "T/AppLifecycleListener";
            if (withLaterManagers)
                for (const char* name : kLaterManagers) {
                    loader->*FieldOf(name) = std::string("T/") + name;
                }
        });
        Engine::SceneList::Register(1, "CompanySplash", [](Engine::Scene& scene) { scene.CreateGameObject("Splash"); });
        Engine::SceneList::Register(2, "Home", [](Engine::Scene& scene) { scene.CreateGameObject("Home"); });
    }

    // Maps a manager's name to the Loader field that takes its template; SoundManager, for
    // example, gives the member pointer for soundManager. A name the table lacks gives a null
    // member pointer, which must not be applied to a loader.
    static std::string Loader::*FieldOf(const std::string& name) {
        static const std::pair<const char*, std::string Loader::*> fields[] = {
            {"FileManager", &Loader::fileManager},
            {"NativeEventsReceiver", &Loader::nativeEventsReceiver},
            {"AndroidZoveZivirOnDeviceGetter", &Loader::androidZoveZivirOnDeviceGetter},
            {"AndroidFileManager", &Loader::androidFileManager},
            {"AndroidKeycainManager", &Loader::androidKeycainManager},
            {"LumoCloudManager", &Loader::lumoCloudManager},
            {"LumoGameModeManager", &Loader::lumoGameModeManager},
            {"AnalyticsManager", &Loader::analyticsManager},
            {"RemoteTexturesManager", &Loader::remoteTexturesManager},
            {"LibraryDataManager", &Loader::libraryDataManager},
            {"BackgroundMusic", &Loader::backgroundMusic},
            {"LocalizationManager", &Loader::localizationManager},
            {"ScreenLoader", &Loader::screenLoader},
            {"SoundManager", &Loader::soundManager},
            {"WindowManager", &Loader::windowManager},
            {"CreativeManager", &Loader::creativeManager},
            {"EndSessionDataManager", &Loader::endSessionDataManager},
            {"DeepLinkManager", &Loader::deepLinkManager},
            {"GameUpdateManager", &Loader::gameUpdateManager},
            {"ScreenOrientationManager", &Loader::screenOrientationManager},
        };
        for (auto& [n, f] : fields)
            if (name == n) return f;
        return nullptr;
    }

    // Registers every later manager as a fake one with a single instance.
    void RegisterLaterManagers() {
        // The scene's lambda reads this at load time, so RegisterLaterManagers has to be called
        // before Launch.
        withLaterManagers = true;
        for (const char* name : kLaterManagers) {
            // The lambdas below keep their own copy of the name, since they are called after the
            // loop has ended.
            std::string n = name;
            Engine::Templates::Register("T/" + n, [n](Engine::GameObject& root) { root.AddComponent<FakeManager>(n); });
            // A manager counts as existing once its fake has written its name into g_created.
            // Clearing that list would therefore make the loader take these managers for absent.
            Loader::RegisterManager(n, [n] {
                for (const auto& c : g_created)
                    if (c == n) return true;
                return false;
            });
        }
    }

    void Launch() {
        Engine::SceneManager::LoadScene(0);
        // A launch is spread over frames: the first creates the managers, their start steps come
        // in the next, and the move to another scene has to be finished by the third.
        Engine::Application::Step(3);
    }

    std::string ActiveScene() { return Engine::SceneManager::GetActiveScene().name(); }
    bool withLaterManagers = false;
};
}  // namespace

TEST_F(StartupTest, LoaderCreatesManagersInTheFixedAndroidOrder) {
    RegisterLaterManagers();
    Launch();
    // These 21 names are the 20 later managers without NativeEventsReceiver, plus the two real
    // ones. AppLifecycleListener comes in the middle, between LibraryDataManager and
    // BackgroundMusic.
    const std::vector<std::string> expected = {
        "SettingsManager", "FileManager", "AndroidZoveZivirOnDeviceGetter", "AndroidFileManager", "AndroidKeycainManager",
        "LumoCloudManager", "LumoGameModeManager", "AnalyticsManager", "RemoteTexturesManager", "LibraryDataManager",
        "AppLifecycleListener", "BackgroundMusic", "LocalizationManager", "ScreenLoader", "SoundManager", "WindowManager",
        "CreativeManager", "EndSessionDataManager", "DeepLinkManager", "GameUpdateManager", "ScreenOrientationManager"};
    EXPECT_EQ(g_created, expected);
    // The maker's library answers to these exact names.
    EXPECT_NE(Engine::GameObject::Find("AndroidFileManager"), nullptr);
    EXPECT_NE(Engine::GameObject::Find("AndroidKeycainManager"), nullptr);
    EXPECT_EQ(ActiveScene(), "CompanySplash");
    EXPECT_EQ(Engine::Prefs::GetInt("lumocore_app_launch"), 1);
}

TEST_F(StartupTest, IosOrderHasTheNativeReceiverAndNoAndroidManagers) {
    // The flags have to be set before the launch, since the loader chooses the platform's managers
    // while it runs.
    Utils::IsAndroid = false;
    Utils::IsIOS = true;
    RegisterLaterManagers();
    Launch();
    ASSERT_GE(g_created.size(), 4u);
    EXPECT_EQ(g_created[0], "SettingsManager");
    EXPECT_EQ(g_created[1], "FileManager");
    EXPECT_EQ(g_created[2], "NativeEventsReceiver");
    EXPECT_EQ(g_created[3], "LumoCloudManager");
    EXPECT_EQ(std::count(g_created.begin(), g_created.end(), "AndroidFileManager"), 0);
    EXPECT_NE(Engine::GameObject::Find("NativeEventsReceiver"), nullptr);
}

TEST_F(StartupTest, ManagersNotBuiltYetAreSkippedSilently) {
    Launch();
    // With withLaterManagers false the loader is given just two template names; the managers it
    // has no template for must be passed over without an error.
    EXPECT_EQ(g_created, (std::vector<std::string>{"SettingsManager", "AppLifecycleListener"}));
    EXPECT_EQ(Log().Count(Engine::LogLevel::Error), 0u);
    EXPECT_NE(SettingsManager::instance, nullptr);
    EXPECT_NE(AppLifecycleListener::Instance, nullptr);
    EXPECT_EQ(SettingsManager::instance->MainSettings().productName, "Lumo Letters");
    EXPECT_EQ(SettingsManager::instance->ExtraSettings().sceneMap.GetFirstGameSceneName(Analytics::SceneName::Home), "Home");
    EXPECT_TRUE(Utils::IsMainThread());
}

TEST_F(StartupTest, ReturningToSceneZeroCreatesNoSecondManagerButRunsTheStartAgain) {
    Launch();
    // The settings are copied, changed and handed back whole, so the second visit to scene 0 finds
    // a persistent object to create.
    GameExtraSettings extra = SettingsManager::instance->ExtraSettings();
    extra.persistentObjects = {"T/Persistent"};
    SettingsManager::instance->SetSettings(SettingsManager::instance->MainSettings(), extra);
    auto* settings = SettingsManager::instance;
    // Cleared so that what follows comes from the second visit alone. A second SettingsManager
    // would show up through its recorder even if it removed itself.
    g_created.clear();
    Engine::SceneManager::LoadScene(0);
    Engine::Application::Step(3);
    EXPECT_EQ(SettingsManager::instance, settings);
    EXPECT_EQ(g_created, std::vector<std::string>{"Persistent"});
    // Each visit to scene 0 counts as a launch, although the managers are still those of the
    // first.
    EXPECT_EQ(Engine::Prefs::GetInt("lumocore_app_launch"), 2);
    EXPECT_EQ(ActiveScene(), "CompanySplash");
}

TEST_F(StartupTest, SecondCopiesDestroyThemselves) {
    Launch();
    auto* first = SettingsManager::instance;
    auto* firstListener = AppLifecycleListener::Instance;
    Log().Clear();
    Engine::GameObject* copy = Engine::Instantiate("T/SettingsManager");
    Engine::GameObject* listenerCopy = Engine::Instantiate("T/AppLifecycleListener");
    EXPECT_TRUE(Log().Contains("A previously awakened Settings component exists!"));
    // The copies go in the next frame, not inside Instantiate. A Ref turns false when its object
    // is destroyed, while the raw pointers would be left dangling.
    Engine::Ref<Engine::GameObject> copyRef(copy), listenerRef(listenerCopy);
    Engine::Application::Step(1);
    EXPECT_FALSE(copyRef);
    EXPECT_FALSE(listenerRef);
    EXPECT_EQ(SettingsManager::instance, first);
    EXPECT_EQ(AppLifecycleListener::Instance, firstListener);
    EXPECT_EQ(first->MainSettings().gameId, 7);
}

TEST_F(StartupTest, OverrideLoadCompanySplashDecidesWhetherSceneOneLoads) {
    // Each handler is asked, and the last answer decides: true then false loads the splash scene,
    // false then true stays in Start. Having no handler works like an answer of false.
    struct Case {
        std::vector<bool> answers;
        const char* scene;
    } cases[] = {{{}, "CompanySplash"}, {{false}, "CompanySplash"}, {{true}, "Start"}, {{true, false}, "CompanySplash"}, {{false, true}, "Start"}};
    for (auto& c : cases) {
        // The fixture is renewed by hand, so that the handlers and the launch count of one case do
        // not reach the next. The calls stay paired with the framework's own SetUp before the test
        // and TearDown after it.
        TearDown();
        SetUp();
        int asked = 0;
        for (bool answer : c.answers)
            Loader::OverrideLoadCompanySplash.Add([answer, &asked] {
                ++asked;
                return answer;
            });
        Launch();
        EXPECT_EQ(ActiveScene(), c.scene) << c.answers.size();
        EXPECT_EQ(asked, static_cast<int>(c.answers.size()));
        // The launch is counted even when the splash scene is held back.
        EXPECT_EQ(Engine::Prefs::GetInt("lumocore_app_launch"), 1);
    }
}

TEST_F(StartupTest, NoLaunchCountOutsideSceneZero) {
    Engine::SceneList::Register(3, "Alone", [](Engine::Scene& scene) {
        auto* loader = scene.CreateGameObject("Loader")->AddComponent<Loader>();
        loader->settingsManager = "T/SettingsManager";
    });
    // This scene has a loader too, so it is the scene, registered as 3 and not 0, that keeps it
    // from counting a launch and moving on.
    Engine::SceneManager::LoadScene("Alone");
    Engine::Application::Step(3);
    EXPECT_EQ(ActiveScene(), "Alone");
    EXPECT_FALSE(Engine::Prefs::HasKey("lumocore_app_launch"));
}

namespace {
// Stands in for the three managers that take the settings' tables, writing down each call.
struct RecordingReceivers final : BackScenesReceiver, SoundSettingsReceiver, LocalizationSettingsReceiver {
    explicit RecordingReceivers(std::vector<std::string>& calls) : calls(calls) {
        BackScenesReceiver::Install(this);
        SoundSettingsReceiver::Install(this);
        LocalizationSettingsReceiver::Install(this);
    }
    ~RecordingReceivers() override {
        BackScenesReceiver::Uninstall();
        SoundSettingsReceiver::Uninstall();
        LocalizationSettingsReceiver::Uninstall();
    }
    void AddNameBackScene(const Engine::Json::Value&) override {
        // The input's multi-touch switch is set first, before the tables go out.
        calls.push_back(Engine::Input::multiTouchEnabled ? "multiTouch" : "no multiTouch");
        calls.push_back("backScenes");
    }
    void AddBackgroundMusics(const Engine::Json::Value&) override { calls.push_back("music"); }
    void AddAudioEvents(const Engine::Json::Value&) override { calls.push_back("audioEvents"); }
    void InitSettings(const GameLocalizationSettings&) override { calls.push_back("localization"); }
    std::vector<std::string>& calls;
};
}  // namespace

TEST_F(StartupTest, SettingsAreHandedOverInOrder) {
    std::vector<std::string> calls;
    RecordingReceivers receivers(calls);
    Engine::Input::multiTouchEnabled = false;
    Engine::SceneManager::LoadScene(0);
    Engine::Application::Step(1);  // the managers exist; their start steps come next frame
    ASSERT_NE(SettingsManager::instance, nullptr);
    GameExtraSettings extra = SettingsManager::instance->ExtraSettings();
    extra.multiTouchEnabled = true;
    SettingsManager::instance->SetSettings(SettingsManager::instance->MainSettings(), extra);
    Engine::Application::Step(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"multiTouch", "backScenes", "music", "audioEvents", "localization"}));
    EXPECT_TRUE(Engine::Input::multiTouchEnabled);
    Engine::Input::multiTouchEnabled = false;
}

namespace {
// Stands in for one manager at its rank and writes down each call it gets.
struct RecordingParticipant final : LumoCore::LifecycleParticipant {
    RecordingParticipant(std::vector<std::string>& calls, std::string name) : calls(&calls), name(std::move(name)) {}
    void OnGamePause() override { calls->push_back(name + " pause"); }
    void OnGameResume() override { calls->push_back(name); }
    std::vector<std::string>* calls;
    std::string name;
};
}  // namespace

// The fan-out keeps its order however the managers happen to register.
TEST_F(StartupTest, PauseAndResumeFanOutInOrderOutsideStart) {
    using R = LumoCore::LifecycleRank;
    const std::vector<std::pair<R, std::string>> ranks = {
        {R::LocalizationInfo, "localization"}, {R::Keychain, "keychain"}, {R::FileStore, "files"},
        {R::AppsOnDeviceScan, "apps scan"},    {R::AndroidSharedFolder, "android files"},
        {R::Cloud, "cloud"},                   {R::GameMode, "game mode"},
        {R::LibraryData, "library"},           {R::Analytics, "analytics"}};
    const std::vector<std::string> resumeOrder = {"localization", "keychain", "files",   "apps scan", "android files",
                                                  "cloud",        "game mode", "library", "analytics", "resume event"};
    const std::vector<std::string> pauseOrder = {"pause event", "localization pause", "keychain pause", "files pause",
                                                 "apps scan pause", "android files pause", "cloud pause", "game mode pause",
                                                 "library pause", "analytics pause"};
    Launch();
    ASSERT_EQ(ActiveScene(), "CompanySplash");
    std::vector<std::string> calls;
    AppLifecycleListener::OnGamePauseAction.Add([&] { calls.push_back("pause event"); });
    AppLifecycleListener::OnGameResumeAction.Add([&] { calls.push_back("resume event"); });
    int before = AppLifecycleListener::ApplicationPauseCounter;

    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "registered last to first" : "registered first to last");
        std::vector<std::unique_ptr<RecordingParticipant>> participants;
        std::vector<LumoCore::LifecycleRegistration> registrations;
        auto order = ranks;
        if (reversed) std::reverse(order.begin(), order.end());
        for (const auto& [rank, name] : order) {
            participants.push_back(std::make_unique<RecordingParticipant>(calls, name));
            registrations.push_back(AppLifecycleListener::Register(rank, *participants.back()));
        }
        calls.clear();
        Engine::Application::NotifyPause(true);
        Engine::Application::Step(1);
        EXPECT_EQ(calls, pauseOrder);
        calls.clear();
        Engine::Application::NotifyPause(false);
        Engine::Application::Step(1);
        EXPECT_EQ(calls, resumeOrder);
    }
    EXPECT_TRUE(Log().Contains("OnAppPause[True] Count[" + std::to_string(before + 1) + "]"));
    EXPECT_TRUE(Log().Contains("OnAppPause[False] Count[" + std::to_string(before + 2) + "]"));
    EXPECT_EQ(AppLifecycleListener::ApplicationPauseCounter, before + 4);

    // Handles gone: their ranks are free again, and nothing is called.
    calls.clear();
    Engine::Application::NotifyPause(true);
    Engine::Application::NotifyPause(false);
    Engine::Application::Step(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"pause event", "resume event"}));
}

// A participant whose handle goes stops being called; an older handle of a
// rank taken over later does not free the newcomer.
TEST_F(StartupTest, LifecycleRegistrationEndsWithItsHandle) {
    Launch();
    std::vector<std::string> calls;
    auto pauseAndResume = [&calls] {
        calls.clear();
        Engine::Application::NotifyPause(true);
        Engine::Application::NotifyPause(false);
        Engine::Application::Step(1);
        return calls;
    };
    RecordingParticipant first(calls, "first"), second(calls, "second");
    auto older = std::make_unique<LumoCore::LifecycleRegistration>(
        AppLifecycleListener::Register(LumoCore::LifecycleRank::Cloud, first));
    LumoCore::LifecycleRegistration newer = AppLifecycleListener::Register(LumoCore::LifecycleRank::Cloud, second);
    older.reset();
    EXPECT_EQ(pauseAndResume(), (std::vector<std::string>{"second pause", "second"}));
    LumoCore::LifecycleRegistration moved = std::move(newer);
    newer = {};
    EXPECT_EQ(pauseAndResume(), (std::vector<std::string>{"second pause", "second"}));
    moved = {};
    EXPECT_TRUE(pauseAndResume().empty());
}

TEST_F(StartupTest, PauseInStartOnlyCountsAndLogs) {
    Loader::OverrideLoadCompanySplash.Add([] { return true; });
    Launch();
    ASSERT_EQ(ActiveScene(), "Start");
    int events = 0;
    AppLifecycleListener::OnGamePauseAction.Add([&] { ++events; });
    AppLifecycleListener::OnGameResumeAction.Add([&] { ++events; });
    struct Counting final : LumoCore::LifecycleParticipant {
        int* events;
        explicit Counting(int& e) : events(&e) {}
        void OnGamePause() override { ++*events; }
        void OnGameResume() override { ++*events; }
    } counting(events);
    auto cloud = AppLifecycleListener::Register(LumoCore::LifecycleRank::Cloud, counting);
    auto files = AppLifecycleListener::Register(LumoCore::LifecycleRank::FileStore, counting);
    Engine::Application::NotifyPause(true);
    Engine::Application::Step(1);
    Engine::Application::NotifyPause(false);
    Engine::Application::Step(1);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(AppLifecycleListener::ApplicationPauseCounter, 2);
    EXPECT_TRUE(Log().Contains("OnAppPause[True] Count[1]"));
    EXPECT_TRUE(Log().Contains("OnAppPause[False] Count[2]"));
}

TEST_F(StartupTest, QuitSetsTheFlag) {
    Launch();
    EXPECT_FALSE(AppLifecycleListener::IsApplicationQuitting);
    Engine::Application::NotifyQuit();
    Engine::Application::Step(1);
    EXPECT_TRUE(AppLifecycleListener::IsApplicationQuitting);
}

TEST_F(StartupTest, GlobalEventsCarryTheSceneName) {
    std::string opened, closed;
    auto t1 = GlobalEvents::OnCoreSceneOpen.Add([&](std::string s) { opened = s; });
    auto t2 = GlobalEvents::OnCoreSceneClose.Add([&](std::string s) { closed = s; });
    GlobalEvents::OnCoreSceneOpen.Raise("Library");
    GlobalEvents::OnCoreSceneClose.Raise("Library");
    EXPECT_EQ(opened, "Library");
    EXPECT_EQ(closed, "Library");
    // The events outlive this test while the handlers refer to its local strings, so both are
    // taken off again by the tokens that Add returned.
    GlobalEvents::OnCoreSceneOpen.Remove(t1);
    GlobalEvents::OnCoreSceneClose.Remove(t2);
}

TEST(ConfigRecords, FreshDefaultsAndSceneMap) {
    GameSettings fresh;
    EXPECT_EQ(fresh.androidStore, GameSettings::AndroidStoreType::GooglePlay);
    // The number is checked as well as the name, because records read from JSON can give an enum
    // as a number, as sceneName 2 does below.
    EXPECT_EQ(static_cast<int>(fresh.androidStore), 1);
    EXPECT_TRUE(IsUDP(GameSettings::AndroidStoreType::HUAWEIAppGallery));
    EXPECT_FALSE(IsUDP(GameSettings::AndroidStoreType::AmazonAppStore));
    Analytics::SceneMap map;
    ASSERT_EQ(map.items.size(), 5u);
    EXPECT_EQ(map.items[4].sceneName, Analytics::SceneName::CompanySplash);
    EXPECT_EQ(map.GetFirstGameSceneName(Analytics::SceneName::Snapshot), "Snapshot");
    EXPECT_EQ(map.GetFirstGameSceneName(Analytics::SceneName::Library), "");
    EXPECT_EQ(map.GetSceneName("GamePlay"), Analytics::SceneName::GamePlay);
    EXPECT_FALSE(map.GetSceneName("Nowhere").has_value());
    // An item whose list of names is empty must give an empty string, just as Library does above,
    // and not read a first element that isn't there.
    map.items[0].gameSceneNames.clear();
    EXPECT_EQ(map.GetFirstGameSceneName(Analytics::SceneName::Home), "");

    GameExtraSettings extra;
    // sceneName 2 is GamePlay, and the lookup matches any name in its list, here the second.
    // Fields absent from the text keep their defaults, as multiTouchEnabled does.
    ASSERT_TRUE(Engine::Json::TryParse(R"({"sceneMap":{"items":[{"sceneName":2,"gameSceneNames":["Trace","Objects"]}]},"useAnalytics":true})", extra));
    EXPECT_EQ(extra.sceneMap.GetSceneName("Objects"), Analytics::SceneName::GamePlay);
    EXPECT_TRUE(extra.useAnalytics);
    EXPECT_FALSE(extra.multiTouchEnabled);
}

TEST_F(StartupTest, LoadFirstGameSceneUsesTheMapOrTheFallback) {
    Launch();
    // Home has a scene in the map, so the fallback is ignored; Library has none, so the second
    // call loads CompanySplash. Each load is given a frame before the active scene is read.
    Utils::LoadFirstGameScene(Analytics::SceneName::Home, "CompanySplash");
    Engine::Application::Step(1);
    EXPECT_EQ(ActiveScene(), "Home");
    Utils::LoadFirstGameScene(Analytics::SceneName::Library, "CompanySplash");
    Engine::Application::Step(1);
    EXPECT_EQ(ActiveScene(), "CompanySplash");
}
