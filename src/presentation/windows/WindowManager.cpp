/*
 * Keeps pop-ups, two parental gates and the toast on one canvas and decides which of them the back
 * key reaches. Opening turns a path into a template and a template into a copy, which is placed
 * beneath the birth-year gate and recorded in _openWindows until the window reports its
 * destruction. The gates are built for one screen type; the window and gate openers first call
 * EnsureScreenType, which replaces them when the type has changed. With nothing open, the back key
 * goes on to OnBackButtonAction and then to the table of back scenes.
 */
#include "engine/util/JsonRecord.h"
#include "presentation/windows/WindowManager.h"

#include <cxxabi.h>

#include <algorithm>
#include <memory>
#include <typeinfo>

#include "core/PersistentInstance.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Scene.h"
#include "engine/core/TestReset.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/util/Log.h"
#include "presentation/gates/ParentalGateDate.h"
#include "presentation/gates/ParentalGateMath.h"
#include "core/LibraryState.h"
#include "presentation/scenes/ScreenLoader.h"
#include "presentation/scenes/ScreenTypeExtensionMethods.h"
#include "presentation/sound/SoundManager.h"
#include "presentation/windows/AndroidDialog.h"
#include "presentation/windows/LumoNotification.h"
#include "presentation/windows/Message.h"
#include "presentation/windows/Window.h"

