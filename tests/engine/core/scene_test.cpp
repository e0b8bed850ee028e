/*
 * Drives scene loading, unloading and activation through whole frames, then checks both the
 * objects that remain and the order of the notifications. The fixture registers three small scenes
 * whose builders run when a scene is loaded, and its listeners write into one event list that
 * tests compare with an exact sequence. Component hooks go to a separate journal, so hook order
 * and scene-event order are checked apart. Load requests take effect when a frame is stepped, so
 * tests ask, step and then look.
 */
#include "CoreFixture.h"

using namespace Engine;
using namespace CoreTest;
using Strings = std::vector<std::string>;

namespace {
class Scenes : public CoreTestBase {
protected:
    void SetUp() override {
        CoreTestBase::SetUp();
        SceneList::Clear();
        for (int i = 0; i < 3; ++i) {
            // Adding i to 'A' gives an int, so it is turned back into a char: i = 1 gives 'B' and
            // the scene "SB" at build index 1.
            std::string name = std::string("S") + char('A' + i);
            // The name is captured by value because the builder runs at load time, long after this
            // loop's string is gone.
            SceneList::Register(i, name, [name](Scene& scene) {
                GameObject* root = scene.CreateGameObject(name + "_root");
                // The tag becomes the prefix of journal lines, as in "SA.OnCreated". The child and
                // the loose object carry no probe, so a scene adds one line per hook.
                root->AddComponent<Probe>()->tag = name;
                GameObject::Create(name + "_child", root->transform());
                GameObject::Create(name + "_loose");  // goes to the scene being built
            });
        }
        events.clear();
        SceneManager::sceneLoaded.Add([this](Scene s, LoadSceneMode m) {
            events.push_back("loaded " + s.name() + (m == LoadSceneMode::Single ? " single" : " additive"));
        });
        SceneManager::sceneUnloaded.Add([this](Scene s) { events.push_back("unloaded " + s.name()); });
        SceneManager::activeSceneChanged.Add(
            [this](Scene a, Scene b) { events.push_back("active " + a.name() + "->" + b.name()); });
    }
    void TearDown() override {
        CoreTestBase::TearDown();
        SceneList::Clear();
    }
    Strings events;
};
}  // namespace

TEST_F(Scenes, SingleLoadCompletesAtEndOfFrameWithEventsInOrder) {
    SceneManager::LoadScene("SA");
    EXPECT_EQ(GameObject::Find("SA_root"), nullptr);
    Application::Step();
    ASSERT_NE(GameObject::Find("SA_root"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "SA");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 0);
    // The two roots are SA_root and SA_loose; SA_child hangs under SA_root and does not count.
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 2);
    // Both records still hold the first load, which would spoil the exact comparisons below.
    events.clear();
    Journal().clear();
    SceneManager::LoadScene(1);
    Application::Step();
    EXPECT_EQ(GameObject::Find("SA_root"), nullptr);
    EXPECT_NE(GameObject::Find("SB_child"), nullptr);
    // The active scene has already changed when the loaded event fires, so a listener can rely on
    // it there.
    EXPECT_EQ(events, (Strings{"unloaded SA", "active SA->SB", "loaded SB single"}));
    // The old scene's objects got their end hooks before the new ones woke.
    EXPECT_EQ(Only({"OnCreated", "OnActivated", "OnDeactivated", "OnDestroyed"}),
              (Strings{"SA.OnDeactivated", "SA.OnDestroyed", "SB.OnCreated", "SB.OnActivated"}));
    EXPECT_EQ(SceneManager::sceneCount(), 1);
}

TEST_F(Scenes, AdditiveKeepsScenesAndUnloadDestroysOnlyItsObjects) {
    SceneManager::LoadScene("SA");
    // Both requests are made before any frame runs and must finish in the same step. SA stays
    // active because an additive load does not take that role.
    SceneManager::LoadScene("SB", LoadSceneMode::Additive);
    Application::Step();
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "SA");
    EXPECT_NE(GameObject::Find("SA_root"), nullptr);
    EXPECT_NE(GameObject::Find("SB_root"), nullptr);
    Journal().clear();
    events.clear();
    auto op = SceneManager::UnloadSceneAsync(SceneManager::GetSceneByName("SB"));
    ASSERT_NE(op, nullptr);
    EXPECT_FALSE(op->isDone);
    Application::Step(2);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(GameObject::Find("SB_root"), nullptr);
    EXPECT_NE(GameObject::Find("SA_root"), nullptr);
    EXPECT_EQ(Only({"OnDeactivated", "OnDestroyed"}), (Strings{"SB.OnDeactivated", "SB.OnDestroyed"}));
    // No "active" event is expected, since SB was not the active scene.
    EXPECT_EQ(events, (Strings{"unloaded SB"}));
    // The last scene can't be unloaded.
    EXPECT_EQ(SceneManager::UnloadSceneAsync("SA"), nullptr);
}

