// The cameras the frame asks for (active ones in walk order, by depth, the
// main one) answered from the cameras that exist must be what a walk over
// every object of the loaded scenes finds, through every change of the tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/SceneWalk.h"
#include "engine/util/Log.h"

using namespace Engine;

namespace {

// Compares the Camera queries with a fresh walk over the scenes after each kind of change. The
// application and the scene list are global, so both are reset before and after every test.
class CameraRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::ResetForTests();
        SceneList::Clear();
        // Scene "Cams": a root camera and a camera under an inactive holder.
        SceneList::Register(0, "Cams", [](Scene& scene) {
            GameObject* a = scene.CreateGameObject("cams_a");
            a->AddComponent<Camera>()->depth = 2;
            GameObject* holder = scene.CreateGameObject("cams_holder");
            GameObject* b = GameObject::Create("cams_b", holder->transform());
            b->AddComponent<Camera>()->depth = -1;
            b->tag = "MainCamera";
            // Switched off after the camera is added, so cams_b starts out hidden by its parent
            // although it is active itself.
            holder->SetActive(false);
        });
        SceneList::Register(1, "Plain", [](Scene& scene) { scene.CreateGameObject("plain"); });
    }
    void TearDown() override {
        Application::ResetForTests();
        SceneList::Clear();
    }

    // The tag goes on the object, not the camera, so every camera on that object counts as tagged.
    static Camera* Add(GameObject* go, float depth, bool mainTag = false) {
        Camera* c = go->AddComponent<Camera>();
        c->depth = depth;
        if (mainTag) go->tag = "MainCamera";
        return c;
    }

    // Every question against the walk's answer.
    static void ExpectWalk(const std::string& step) {
        std::vector<Camera*> walk;
        SceneWalk::Collect(walk);
        EXPECT_EQ(Camera::activeCameras(), walk) << step;
        std::vector<Camera*> byDepth = walk;
        // The sort must be stable: cameras of equal depth keep their walk order. Walk order c1,
        // c1b, cg, c2 with depths 1, 0, 0, 0 becomes c1b, cg, c2, c1.
        std::stable_sort(byDepth.begin(), byDepth.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
        EXPECT_EQ(Camera::allCameras(), byDepth) << step;
        Camera* main = nullptr;
        // The first tagged camera in walk order wins; depth plays no part.
        for (Camera* c : walk)
            if (!main && c->gameObject()->CompareTag("MainCamera")) main = c;
        // With no tagged camera the first of the walk is taken, which need not be the one of
        // lowest depth.
        if (!main && !walk.empty()) main = walk.front();
        EXPECT_EQ(Camera::main(), main) << step;
    }

    ScopedLogCapture log;
};

TEST_F(CameraRegistryTest, AnswersAsTheWalkThroughChangesOfTheTree) {
    ExpectWalk("no camera");
    GameObject* r1 = GameObject::Create("r1");
    GameObject* r2 = GameObject::Create("r2");
    GameObject* child = GameObject::Create("child", r1->transform());
    GameObject* grandchild = GameObject::Create("grandchild", child->transform());
    // Added in the order c2, cg, c1, c1b, the reverse of the objects' places in the tree, so
    // answering in creation order would fail.
    Camera* c2 = Add(r2, 0);
    Camera* cg = Add(grandchild, 0);  // same depth: walk order decides
    Camera* c1 = Add(r1, 1);
    Camera* c1b = Add(r1, 0, true);  // second camera of one object, after its first
    ExpectWalk("created");
    // Pins the order by hand too, so the walk itself is checked once and not just agreement with
    // it.
    ASSERT_EQ(Camera::activeCameras(), (std::vector<Camera*>{c1, c1b, cg, c2}));

    // r1 stays tagged, so c1, which comes before c1b, is the main camera before and after this.
    c1b->SetEnabled(false);
    ExpectWalk("main camera disabled");
    child->SetActive(false);
    ExpectWalk("branch deactivated");
    child->SetActive(true);
    c1b->SetEnabled(true);
    ExpectWalk("reactivated");

    // Moves cg behind c2: the order becomes c1, c1b, c2, cg.
    grandchild->transform()->SetParent(r2->transform());
    ExpectWalk("re-parented under a later root");
    // Now r2's branch comes first: c2, cg, c1, c1b.
    r2->transform()->SetAsFirstSibling();
    ExpectWalk("roots reordered");
    // Possible only because grandchild has left child; before that it would have closed a loop.
    child->transform()->SetParent(grandchild->transform());
    ExpectWalk("a branch moved under a camera's object");

    GameObject* inactive = GameObject::Create("inactive");
    inactive->SetActive(false);
    Camera* late = Add(inactive, -5);
    ExpectWalk("camera added to an inactive object");
    inactive->SetActive(true);
    ExpectWalk("its object activated");

    GameObject* copy = Instantiate(*r1);
    ExpectWalk("object with cameras copied");
    // r1 has lost its child branch by now, so the two are the copies of c1 and c1b.
    EXPECT_EQ(copy->GetComponents<Camera>().size(), 2u);

    Destroy(late);  // the component: gone from the walk at once
    ExpectWalk("camera component destroyed");
    Destroy(r2);  // the object: found until the end of the frame
    ExpectWalk("object destroyed, frame not over");
    Application::Step(1);
    ExpectWalk("after the frame");
    const std::vector<Camera*> left = Camera::activeCameras();
    // cg went with r2, since grandchild hangs below it. The pointer is only compared, never
    // followed.
    EXPECT_EQ(std::find(left.begin(), left.end(), cg), left.end());
    DestroyImmediate(c1);
    ExpectWalk("destroyed at once");

    DontDestroyOnLoad(copy);
    SceneManager::LoadScene("Cams");
    ExpectWalk("load requested");
    Application::Step(1);
    ExpectWalk("scene loaded over the old one (persistent copy kept)");
    SceneManager::LoadScene("Plain", LoadSceneMode::Additive);
    Application::Step(1);
    GameObject* extra = GameObject::Create("extra");  // the active scene: Cams
    // The same depth as cams_a's camera, so the walk order has to settle the tie.
    Add(extra, 2);
    SceneManager::MoveGameObjectToScene(extra, SceneManager::GetSceneByName("Plain"));
    ExpectWalk("additive scene with a camera moved in");
    for (GameObject* root : SceneManager::GetSceneByName("Cams").GetRootGameObjects())
        if (root->name == "cams_holder") root->SetActive(true);
    ExpectWalk("holder activated: the tagged camera is main");
    SceneManager::UnloadSceneAsync("Cams");
    // The unload is asynchronous, so it is given three frames to finish.
    for (int i = 0; i < 3; ++i) Application::Step(1);
    ExpectWalk("scene unloaded");
    SceneManager::LoadScene("Plain");
    Application::Step(1);
    ExpectWalk("single load: only the persistent cameras");
    // Only copy's two cameras remain: the single load also removed the earlier Plain scene, with
    // extra in it.
    EXPECT_EQ(Camera::activeCameras().size(), 2u);
}

}  // namespace
