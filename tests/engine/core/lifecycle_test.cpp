/*
 * Checks when component hooks run as objects are created, activated, reparented, cloned and
 * destroyed, and what references and lookups answer meanwhile. Probe components write their hooks
 * to a shared journal under their tag, so a test typically builds a tree, clears the journal,
 * acts, and compares the lines left. Waking happens inside the activating call, while OnStarted,
 * the frame hooks and ordinary destruction need Application::Step. Where the two differ, tests
 * assert right after the call and again after a step.
 */
#include "CoreFixture.h"

using namespace Engine;
using namespace CoreTest;
using Strings = std::vector<std::string>;

namespace {
class Lifecycle : public CoreTestBase {};

// The tag is set after AddComponent returns. On an active object OnCreated and OnActivated have
// run by then and are journaled under the default tag "p"; on an inactive object or inside a
// template builder the hooks come later and carry the new tag.
Probe* AddProbe(GameObject* go, const std::string& tag) {
    auto* p = go->AddComponent<Probe>();
    p->tag = tag;
    return p;
}
}  // namespace

TEST_F(Lifecycle, AddComponentOnActiveObjectRunsCreatedThenActivatedAtOnce) {
    GameObject* go = GameObject::Create("a");
    Journal().clear();
    go->AddComponent<Probe>();
    EXPECT_EQ(Journal(), (Strings{"p.OnCreated", "p.OnActivated"}));
}

// Creation is a one-time step held back until the object is first active; a later activation
// repeats OnActivated alone. Two activations here therefore leave one OnCreated and two
// OnActivated.
TEST_F(Lifecycle, InactiveObjectDefersCreationUntilFirstActivation) {
    GameObject* go = GameObject::Create("a");
    go->SetActive(false);
    go->AddComponent<Probe>();
    EXPECT_TRUE(Journal().empty());
    go->SetActive(true);
    EXPECT_EQ(Journal(), (Strings{"p.OnCreated", "p.OnActivated"}));
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(Only({"OnCreated"}).size(), 1u);
    EXPECT_EQ(Only({"OnActivated"}).size(), 2u);
}

TEST_F(Lifecycle, TemplateInstantiateWakesWholeTreeInsideTheCall) {
    // The builder fills in the root while hooks are held back, so tags and children are in place
    // before the first OnCreated. Waking then goes parent first, with both hooks of the root run
    // before its child's.
    Templates::Register("Test/Thing", [](GameObject& root) {
        AddProbe(&root, "root");
        GameObject* child = GameObject::Create("child", root.transform());
        AddProbe(child, "child");
        // Nothing wakes while the template is being built.
        EXPECT_TRUE(Journal().empty());
    });
    GameObject* go = Instantiate("Test/Thing");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->name, "Thing");
    EXPECT_EQ(Journal(), (Strings{"root.OnCreated", "root.OnActivated", "child.OnCreated", "child.OnActivated"}));
    EXPECT_EQ(go->transform()->childCount(), 1);
}

TEST_F(Lifecycle, TemplateRootLeftInactiveByBuilderStaysAsleep) {
    Templates::Register("Test/Sleeper", [](GameObject& root) {
        AddProbe(&root, "root");
        // The builder's own SetActive(false) is respected when the tree would wake, so even
        // OnCreated waits for a later activation.
        root.SetActive(false);
    });
    GameObject* go = Instantiate("Test/Sleeper");
    EXPECT_FALSE(go->activeSelf());
    EXPECT_TRUE(Journal().empty());
}

TEST_F(Lifecycle, UnknownTemplateIsLoggedAndAnswersNull) {
    EXPECT_EQ(Instantiate("Test/Missing"), nullptr);
    EXPECT_TRUE(log->Contains("Instantiate: no template \"Test/Missing\""));
}

// OnStarted runs in the start phase of the current frame when that phase is
// still ahead, otherwise in the next frame's.
struct StartCase {
    const char* name;
    FramePhase createIn;
    int frameOfStart;  // frame count when OnStarted runs
};

