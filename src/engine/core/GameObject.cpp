/*
 * Creates, copies, finds and tears down GameObjects and their components, and keeps the registry
 * of templates they can be built from. CreateWithTransform links each new object into a parent or
 * a scene, and Attach adds components; both then let World decide which hooks are due. Instantiate
 * builds or copies a tree under a root marked as under construction, places it, and only then has
 * Builder::Finish wake it, so hooks see a complete tree in its final place. Slot 0 of an object's
 * component list holds its Transform, and much of the code relies on that.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <map>

#include "engine/core/Instantiate.h"
#include "engine/core/detail/World.h"
#include "engine/util/Log.h"

namespace Engine {

using Detail::SceneData;
using Detail::World;

// ---------------------------------------------------------------- Component

Component::Component(const Component& other) : Object(other), _enabled(other._enabled) {}

Component::~Component() {
    // Freed without going through the world (a GameObject torn down directly):
    // keep the world's lists free of dangling entries.
    if (_frameIndex >= 0 || _pendingStartIndex >= 0) World::Get().RemoveActive(this);
    // A null name selects the routines of this host whatever they are called; they must not
    // outlive the component they run on.
    if (_routineCount > 0) World::Get().routines.StopForHost(this, nullptr);
}

Transform* Component::transform() const { return _gameObject ? _gameObject->transform() : nullptr; }

// Returns a reference, so a component without an object needs a lasting empty string to refer to.
const std::string& Component::name() const {
    static const std::string none;
    return _gameObject ? _gameObject->name : none;
}

bool Component::CompareTag(const std::string& tag) const { return _gameObject && _gameObject->tag == tag; }

void Component::SetEnabled(bool value) {
    // Setting the same value again must not reach the world as a change. Otherwise UpdateComponent
    // decides whether hooks are due, since an enabled component on an inactive object is still not
    // active.
    if (_enabled == value) return;
    _enabled = value;
    World::Get().UpdateComponent(this);
}

RoutineHandle Component::StartRoutine(Routine routine) { return StartRoutine(std::string(), std::move(routine)); }

RoutineHandle Component::StartRoutine(std::string name, Routine routine) {
    return World::Get().routines.Start(this, std::move(name), std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) { handle.Stop(); }
void Component::StopRoutines(const std::string& name) { World::Get().routines.StopForHost(this, &name); }
void Component::StopAllRoutines() { World::Get().routines.StopForHost(this, nullptr); }

namespace {
// The parameters are taken by value on purpose: a coroutine keeps its own copies of them across
// the wait, while a reference would point to an argument long gone when it resumes.
Routine AfterSeconds(float seconds, bool realtime, std::function<void()> action) {
    if (realtime)
        co_await Wait::SecondsRealtime(seconds);
    else
        co_await Wait::Seconds(seconds);
    if (action) action();
}
Routine NextFrame(std::function<void()> action) {
    co_await Wait::Frame();
    if (action) action();
}
Routine AfterEndOfFrame(std::function<void()> action) {
    co_await Wait::EndOfFrame();
    if (action) action();
}
Routine OnCondition(std::function<bool()> condition, std::function<void()> action) {
    co_await Wait::Until(std::move(condition));
    if (action) action();
}
}  // namespace

// The timer is an ordinary unnamed routine of this component, so StopAllRoutines cancels it too,
// and StartRoutine's refusal on an inactive object applies.
RoutineHandle Component::RunAfterSeconds(float seconds, std::function<void()> action) {
    return StartRoutine(AfterSeconds(seconds, false, std::move(action)));
}
RoutineHandle Component::RunAfterSecondsRealtime(float seconds, std::function<void()> action) {
    return StartRoutine(AfterSeconds(seconds, true, std::move(action)));
}
RoutineHandle Component::RunNextFrame(std::function<void()> action) { return StartRoutine(NextFrame(std::move(action))); }
RoutineHandle Component::RunAfterEndOfFrame(std::function<void()> action) {
    return StartRoutine(AfterEndOfFrame(std::move(action)));
}
RoutineHandle Component::RunOnCondition(std::function<bool()> condition, std::function<void()> action) {
    return StartRoutine(OnCondition(std::move(condition), std::move(action)));
}

void Component::RegisterMessageHandler(std::string method, std::function<void(const std::string&)> handler) {
    // The list is allocated on first use, so components without handlers carry just a null
    // pointer.
    if (!_messageHandlers) _messageHandlers = std::make_unique<decltype(_messageHandlers)::element_type>();
    for (auto& [m, h] : *_messageHandlers)
        if (m == method) {
            // A method name has at most one handler; registering it again replaces the old one in
            // its place.
            h = std::move(handler);
            return;
        }
    _messageHandlers->emplace_back(std::move(method), std::move(handler));
}

void Component::UnregisterMessageHandler(const std::string& method) {
    if (!_messageHandlers) return;
    auto& v = *_messageHandlers;
    v.erase(std::remove_if(v.begin(), v.end(), [&](auto& e) { return e.first == method; }), v.end());
}

bool Component::DeliverMessage(const std::string& method, const std::string& text) {
    if (!_messageHandlers) return false;
    for (auto& [m, h] : *_messageHandlers) {
        // A handler registered as an empty function counts as none, so the result stays false.
        if (m != method || !h) continue;
        // Unregistering erases from the vector being walked and would destroy the function while
        // it runs; the local copy outlives that. For the same reason the loop is left right after
        // the call.
        auto handler = h;  // the handler may unregister itself
        try {
            handler(text);
        } catch (const std::exception& e) {
            Log::Exception("Exception in message \"" + method + "\" to \"" + name() + "\": " + e.what());
        }
        // A handler that threw a std::exception has still run, so the message counts as delivered.
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- GameObject

GameObject* GameObject::CreateWithTransform(std::string name, std::unique_ptr<Transform> t, Transform* parent,
                                           bool constructing) {
    World& w = World::Get();
    auto* go = new GameObject();
    go->name = std::move(name);
    go->_constructing = constructing;
    go->_transform = t.get();
    go->_rectTransform = t->AsRectTransform();
    t->_gameObject = go;
    // The Transform goes in first and so takes slot 0, which CloneTree, ReplaceTransformWith and
    // the destructor count on.
    go->_components.push_back(std::move(t));
    if (parent) {
        go->_transform->_parent = parent;
        parent->_children.push_back(go->_transform);
        parent->OnChildrenChanged();
    } else {
        // Without a parent the object becomes a root of the target scene, which BuildTemplate and
        // CloneRoot steer through buildTarget.
        w.AddRoot(w.TargetScene(), go);
    }
    // Comes last because it can wake the object: by now name, Transform and parent are set. With
    // constructing true the object counts as inactive and waits for Builder::Finish.
    w.Refresh(go, w.ParentActive(go));
    return go;
}

GameObject::~GameObject() {
    // Components first, the Transform last: their destructors may read it.
    while (_components.size() > 1) _components.pop_back();
    _components.clear();
}

Scene GameObject::scene() const {
    SceneData* s = World::Get().SceneOf(this);
    return s ? Scene::FromHandle(s->handle) : Scene();
}

void GameObject::SetActive(bool value) {
    if (_activeSelf == value) return;
    // Only the object's own flag changes here. Under an inactive parent it is remembered, and
    // Refresh takes the parent's state into account before waking anything.
    _activeSelf = value;
    World& w = World::Get();
    w.Refresh(this, w.ParentActive(this));
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* p = c.get();
    // The back pointer and the list entry must be in place before UpdateComponent, which may run
    // OnCreated at once; that hook can then use gameObject() and find its siblings.
    p->_gameObject = this;
    _components.push_back(std::move(c));
    World::Get().UpdateComponent(p);
}

// Swaps the Transform for another kind while the object keeps its placement, parent, children and
// other components. All links are moved to the new one before the old one is freed.
void GameObject::ReplaceTransformWith(std::unique_ptr<Transform> t) {
    Transform* old = _transform;
    Transform* nt = t.get();
    nt->CopyPlacementFrom(*old);
    nt->_gameObject = this;
    nt->_parent = old->_parent;
    // Replaces the pointer where it stands, so sibling order is kept: children A, old, B become A,
    // new, B.
    if (old->_parent) std::replace(old->_parent->_children.begin(), old->_parent->_children.end(), old, nt);
    nt->_children = std::move(old->_children);
    // The old Transform is cut off from the tree before it dies, so it no longer refers to
    // children or a parent that now belong to the new one.
    old->_children.clear();
    old->_parent = nullptr;
    for (Transform* c : nt->_children) c->_parent = nt;
    _transform = nt;
    _rectTransform = nt->AsRectTransform();
    // Keeps the old Transform alive until slot 0 and the cached pointers name its successor.
    std::unique_ptr<Component> previous = std::move(_components[0]);
    _components[0] = std::move(t);
    nt->Invalidate();
    previous.reset();
    World::Get().UpdateComponent(nt);
}

void GameObject::NotifyOverlap(bool enter, Collider2D& other) {
    // Hooks may add or destroy components, which would upset a walk over _components itself. The
    // list of Refs is fixed before the first call: a component added by a hook is not called this
    // time, and one freed meanwhile is skipped by the null check below.
    std::vector<Ref<Component>> comps;
    for (auto& c : _components) comps.emplace_back(c.get());
    for (auto& r : comps) {
        Component* c = r.Get();
        if (!c || c->_destroyPending) continue;
        try {
            if (enter)
                c->OnOverlapEnter(other);
            else
                c->OnOverlapExit(other);
        } catch (const std::exception& e) {
            // Logged per component, so a hook that throws a std::exception doesn't keep the
            // remaining ones from hearing of the overlap.
            Log::Exception(std::string("Exception in ") + (enter ? "OnOverlapEnter" : "OnOverlapExit") + " of \"" +
                           name + "\": " + e.what());
        }
    }
}

namespace {
// Searches depth first, the object before its children. An inactive object ends the search of its
// whole branch, since nothing below it can be active in the hierarchy.
GameObject* FindIn(GameObject* g, const std::string& name) {
    if (!g->activeInHierarchy()) return nullptr;
    if (g->name == name) return g;
    for (Transform* c : g->transform()->children())
        if (GameObject* f = FindIn(c->gameObject(), name)) return f;
    return nullptr;
}
template <class Fn>
void ForEachActive(GameObject* g, Fn&& fn) {
    if (!g->activeInHierarchy()) return;
    fn(g);
    for (Transform* c : g->transform()->children()) ForEachActive(c->gameObject(), fn);
}
}  // namespace

// A plain name matches an active object at any depth, while a name with a slash is a path that
// starts at a root. "UI/Menu/Title" needs a root called "UI" and looks up "Menu/Title" from there.
// An empty name finds nothing.
GameObject* GameObject::Find(const std::string& name) {
    if (name.empty()) return nullptr;
    auto scenes = World::Get().LoadedScenes(true);
    size_t slash = name.find('/');
    if (slash != std::string::npos) {
        std::string rootName = name.substr(0, slash);
        std::string rest = name.substr(slash + 1);
        for (SceneData* s : scenes)
            for (GameObject* r : s->roots) {
                if (!r->activeInHierarchy() || r->name != rootName) continue;
                // A miss goes on to the next root, so several roots of the same name are tried in
                // turn. The target must itself be active, as the root's state says nothing about
                // the objects below it.
                if (Transform* t = r->transform()->Find(rest); t && t->gameObject()->activeInHierarchy())
                    return t->gameObject();
            }
        return nullptr;
    }
    for (SceneData* s : scenes)
        for (GameObject* r : s->roots)
            if (GameObject* f = FindIn(r, name)) return f;
    return nullptr;
}

// Collects every match and answers the first in scene and tree order, so it costs as much as the
// full search.
GameObject* GameObject::FindWithTag(const std::string& tag) {
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    for (SceneData* s : World::Get().LoadedScenes(true))
        for (GameObject* r : s->roots)
            ForEachActive(r, [&](GameObject* g) {
                if (g->tag == tag) out.push_back(g);
            });
    return out;
}

// ---------------------------------------------------------------- templates

namespace {
std::map<std::string, std::unique_ptr<Template>>& TemplateRegistry() {
    // Allocated once and never deleted, so the registry remains usable while other static objects
    // are destroyed at exit.
    static auto* r = new std::map<std::string, std::unique_ptr<Template>>();
    return *r;
}
}  // namespace

// The part after the last slash: "ui/menu/Button" gives "Button", and a path without a slash is
// returned whole.
std::string Template::RootName() const {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void Templates::Register(std::string path, std::function<void(GameObject& root)> build) {
    auto t = std::make_unique<Template>();
    t->path = path;
    t->build = std::move(build);
    // Keep the address stable: callers may hold the pointer across registrations.
    auto& slot = TemplateRegistry()[path];
    // Registering a known path again overwrites the Template in place, so a pointer obtained
    // earlier builds the new version from then on.
    if (slot)
        *slot = std::move(*t);
    else
        slot = std::move(t);
}

const Template* Templates::Find(const std::string& path) {
    auto it = TemplateRegistry().find(path);
    return it == TemplateRegistry().end() ? nullptr : it->second.get();
}

// Frees the templates, so pointers obtained from Find are no longer valid afterwards.
void Templates::Clear() { TemplateRegistry().clear(); }

// ---------------------------------------------------------------- Instantiate

namespace {
// New objects belong in the scene of their future parent; the target scene is the choice when
// there is no parent or it has no scene.
SceneData* SceneForNew(Transform* parent) {
    World& w = World::Get();
    if (parent) {
        if (SceneData* s = w.SceneOf(parent->gameObject())) return s;
    }
    return w.TargetScene();
}

void Place(GameObject* root, Transform* parent, bool worldPositionStays) {
    if (parent) root->transform()->SetParent(parent, worldPositionStays);
}

void PlaceAt(GameObject* root, Vector3 position, Quaternion rotation, Transform* parent) {
    // Parenting comes first, so that it can't alter the position and rotation set after it.
    if (parent) root->transform()->SetParent(parent, true);
    root->transform()->SetPosition(position);
    root->transform()->SetRotation(rotation);
}
}  // namespace

}  // namespace Engine

namespace Engine::Detail {
// Building helpers that need private access.
struct Builder {
    static GameObject* NewRoot(std::string name) {
        return GameObject::CreateWithTransform(std::move(name), std::make_unique<Transform>(), nullptr, true);
    }
    static void Finish(GameObject* root) {
        World& w = World::Get();
        // The flag must be cleared before Refresh, or the root would still count as inactive and
        // the tree would stay asleep.
        root->_constructing = false;
        w.Refresh(root, w.ParentActive(root));
    }
    // Copies an object and everything below it, recording each original with its copy in the map
    // so OnCloned can redirect references. Only the topmost call has a null parent and creates the
    // root under construction; the recursive calls hang their copies below it.
    static GameObject* CloneTree(const GameObject& src, CloneMap& map, Transform* parent) {
        std::unique_ptr<Transform> t;
        if (auto c = src._transform->Clone()) {
            t.reset(dynamic_cast<Transform*>(c.release()));
        }
        // A Transform whose Clone gives nothing is replaced by a plain one with the same
        // placement, because an object can't exist without one.
        if (!t) {
            t = std::make_unique<Transform>();
            t->CopyPlacementFrom(*src._transform);
        }
        map.Add(src._transform, t.get());
        // The copy's root is under construction: nothing in the copy wakes early.
        GameObject* go = GameObject::CreateWithTransform(src.name, std::move(t), parent, parent == nullptr);
        go->tag = src.tag;
        go->layer = src.layer;
        // Written directly instead of through SetActive, which would refresh the object in the
        // middle of copying; Finish evaluates the flags later.
        go->_activeSelf = src._activeSelf;
        map.Add(&src, go);
        // Starts at 1 because slot 0, the Transform, has been copied above.
        for (size_t i = 1; i < src._components.size(); ++i) {
            const Component* c = src._components[i].get();
            // Components and children already due for destruction are left out, so the copy
            // doesn't bring back what the original is about to lose.
            if (c->_destroyPending) continue;
            std::unique_ptr<Component> copy = c->Clone();
            if (!copy) {
                Log::Warning("Instantiate: a component of \"" + src.name + "\" can't be copied and was left out");
                continue;
            }
            map.Add(c, copy.get());
            go->Attach(std::move(copy));
        }
        for (Transform* child : src._transform->_children) {
            if (child->gameObject()->_destroyPending) continue;
            CloneTree(*child->gameObject(), map, go->_transform);
        }
        return go;
    }
    // Runs through the tree parent first, once all copies exist and the map is complete. An
    // exception derived from std::exception is logged and the walk goes on.
    static void CallOnCloned(GameObject* g, const CloneMap& map) {
        for (auto& c : g->_components) {
            try {
                c->OnCloned(map);
            } catch (const std::exception& e) {
                Log::Exception("Exception in OnCloned of \"" + g->name + "\": " + e.what());
            }
        }
        for (Transform* child : g->_transform->_children) CallOnCloned(child->gameObject(), map);
    }
};
}  // namespace Engine::Detail

namespace Engine {

using Detail::Builder;

namespace {
GameObject* BuildTemplate(const Template& tmpl, Transform* parent) {
    // Created active but under construction, so it counts as inactive.
    World& w = World::Get();
    SceneData* saved = w.buildTarget;
    // NewRoot is given no parent, so its scene comes from buildTarget. The old value is restored
    // before the build function runs, so objects which that function creates on its own aren't
    // drawn into this scene.
    w.buildTarget = SceneForNew(parent);
    GameObject* root = Builder::NewRoot(tmpl.RootName());
    w.buildTarget = saved;
    // The build function may destroy the root; the Ref then yields null, and Instantiate returns
    // null instead of a dangling pointer. If it throws a std::exception, the part built so far is
    // still used.
    Ref<GameObject> ref(root);
    try {
        if (tmpl.build) tmpl.build(*root);
    } catch (const std::exception& e) {
        Log::Exception("Exception while building template \"" + tmpl.path + "\": " + e.what());
    }
    return ref.Get();
}

GameObject* CloneRoot(const GameObject& original, CloneMap& map, Transform* parent) {
    World& w = World::Get();
    SceneData* saved = w.buildTarget;
    w.buildTarget = SceneForNew(parent);
    // Copied with a null parent even when one was given, and attached later by Place. Cloning an
    // object beneath itself thus doesn't add to the child lists while they are being walked.
    GameObject* root = Builder::CloneTree(original, map, nullptr);
    w.buildTarget = saved;
    // Only the root is renamed: "Enemy" becomes "Enemy(Clone)", while its children keep their
    // names. Copying that copy adds the suffix again.
    root->name = original.name + "(Clone)";
    return root;
}
}  // namespace

GameObject* Instantiate(const Template& tmpl, Transform* parent, bool worldPositionStays) {
    GameObject* root = BuildTemplate(tmpl, parent);
    if (!root) return nullptr;
    // Placed before Finish, so OnCreated and OnActivated already see the final parent and
    // position.
    Place(root, parent, worldPositionStays);
    Builder::Finish(root);
    return root;
}

GameObject* Instantiate(const Template& tmpl, Vector3 position, Quaternion rotation, Transform* parent) {
    GameObject* root = BuildTemplate(tmpl, parent);
    if (!root) return nullptr;
    PlaceAt(root, position, rotation, parent);
    Builder::Finish(root);
    return root;
}

GameObject* Instantiate(const std::string& templatePath, Transform* parent, bool worldPositionStays) {
    const Template* t = Templates::Find(templatePath);
    if (!t) {
        Log::Error("Instantiate: no template \"" + templatePath + "\"");
        return nullptr;
    }
    return Instantiate(*t, parent, worldPositionStays);
}

GameObject* Instantiate(const std::string& templatePath, Vector3 position, Quaternion rotation, Transform* parent) {
    const Template* t = Templates::Find(templatePath);
    if (!t) {
        Log::Error("Instantiate: no template \"" + templatePath + "\"");
        return nullptr;
    }
    return Instantiate(*t, position, rotation, parent);
}

// Leaves the filled map with the caller, who can look up the copy of any original object or
// component that was copied. OnCloned runs before Finish, so references are redirected before the
// copies wake.
GameObject* InstantiateMapped(const GameObject& original, Transform* parent, bool worldPositionStays, CloneMap& map) {
    GameObject* root = CloneRoot(original, map, parent);
    Place(root, parent, worldPositionStays);
    Builder::CallOnCloned(root, map);
    Builder::Finish(root);
    return root;
}

GameObject* Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    CloneMap map;
    return InstantiateMapped(original, parent, worldPositionStays, map);
}

GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
    CloneMap map;
    GameObject* root = CloneRoot(original, map, parent);
    PlaceAt(root, position, rotation, parent);
    Builder::CallOnCloned(root, map);
    Builder::Finish(root);
    return root;
}

// ---------------------------------------------------------------- destroy etc.

void Destroy(GameObject* object, float delay) { World::Get().QueueDestroy(object, delay); }
void Destroy(Component* component, float delay) { World::Get().QueueDestroy(component, delay); }
void DestroyImmediate(GameObject* object) {
    if (object) World::Get().DestroyNow(object);
}
void DestroyImmediate(Component* component) {
    if (!component) return;
    // Refused because the object's own code and its children depend on the Transform; it goes only
    // with the whole object.
    if (dynamic_cast<Transform*>(component)) {
        Log::Error("DestroyImmediate: the Transform of \"" + component->name() + "\" can't be destroyed");
        return;
    }
    World::Get().DestroyComponentNow(component);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // A child lives in the scene of its root, so it can't be moved on its own; the call then
    // changes nothing but logs a warning.
    if (object->parentObject()) {
        Log::Warning("DontDestroyOnLoad only works for root objects: \"" + object->name + "\"");
        return;
    }
    SceneManager::MoveGameObjectToScene(object, SceneManager::GetPersistentScene());
}

void SendMessage(const std::string& objectName, const std::string& method, const std::string& text) {
    // Only the names and text are stored. The object isn't looked up here, so it need not exist
    // yet when the message is sent.
    World::Get().messages.push_back({objectName, method, text});
}

}  // namespace Engine