namespace LumoCore {

namespace {
// Gives the class name without its namespaces for log lines, so LumoCore::Message becomes Message.
// The demangler allocates its result with malloc, hence the unique_ptr that frees it; if
// demangling fails, the mangled name is used instead.
std::string TypeNameOf(const Engine::Component& component) {
    int status = 0;
    const char* mangled = typeid(component).name();
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string full = status == 0 && demangled ? demangled.get() : mangled;
    auto colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

// The component that stands for a gate or the toast: the first one after the transform.
Engine::Component* MainComponentOf(Engine::GameObject* object) {
    if (!object) return nullptr;
    // Index 0 holds the transform. An object with nothing else is represented by that transform,
    // so the back key still sees something open.
    Engine::Component* c = object->GetComponentAt(1);
    return c ? c : object->transform();
}
}  // namespace

void WindowManager::OnCreated() {
    // A later duplicate stops here and sets up neither a gate nor a screen handler.
    if (!LumoCore::KeepFirstInstance(instance, this)) return;
    // Must come first: the scaler's settings and the gate's template are both chosen from this
    // value.
    _screenType = Utils::GetScreenType();
    FitCanvasScalerToScreen();
    GetParentalGateDate();
    // The handler holds a reference it can test instead of a bare this, so a call after the
    // manager is gone does nothing.
    Engine::Ref<WindowManager> self(this);
    _screenHandler.Set([self] {
        if (self) self->OnScreenChanged();
    });
}

void WindowManager::OnDestroyed() {
    _screenHandler.Reset();
    // A duplicate that is destroyed must not clear the pointer to the manager that was kept.
    if (instance == this) instance = nullptr;
}

void WindowManager::OnScreenChanged() {
    if (Utils::GetScreenType() == _screenType) return;
    struct ShownGate {
        bool useDate;
        std::pair<std::function<void()>, std::function<void()>> actions;
    };
    // Collects the actions of gates now on screen. EnsureScreenType below destroys those gates, so
    // the actions have to be taken out first and handed to the new ones afterwards.
    std::vector<ShownGate> shown;
    for (bool useDate : {true, false}) {
        Engine::GameObject* gate = useDate ? _parentalGateDate.Get() : _parentalGateMath.Get();
        if (!gate || !gate->activeSelf()) continue;
        if (auto* date = gate->GetComponent<ParentalGateDate>()) shown.push_back({useDate, date->TakeActions()});
        else if (auto* math = gate->GetComponent<ParentalGateMath>()) shown.push_back({useDate, math->TakeActions()});
    }
    EnsureScreenType();
    for (ShownGate& gate : shown) InitGate(gate.useDate, std::move(gate.actions.first), std::move(gate.actions.second));
    PruneOpenWindows();
    // Walks a copy, because a window that lays itself out again could open or destroy windows and
    // so change _openWindows during the loop.
    const std::vector<Engine::Ref<Window>> open = _openWindows;
    for (const Engine::Ref<Window>& window : open)
        if (window) window->OnScreenShapeChanged();
}

// ---------------------------------------------------------------- windows

Window* WindowManager::OpenWindow(const std::string& windowName, const std::string& templateSuffix) {
    // The name "Shop" with the suffix "_Small" gives "LumoCore/Windows/Shop_Small". A second
    // window of the same name is refused on this route.
    return OpenWindowFromPath(WINDOWS_FOLDER + windowName + templateSuffix, false);
}

Window* WindowManager::OpenWindowFromPath(const std::string& path, bool allowMultipleOfTheSameType) {
    EnsureScreenType();
    const Engine::Template* windowTemplate = Engine::Templates::Find(path);
    if (!windowTemplate) {
        Engine::Log::Error("Window is null for path[" + path + "]");
        return nullptr;
    }
    return OpenWindowFromTemplate(windowTemplate, allowMultipleOfTheSameType);
}

Window* WindowManager::OpenWindowFromTemplate(const Engine::Template* windowTemplate, bool allowMultipleOfTheSameType) {
    // Needed for callers that already hold a template; after OpenWindowFromPath it finds the type
    // unchanged and returns.
    EnsureScreenType();
    if (!windowTemplate) {
        Engine::Log::Error("template is null!");
        return nullptr;
    }
    const std::string name = windowTemplate->RootName();
    // One window per name; one that is still closing counts.
    if (!allowMultipleOfTheSameType && transform()->Find(name)) return nullptr;
    // With the birth-year gate at index 2, the copy is moved to 2 and the gate shifts to 3, so the
    // gate stays on top.
    const int index = IndexAboveOpenWindows();
    Engine::GameObject* copy = Engine::Instantiate(*windowTemplate, transform());
    if (!copy) return nullptr;
    // The lookup for an open window of the same name compares object names, so the copy must carry
    // the template's root name exactly.
    copy->name = name;
    auto* window = copy->GetComponent<Window>();
    if (!window) {
        Engine::Log::Error("Window component is missing on template[" + windowTemplate->path + "]");
        // Destroyed at once and not deferred, so the rejected copy cannot block the next opening
        // under this name.
        Engine::DestroyImmediate(copy);
        return nullptr;
    }
    copy->transform()->SetSiblingIndex(index);
    window->OnWindowOpen();
    // Recorded after OnWindowOpen, so listeners to the open event do not find the window in
    // OpenWindows yet.
    _openWindows.push_back(window);
    return window;
}

// Follows the same steps with a live window as the source. If that source is itself a child of the
// canvas, the name lookup finds it and the call returns null unless multiples are allowed.
Window* WindowManager::OpenWindowFromTemplate(const Window* windowTemplate, bool allowMultipleOfTheSameType) {
    EnsureScreenType();
    if (!windowTemplate || !windowTemplate->gameObject()) {
        Engine::Log::Error("template is null!");
        return nullptr;
    }
    const std::string name = windowTemplate->gameObject()->name;
    if (!allowMultipleOfTheSameType && transform()->Find(name)) return nullptr;
    const int index = IndexAboveOpenWindows();
    Window* window = Engine::Instantiate(*windowTemplate, transform());
    if (!window) return nullptr;
    window->gameObject()->name = name;
    window->transform()->SetSiblingIndex(index);
    window->OnWindowOpen();
    _openWindows.push_back(window);
    return window;
}

void WindowManager::PruneOpenWindows() {
    std::erase_if(_openWindows, [](const Engine::Ref<Window>& w) { return !w; });
}

int WindowManager::IndexAboveOpenWindows() {
    // The birth-year gate lies directly above the open windows; a new window takes its place.
    if (auto* gate = _parentalGateDate.Get()) return gate->transform()->GetSiblingIndex();
    PruneOpenWindows();
    // Without the gate, the result is one above the highest open window: windows at 0 and 3 give
    // 4, and none gives 0. Windows detached for replacement have another parent and are not
    // counted.
    int index = 0;
    for (auto& w : _openWindows)
        if (w->transform()->parent() == transform()) index = std::max(index, w->transform()->GetSiblingIndex() + 1);
    return index;
}

void WindowManager::OnWindowDestroyed(Window* window) {
    // The window is still being destroyed when it calls this, so its reference may not read as
    // empty yet; comparing the pointer removes it in either case.
    std::erase_if(_openWindows, [window](const Engine::Ref<Window>& w) { return !w || w.Get() == window; });
}

// ---------------------------------------------------------------- gates

void WindowManager::EnsureScreenType() {
    ScreenType current = Utils::GetScreenType();
    if (current == _screenType) return;
    // The order matters: the new type is stored first because the scaler and the gate are chosen
    // by it, and the old gates go before GetParentalGateDate, which would otherwise hand back the
    // existing one. The multiplication gate is left to be made on demand.
    _screenType = current;
    DestroyGates();
    FitCanvasScalerToScreen();
    GetParentalGateDate();
}

void WindowManager::DestroyGates() {
    // Destruction is deferred: forget the old gates now so the rebuilt ones are made.
    if (auto* gate = _parentalGateDate.Get()) {
        // Detached at once, so the old gate, still waiting for destruction, holds no place among
        // the canvas's children when the new one is put in.
        gate->transform()->SetParent(nullptr, false);
        Engine::Destroy(gate);
    }
    if (auto* gate = _parentalGateMath.Get()) {
        gate->transform()->SetParent(nullptr, false);
        Engine::Destroy(gate);
    }
    _parentalGateDate.Reset();
    _parentalGateMath.Reset();
}

void WindowManager::FitCanvasScalerToScreen() {
    auto* scaler = GetComponent<Engine::CanvasScaler>();
    if (!scaler) return;
    // A match value of 1 scales by height and 0 by width, so the screen's short side measures 1024
    // units in both shapes.
    if (IsLandscape(_screenType)) {
        scaler->referenceResolution = {2048, 1024};
        scaler->matchWidthOrHeight = 1;
    } else {
        scaler->referenceResolution = {1024, 2048};
        scaler->matchWidthOrHeight = 0;
    }
    // The scaler is switched off and on after its fields are set, so it is enabled again with the
    // new values.
    scaler->SetEnabled(false);
    scaler->SetEnabled(true);
}

Engine::GameObject* WindowManager::GetParentalGateDate() {
    if (auto* gate = _parentalGateDate.Get()) return gate;
    const char* path = IsLandscape(_screenType) ? DATE_GATE_LANDSCAPE : DATE_GATE_PORTRAIT;
    // The gate's templates come with the gates themselves.
    if (!Engine::Templates::Exists(path)) return nullptr;
    // No gate is recorded at this point, so the index comes from the open windows, and a gate
    // rebuilt while windows are open still lands above them.
    const int index = IndexAboveOpenWindows();
    Engine::GameObject* gate = Engine::Instantiate(path, transform());
    if (!gate) return nullptr;
    // Above every open window, below the toast, the other gate and the input blocker.
    gate->transform()->SetSiblingIndex(index);
    // An active gate counts as shown in GetActiveWindow, so an idle one left active would take the
    // back key.
    gate->SetActive(false);
    _parentalGateDate = gate;
    return gate;
}

Engine::GameObject* WindowManager::GetParentalGateMath() {
    if (auto* gate = _parentalGateMath.Get()) return gate;
    const std::string path = std::string(MATH_GATE_PREFIX) + (IsPortrait(Utils::GetScreenType()) ? "Portrait" : "Landscape");
    if (!Engine::Templates::Exists(path)) {
        Engine::Log::Error("Window is null for path[" + path + "]");
        return nullptr;
    }
    Engine::GameObject* gate = Engine::Instantiate(path, transform());
    if (!gate) return nullptr;
    // Taking the blocker's own index pushes the blocker one place up, so it still covers the gate.
    // Unlike the birth-year gate, this one is not hidden here, since InitGate makes it at the
    // moment it is wanted.
    if (auto* blocker = clickBlocker.Get(); blocker && blocker->transform()->parent() == transform())
        gate->transform()->SetSiblingIndex(blocker->transform()->GetSiblingIndex());
    _parentalGateMath = gate;
    return gate;
}

Engine::Transform* WindowManager::ParentalControlTransform() const {
    auto* gate = _parentalGateDate.Get();
    return gate ? gate->transform() : nullptr;
}

void WindowManager::OpenPerentalControlWithAction(std::function<void()> onRightAnswer, std::function<void()> onWrongAnswer,
                                                  bool useDate) {
    EnsureScreenType();
    // Played here and not in InitGate, so this sound is not repeated when a screen change brings a
    // shown gate back.
    PlaySound(prentelControlPopUpSoundName);
    InitGate(useDate, std::move(onRightAnswer), std::move(onWrongAnswer));
}

// Hands both actions to the gate. If the gate cannot be made or lacks its component, they are
// dropped and neither is called.
void WindowManager::InitGate(bool useDate, std::function<void()> onRightAnswer, std::function<void()> onWrongAnswer) {
    if (useDate) {
        Engine::GameObject* gate = GetParentalGateDate();
        if (!gate) {
            Engine::Log::Error("Window is null for path[" +
                               std::string(IsLandscape(_screenType) ? DATE_GATE_LANDSCAPE : DATE_GATE_PORTRAIT) + "]");
            return;
        }
        if (auto* date = gate->GetComponent<ParentalGateDate>()) date->Init(std::move(onRightAnswer), std::move(onWrongAnswer));
    } else {
        Engine::GameObject* gate = GetParentalGateMath();
        if (!gate) return;
        if (auto* math = gate->GetComponent<ParentalGateMath>()) math->Init(std::move(onRightAnswer), std::move(onWrongAnswer));
    }
}

void WindowManager::OpenWindowWithPerentalControl(const std::string& windowName, bool useDate) {
    // The window opens from the right-answer action alone; a wrong answer has no action here. The
    // name is captured by value because the answer comes long after the caller's string may be
    // gone.
    OpenPerentalControlWithAction(
        [windowName] {
            if (instance) instance->OpenWindow(windowName);
        },
        nullptr, useDate);
}

void WindowManager::OpenWindowWithPerentalControlFromPath(const std::string& path, bool useDate) {
    OpenPerentalControlWithAction(
        [path] {
            // The manager is looked up again when the answer arrives, as the one that opened the
            // gate may no longer exist.
            if (instance) instance->OpenWindowFromPath(path, false);
        },
        nullptr, useDate);
}

// ---------------------------------------------------------------- messages, toast, blocker

void WindowManager::ShowMessage(const std::string& title, const std::string& text, const std::string& buttonText,
                                std::function<void()> onCtaClick, bool showCloseButton,
                                std::function<void()> onButtonClick, bool showLogo) {
    EnsureScreenType();
    Message::Show(title, text, buttonText, std::move(onCtaClick), showCloseButton, std::move(onButtonClick), showLogo);
}

void WindowManager::ShowErrorMessage(const std::string& text, std::function<void()> onCtaClick) {
    // Asks for no close button. As the back key leaves message windows alone too, the OK button is
    // the way out.
    ShowMessage("Error", text, "OK", std::move(onCtaClick), false, nullptr, false);
}

void WindowManager::ShowSuccessMessage(const std::string& text, std::function<void()> onCtaClick) {
    ShowMessage("Success", text, "OK", std::move(onCtaClick), false, nullptr, false);
}

void WindowManager::OpenNotification(const std::string& massage) {
    auto* toast = notification.Get();
    auto* component = toast ? toast->GetComponent<LumoNotification>() : nullptr;
    if (!component) {
        Engine::Log::Error("notification is null!");
        return;
    }
    // Comes after the component check, so a missing toast is logged without a sound.
    PlaySound(prentelControlPopUpSoundName);
    component->Open(massage);
}

void WindowManager::ShowClickBlocker() {
    if (auto* blocker = clickBlocker.Get()) blocker->SetActive(true);
}

void WindowManager::HideClickBlocker() {
    // Showing and hiding are not counted: one hide ends however many shows came before it.
    if (auto* blocker = clickBlocker.Get()) blocker->SetActive(false);
}

void WindowManager::PlayHideSound() { PlaySound(prentelControlHideSoundName); }

void WindowManager::ShowAndroidDialog() {
    Engine::GameObject* go = androidDialog.Get();
    if (auto* dialog = go ? go->GetComponent<AndroidDialog>() : nullptr) dialog->ShowDialog();
    else Engine::Log::Error("androidDialog is null!");
}

void WindowManager::PlayWindowSound(const std::string& soundName) {
    // An empty name means silence, so callers can pass an unset sound name without a check.
    if (soundName.empty() || !SoundManager::instance) return;
    const bool library = LibraryState::Get().IsSceneOpen();
    SoundManager::instance->Play(soundName, 1.0f, 1.0f, library ? LIBRARY_SOUND_CHANNEL : 0);
}

// ---------------------------------------------------------------- back key

Engine::Component* WindowManager::GetActiveWindow() {
    // The toast is asked first, then the gates, then the windows. The first match alone receives
    // the back key; what lies beneath waits for the next press.
    if (auto* toast = notification.Get(); toast && toast->activeInHierarchy()) return MainComponentOf(toast);
    if (auto* gate = _parentalGateDate.Get(); gate && gate->activeSelf()) return MainComponentOf(gate);
    if (auto* gate = _parentalGateMath.Get(); gate && gate->activeSelf()) return MainComponentOf(gate);
    PruneOpenWindows();
    // The last entry is the window opened most recently, and one that is still closing counts
    // until it is destroyed.
    return _openWindows.empty() ? nullptr : _openWindows.back().Get();
}

void WindowManager::OnFrame() {
    if (Engine::Input::backKeyDown()) HandleBackButton();
}

void WindowManager::HandleBackButton() {
    // A key pressed during a scene load is dropped, not kept for later.
    if (ScreenLoader::instance && ScreenLoader::instance->IsLoadingScreen()) return;
    if (!_isBackButtonEnable) return;

    if (Engine::Component* active = GetActiveWindow()) {
        Engine::GameObject* object = active->gameObject();
        auto* window = dynamic_cast<Window*>(active);
        // The toast and the gates are told apart by object and not by class, so they go to their
        // own closing calls below even if their main component were a Window.
        if (window && object != notification.Get() && object != _parentalGateDate.Get() &&
            object != _parentalGateMath.Get()) {
            // A message window closes only through its buttons.
            if (dynamic_cast<Message*>(window)) return;
            // Further presses during a closing animation also end here. The base CloseWindow
            // ignores them, and they do not reach the scene behind.
            window->CloseWindow();
            return;
        }
        auto* date = object == _parentalGateDate.Get() ? object->GetComponent<ParentalGateDate>() : nullptr;
        auto* toast = object == notification.Get() ? object->GetComponent<LumoNotification>() : nullptr;
        auto* math = object == _parentalGateMath.Get() ? object->GetComponent<ParentalGateMath>() : nullptr;
        if (date) {
            date->OnTapClose();
        } else if (toast) {
            toast->CloseWindow();
        } else if (math) {
            // The answer buttons pass indexes from 0 up, so -1 stands for none of them.
            math->Hide(-1);
        } else {
            Engine::Log::Error("No case found for a window " + TypeNameOf(*active));
        }
        // The key stops here even if no case matched, so a scene is not left while something lies
        // over it.
        return;
    }

    // When Run returns true the key is used up; otherwise the back-scene table decides.
    if (!OnBackButtonAction.Empty() && OnBackButtonAction.Run()) return;
    LoadBackSceneOfActiveScene();
}

bool WindowManager::LoadBackSceneOfActiveScene() {
    const std::string sceneName = Engine::SceneManager::GetActiveScene().name();
    auto it = nameBackScene.find(sceneName);
    if (it == nameBackScene.end()) return false;
    const BackSceneLoadConfig& config = it->second;
    // This value is a marker for the exit question and not a scene to load. Other entries slide in
    // when animation is asked for and a ScreenLoader exists, and load plainly if either is
    // missing.
    if (config.backScene == ANDROID_DIALOG_SCENE) {
        ShowAndroidDialog();
    } else if (config.withAnimation && ScreenLoader::instance) {
        ScreenLoader::instance->MoveToScene(config.backScene, ScreenTransitionDirection::Left, 0.5f, ScreenTransition::Slide,
                                            {});
    } else {
        Engine::SceneManager::LoadScene(config.backScene, Engine::LoadSceneMode::Single);
    }
    return true;
}

// ---------------------------------------------------------------- back-scene table

void WindowManager::AddNameBackScene(const Name_Back_Scene& table) {
    for (const auto& [name, config] : table) {
        // An existing entry is left alone, so the first table to name a scene wins: with "Shop"
        // leading to "Home", a later "Shop" leading to "Menu" is logged and ignored.
        auto [it, added] = nameBackScene.emplace(name, config);
        if (!added) {
            Engine::Log::Error("WindowManager: scene[" + name + "] is already in the back-scene table, keeping backScene[" +
                               it->second.backScene + "]");
        }
    }
}

void WindowManager::AddNameBackScene(const Engine::Json::Value& table) {
    // Null means that the settings have no table, which is no error.
    if (table.is_null()) return;
    if (!table.is_object()) {
        Engine::Log::Error(std::string("WindowManager: nameBackScene is not an object but ") + Engine::Json::KindName(table));
        return;
    }
    Name_Back_Scene parsed;
    for (auto it = table.begin(); it != table.end(); ++it) {
        // Each entry has its own try, so a malformed one is logged and skipped while the rest are
        // still added.
        try {
            parsed[it.key()] = Engine::Json::FromJson<BackSceneLoadConfig>(it.value());
        } catch (const std::exception& e) {
            Engine::Log::Error("WindowManager: bad back-scene entry[" + it.key() + "] " + e.what());
        }
    }
    AddNameBackScene(parsed);
}

void WindowManager::ResetForTests() {
    // Clears the statics by hand, since they outlive the manager object; the other state belongs
    // to the instance.
    instance = nullptr;
    OnBackButtonAction.Clear();
}

LUMO_TEST_RESET(Presentation, WindowManager::ResetForTests);

}  // namespace LumoCore