class StartTiming : public Lifecycle, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartTiming, StartsBeforeFirstFrameHook) {
    const StartCase& c = GetParam();
    // This makes the frame of creation number 2. Messages and Input come before the start phase,
    // so a probe made there starts in frame 2; Frame and the later phases have passed it, so the
    // start moves to frame 3.
    Application::Step();  // frame 1
    int startedAt = -1, firstFrameAt = -1;
    bool created = false;
    SystemToken token = Application::RegisterSystem(c.createIn, 0, [&] {
        if (created) return;
        created = true;
        Probe* p = GameObject::Create("late")->AddComponent<Probe>();
        p->onHook = [&](Probe&, const std::string& hook) {
            if (hook == "OnStarted") startedAt = Time::frameCount();
            if (hook == "OnFrame" && firstFrameAt < 0) firstFrameAt = Time::frameCount();
        };
    });
    Application::Step(3);
    Application::UnregisterSystem(token);
    EXPECT_EQ(startedAt, c.frameOfStart) << c.name;
    EXPECT_EQ(firstFrameAt, c.frameOfStart) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Phases, StartTiming,
                         ::testing::Values(StartCase{"messages", FramePhase::Messages, 2},
                                           StartCase{"input", FramePhase::Input, 2},
                                           StartCase{"frame", FramePhase::Frame, 3},
                                           StartCase{"late", FramePhase::LateFrame, 3},
                                           StartCase{"end", FramePhase::EndOfFrame, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lifecycle, ObjectCreatedBetweenFramesStartsInNextFrame) {
    Application::Step();
    Probe* p = GameObject::Create("a")->AddComponent<Probe>();
    Journal().clear();
    Application::Step();
    EXPECT_EQ(Only({"OnStarted", "OnFrame"}), (Strings{"p.OnStarted", "p.OnFrame"}));
    EXPECT_TRUE(p->started());
}

TEST_F(Lifecycle, DisabledComponentGetsNoFrameHooksAndStartsWhenEnabled) {
    Probe* p = GameObject::Create("a")->AddComponent<Probe>();
    // Disabling comes after OnActivated but before the first start phase, so OnStarted is still
    // owed. Enabling brings a second OnActivated, and the next frame then runs the start ahead of
    // the frame hooks.
    p->SetEnabled(false);
    Journal().clear();
    Application::Step(2);
    EXPECT_TRUE(Journal().empty());
    p->SetEnabled(true);
    Application::Step();
    EXPECT_EQ(Only({"OnActivated", "OnStarted", "OnFrame", "OnLateFrame"}),
              (Strings{"p.OnActivated", "p.OnStarted", "p.OnFrame", "p.OnLateFrame"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToEndOfFrameAndStaysFindable) {
    GameObject* go = GameObject::Create("target");
    Ref<GameObject> ref(go);
    bool foundAfterDestroy = false;
    // The object is marked in the Frame phase, and the Render callback of the same frame still
    // sees it alive. Find keeps answering it too, unlike GetComponent, which drops a component as
    // soon as it is marked.
    SystemToken t = Application::RegisterSystem(FramePhase::Frame, 0, [&] {
        if (!ref) return;
        Destroy(ref.Get());
        foundAfterDestroy = GameObject::Find("target") != nullptr;
    });
    SystemToken late = Application::RegisterSystem(FramePhase::Render, 0, [&] { EXPECT_TRUE(ref); });
    Application::Step();
    Application::UnregisterSystem(t);
    Application::UnregisterSystem(late);
    EXPECT_TRUE(foundAfterDestroy);
    EXPECT_FALSE(ref);
    EXPECT_EQ(GameObject::Find("target"), nullptr);
}

// Destroy only marks the tree; the hooks run during the next step, deepest object first. Both
// hooks of a child have run before its parent's OnDeactivated.
TEST_F(Lifecycle, DestroyRunsChildrenFirstDeactivatedThenDestroyed) {
    GameObject* root = GameObject::Create("root");
    AddProbe(root, "root");
    GameObject* child = GameObject::Create("child", root->transform());
    AddProbe(child, "child");
    GameObject* grandchild = GameObject::Create("grandchild", child->transform());
    AddProbe(grandchild, "grand");
    Journal().clear();
    Destroy(root);
    EXPECT_TRUE(Journal().empty());
    Application::Step();
    EXPECT_EQ(Only({"OnDeactivated", "OnDestroyed"}),
              (Strings{"grand.OnDeactivated", "grand.OnDestroyed", "child.OnDeactivated", "child.OnDestroyed",
                       "root.OnDeactivated", "root.OnDestroyed"}));
}

TEST_F(Lifecycle, DestroyOfInactiveObjectSkipsDeactivated) {
    GameObject* go = GameObject::Create("a");
    AddProbe(go, "p");
    go->SetActive(false);
    // SetActive(false) has already run OnDeactivated. Its line is cleared here, so the check shows
    // that destruction does not repeat the hook.
    Journal().clear();
    Destroy(go);
    Application::Step();
    EXPECT_EQ(Journal(), (Strings{"p.OnDestroyed"}));
}

TEST_F(Lifecycle, DestroyWithDelayWaitsScaledSeconds) {
    Ref<GameObject> ref(GameObject::Create("a"));
    Destroy(ref.Get(), 0.5f);
    // The checks bracket the 0.5 s delay: alive at 0.45 s, gone at 0.55 s in all. The 0.05 s
    // margins are wider than a frame of 1/60 s, so frame rounding cannot tip the result.
    Application::StepFor(0.45);
    EXPECT_TRUE(ref);
    Application::StepFor(0.1);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, DestroyComponentKeepsObject) {
    GameObject* go = GameObject::Create("a");
    Probe* p = AddProbe(go, "p");
    Ref<Probe> ref(p);
    Destroy(p);
    EXPECT_EQ(go->GetComponent<Probe>(), nullptr);  // pending components no longer answer
    Application::Step();
    EXPECT_FALSE(ref);
    EXPECT_TRUE(Ref<GameObject>(go));
    EXPECT_EQ(Only({"OnDestroyed"}), (Strings{"p.OnDestroyed"}));
}

TEST_F(Lifecycle, TransformCannotBeDestroyedAlone) {
    GameObject* go = GameObject::Create("a");
    Destroy(go->transform());
    DestroyImmediate(go->transform());
    Application::Step();
    EXPECT_NE(go->transform(), nullptr);
    EXPECT_EQ(log->Count(LogLevel::Error), 2u);
}

TEST_F(Lifecycle, RefReadsNullAfterFreeEvenWhenSlotIsReused) {
    GameObject* a = GameObject::Create("a");
    Ref<GameObject> ra(a);
    Ref<Transform> rt(a->transform());
    DestroyImmediate(a);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rt);
    EXPECT_EQ(ra.Get(), nullptr);
    // The freed slots are handed out again; old refs must not see the new objects.
    std::vector<Ref<GameObject>> fresh;
    for (int i = 0; i < 8; ++i) fresh.emplace_back(GameObject::Create("b"));
    bool reused = false;
    // A slot index can go to either a new game object or its transform, so both are compared. An
    // equal index with a null ra shows that a reference checks more than the index.
    for (auto& f : fresh)
        reused |= f.id().index == ra.id().index || Ref<Transform>(f->transform()).id().index == ra.id().index;
    EXPECT_TRUE(reused);
    EXPECT_FALSE(ra);
    EXPECT_NE(fresh[0], ra);
}

TEST_F(Lifecycle, RefsConvertCompareAndHash) {
    GameObject* go = GameObject::Create("a");
    Probe* p = go->AddComponent<Probe>();
    Ref<Probe> rp(p);
    Ref<Component> rc = rp;
    EXPECT_EQ(rc, rp);
    EXPECT_EQ(rc.Cast<Probe>().Get(), p);
    EXPECT_EQ(rc.Cast<Transform>().Get(), nullptr);
    // A reference built afresh from the pointer must hash and compare like the converted one, or
    // this lookup would insert a second entry with value 0.
    std::unordered_map<Ref<Component>, int> m;
    m[rc] = 3;
    EXPECT_EQ(m[Ref<Component>(p)], 3);
    EXPECT_TRUE(Ref<Probe>() == nullptr);
}

TEST_F(Lifecycle, DeactivatingParentDeactivatesChildrenAndBack) {
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child", root->transform());
    AddProbe(child, "child");
    Journal().clear();
    root->SetActive(false);
    // activeSelf is the object's own flag and stays true; activeInHierarchy also depends on the
    // parent. The hooks follow the second one, and coming back does not run OnCreated again.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    root->SetActive(true);
    EXPECT_EQ(Journal(), (Strings{"child.OnDeactivated", "child.OnActivated"}));
}

TEST_F(Lifecycle, ReparentingUnderInactiveParentDeactivates) {
    GameObject* off = GameObject::Create("off");
    off->SetActive(false);
    GameObject* go = GameObject::Create("go");
    AddProbe(go, "p");
    Journal().clear();
    // The move changes activeInHierarchy without touching go's own flag, so it counts as a
    // deactivation and OnDeactivated runs inside SetParent.
    go->transform()->SetParent(off->transform());
    EXPECT_FALSE(go->activeInHierarchy());
    EXPECT_EQ(Journal(), (Strings{"p.OnDeactivated"}));
}

TEST_F(Lifecycle, ComponentQueries) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", root->transform());
    GameObject* b = GameObject::Create("b", a->transform());
    Probe* pa = AddProbe(a, "a");
    Probe* pb = AddProbe(b, "b");
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), pa);
    EXPECT_EQ(b->GetComponentInParent<Probe>(), pb);
    EXPECT_EQ(b->transform()->GetComponentInParent<Transform>(), b->transform());
    EXPECT_EQ(root->GetComponentsInChildren<Probe>(), (std::vector<Probe*>{pa, pb}));
    // Switching a off hides b's probe as well, since b is then inactive in the hierarchy; passing
    // true brings both back.
    a->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Probe>(true), pa);
    EXPECT_EQ(root->GetComponentsInChildren<Probe>(true).size(), 2u);
    EXPECT_EQ(root->GetComponents<Component>().size(), 1u);  // the Transform
}