TEST_F(Scenes, AsyncLoadProgressesOverFramesAndHonoursActivation) {
    auto op = SceneManager::LoadSceneAsync("SC");
    ASSERT_NE(op, nullptr);
    // With activation held back, progress stops at 0.9 and no object is built, however many frames
    // pass.
    op->allowSceneActivation = false;
    int completedAt = 0;
    op->completed.Add([&](AsyncOperation&) { completedAt = Time::frameCount(); });
    Application::Step();
    EXPECT_FALSE(op->isDone);
    Application::Step(5);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(GameObject::Find("SC_root"), nullptr);
    op->allowSceneActivation = true;
    Application::Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    // The steps add up to 1 + 5 + 1 = 7, so completion came in the very frame after activation was
    // allowed.
    EXPECT_EQ(completedAt, 7);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "SC");
    bool late = false;
    // A handler added after completion runs inside this call, so a late subscriber misses nothing.
    op->OnCompleted([&](AsyncOperation&) { late = true; });
    EXPECT_TRUE(late);
}

TEST_F(Scenes, UnknownSceneIsLoggedAndChangesNothing) {
    SceneManager::LoadScene("SA");
    Application::Step();
    events.clear();
    SceneManager::LoadScene("Nowhere");
    SceneManager::LoadScene(42);
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
    // Three frames give a wrongly queued load time to show itself.
    Application::Step(3);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "SA");
    EXPECT_NE(GameObject::Find("SA_root"), nullptr);
    EXPECT_TRUE(log->Contains("Scene \"Nowhere\" couldn't be loaded because it is not in the scene list"));
    EXPECT_TRUE(log->Contains("Scene with build index 42 couldn't be loaded because it is not in the scene list"));
}

TEST_F(Scenes, PersistentObjectsSurviveSingleLoads) {
    SceneManager::LoadScene("SA");
    Application::Step();
    GameObject* keeper = GameObject::Create("Keeper");
    keeper->AddComponent<Probe>()->tag = "keeper";
    GameObject* child = GameObject::Create("KeeperChild", keeper->transform());
    DontDestroyOnLoad(keeper);
    DontDestroyOnLoad(child);  // not a root: warned, ignored
    EXPECT_TRUE(log->ContainsSubstring("DontDestroyOnLoad only works for root objects"));
    // KeeperChild moves along under its parent, although its own request was refused.
    EXPECT_EQ(keeper->scene(), SceneManager::GetPersistentScene());
    Journal().clear();
    SceneManager::LoadScene("SB");
    Application::Step();
    EXPECT_EQ(GameObject::Find("Keeper"), keeper);
    EXPECT_EQ(GameObject::Find("KeeperChild"), child);
    // rfind with position 0 can match only at the start of the line, so a result of 0 means the
    // line belongs to the keeper.
    for (auto& line : Only({"OnDeactivated", "OnDestroyed"})) EXPECT_NE(line.rfind("keeper.", 0), 0u) << line;
    // The persistent scene is not part of the count; SB is the one scene counted.
    EXPECT_EQ(SceneManager::sceneCount(), 1);
}

TEST_F(Scenes, ObjectsCreatedOutsideLoadsGoToActiveScene) {
    SceneManager::LoadScene("SA");
    SceneManager::LoadScene("SB", LoadSceneMode::Additive);
    Application::Step();
    GameObject* go = GameObject::Create("free");
    EXPECT_EQ(go->scene().name(), "SA");
    EXPECT_TRUE(SceneManager::SetActiveScene(SceneManager::GetSceneByName("SB")));
    // Changing the active scene by hand raises the event at once, without a frame step.
    EXPECT_EQ(events.back(), "active SA->SB");
    EXPECT_EQ(GameObject::Create("free2")->scene().name(), "SB");
    // SB_loose was created without a parent while SA was active, yet it belongs to SB because SB's
    // builder made it.
    EXPECT_EQ(GameObject::Find("SB_loose")->scene().name(), "SB");
}

TEST_F(Scenes, TimeSinceLevelLoadRestartsOnSingleLoad) {
    // These 30 frames put about half a second on the clock, so a load that failed to restart it
    // would be noticed.
    Application::Step(30);
    SceneManager::LoadScene("SA");
    Application::Step();
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.0f, 1e-5f);
    Application::Step(60);
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 1.0f, 1e-4f);
}