TEST_F(Lifecycle, FindSeesActiveObjectsByNameAndPath) {
    GameObject* root = GameObject::Create("Canvas");
    GameObject* panel = GameObject::Create("Panel", root->transform());
    GameObject* button = GameObject::Create("Button", panel->transform());
    EXPECT_EQ(GameObject::Find("Button"), button);
    EXPECT_EQ(GameObject::Find("Canvas/Panel/Button"), button);
    EXPECT_EQ(root->transform()->Find("Panel/Button"), button->transform());
    EXPECT_EQ(root->transform()->Find("Panel/Nope"), nullptr);
    // GameObject::Find skips an object with an inactive ancestor, while Transform::Find walks the
    // path below its own transform and ignores the active state.
    panel->SetActive(false);
    EXPECT_EQ(GameObject::Find("Button"), nullptr);
    EXPECT_EQ(root->transform()->Find("Panel/Button"), button->transform());  // inactive included
}

TEST_F(Lifecycle, CloneCopiesTreeComponentsAndRemapsInternalRefs) {
    struct Linker : Component {
        ENGINE_CLONEABLE(Linker)
        Ref<GameObject> target;
        Ref<GameObject> outside;
        int value = 0;
        // The copy first holds the original's references. Remap exchanges one that points into the
        // copied tree for its counterpart and leaves others alone, so target ends at the new kid
        // while outside still points to other.
        void OnCloned(const CloneMap& map) override {
            map.Remap(target);
            map.Remap(outside);
        }
    };
    GameObject* other = GameObject::Create("other");
    GameObject* original = GameObject::Create("orig");
    original->tag = "Player";
    GameObject* child = GameObject::Create("kid", original->transform());
    child->SetActive(false);
    auto* l = original->AddComponent<Linker>();
    l->target = child;
    l->outside = other;
    l->value = 7;
    AddProbe(original, "orig");
    Journal().clear();

    GameObject* copy = Instantiate(*original);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "orig(Clone)");
    EXPECT_EQ(copy->tag, "Player");
    auto* cl = copy->GetComponent<Linker>();
    ASSERT_NE(cl, nullptr);
    EXPECT_EQ(cl->value, 7);
    ASSERT_EQ(copy->transform()->childCount(), 1);
    EXPECT_EQ(cl->target.Get(), copy->transform()->GetChild(0)->gameObject());
    EXPECT_FALSE(cl->target->activeSelf());
    EXPECT_EQ(cl->outside.Get(), other);
    // The copy wakes inside Instantiate, and its lines carry "orig" because the tag is copied
    // before its hooks run.
    EXPECT_EQ(Journal(), (Strings{"orig.OnCreated", "orig.OnActivated"}));

    // A component copy answers the matching component of the new object.
    Probe* p2 = Instantiate(*copy->GetComponent<Probe>());
    ASSERT_NE(p2, nullptr);
    EXPECT_NE(p2->gameObject(), copy);
}

TEST_F(Lifecycle, ComponentWithoutCloneIsLeftOutWithWarning) {
    struct Plain : Component {};
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Plain>();
    // Plain lacks ENGINE_CLONEABLE. The copy is still made, without that component and with a
    // logged message.
    GameObject* copy = Instantiate(*go);
    EXPECT_EQ(copy->GetComponent<Plain>(), nullptr);
    EXPECT_TRUE(log->ContainsSubstring("can't be copied"));
}

TEST_F(Lifecycle, ReplaceTransformKeepsPlacementAndHierarchy) {
    struct Special : Transform {
        ENGINE_CLONEABLE(Special)
    };
    GameObject* parent = GameObject::Create("parent");
    GameObject* go = GameObject::Create("go", parent->transform());
    GameObject* kid = GameObject::Create("kid", go->transform());
    go->transform()->SetLocalPosition({1, 2, 0});
    // The new transform takes over the old one's position, parent, child slot and children, so
    // links from both sides must lead to s. A Transform pointer fetched before this call is no
    // longer the object's transform.
    Special* s = go->ReplaceTransform<Special>();
    EXPECT_EQ(go->transform(), s);
    EXPECT_EQ(go->GetComponent<Special>(), s);
    EXPECT_EQ(s->parent(), parent->transform());
    EXPECT_EQ(parent->transform()->GetChild(0), s);
    EXPECT_EQ(kid->transform()->parent(), s);
    EXPECT_EQ(s->localPosition(), Vector3(1, 2, 0));

    GameObject* made = GameObject::Create<Special>("made");
    EXPECT_NE(dynamic_cast<Special*>(made->transform()), nullptr);
    GameObject* copy = Instantiate(*made);
    EXPECT_NE(dynamic_cast<Special*>(copy->transform()), nullptr);
}

TEST_F(Lifecycle, HookExceptionIsLoggedAndFrameGoesOn) {
    struct Thrower : Component {
        void OnFrame() override { throw std::runtime_error("boom"); }
    };
    // The throwing object is made first, so good's OnFrame shows that the exception ends one hook
    // call and not the phase.
    GameObject::Create("bad")->AddComponent<Thrower>();
    AddProbe(GameObject::Create("good"), "good");
    Journal().clear();
    Application::Step();
    EXPECT_TRUE(log->Contains("Exception in OnFrame of \"bad\": boom"));
    EXPECT_EQ(Only({"OnFrame"}), (Strings{"good.OnFrame"}));
}

TEST_F(Lifecycle, ResetFreesEveryObject) {
    size_t before = Object::LiveCount();
    for (int i = 0; i < 5; ++i) GameObject::Create("x", GameObject::Create("p")->transform())->AddComponent<Probe>();
    EXPECT_GT(Object::LiveCount(), before);
    Application::ResetForTests();
    EXPECT_EQ(Object::LiveCount(), before);
}
