#pragma once
// Owns the persistent window canvas: pop-up windows (one per name, in opening
// order beneath the birth-year gate), the input blocker, the toast, the two
// parental gates and the exit question; routes the device's back key.
#include <functional>
#include <string>
#include <vector>

#include "core/Utils.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Screen.h"
#include "engine/util/JsonFwd.h"
#include "engine/util/RecordFields.h"
#include "presentation/windows/BackButtonActionChain.h"
#include "presentation/windows/BackSceneLoadConfig.h"

namespace Engine {
class GameObject;
class Template;
}  // namespace Engine

namespace LumoCore {

class Window;

class WindowManager final : public Engine::Component {
public:
    static inline WindowManager* instance = nullptr;

    static constexpr const char* WINDOWS_FOLDER = "LumoCore/Windows/";
    static constexpr const char* DATE_GATE_LANDSCAPE = "LumoCore/Windows/ParentalGateDate_Landscape";
    static constexpr const char* DATE_GATE_PORTRAIT = "LumoCore/Windows/ParentalGateDate_Portrait";
    static constexpr const char* MATH_GATE_PREFIX = "LumoCore/Windows/ParentalGateMath/ParentalGateMath_";
    static constexpr const char* ANDROID_DIALOG_SCENE = "AndroidDialog";
    // Window sounds go here while the games library scene mutes every other channel.
    static constexpr int LIBRARY_SOUND_CHANNEL = 2147483647;

    Name_Back_Scene nameBackScene;

    // Set by the canvas template.
    Engine::Ref<Engine::GameObject> notification;
    Engine::Ref<Engine::GameObject> androidDialog;
    Engine::Ref<Engine::GameObject> clickBlocker;
    std::string prentelControlPopUpSoundName;
    std::string prentelControlHideSoundName;

    static inline BackButtonActionChain OnBackButtonAction;

    bool IsBackButtonEnable() const { return _isBackButtonEnable; }
    void SetIsBackButtonEnable(bool value) { _isBackButtonEnable = value; }

    // --- windows ---
    Window* OpenWindow(const std::string& windowName, const std::string& templateSuffix = "");
    Window* OpenWindowFromPath(const std::string& path, bool allowMultipleOfTheSameType = false);
    Window* OpenWindowFromTemplate(const Engine::Template* windowTemplate, bool allowMultipleOfTheSameType = false);
    // A window object held by reference is copied.
    Window* OpenWindowFromTemplate(const Window* windowTemplate, bool allowMultipleOfTheSameType = false);

    void OpenPerentalControlWithAction(std::function<void()> onRightAnswer, std::function<void()> onWrongAnswer = nullptr,
                                       bool useDate = true);
    void OpenWindowWithPerentalControl(const std::string& windowName, bool useDate = true);
    void OpenWindowWithPerentalControlFromPath(const std::string& path, bool useDate = true);

    // Message window and toast.
    void ShowMessage(const std::string& title, const std::string& text, const std::string& buttonText,
                     std::function<void()> onCtaClick = nullptr, bool showCloseButton = true,
                     std::function<void()> onButtonClick = nullptr, bool showLogo = false);
    void ShowErrorMessage(const std::string& text, std::function<void()> onCtaClick = nullptr);
    void ShowSuccessMessage(const std::string& text, std::function<void()> onCtaClick = nullptr);
    void OpenNotification(const std::string& massage);

    void ShowClickBlocker();
    void HideClickBlocker();
    bool AreThereAnyVisibleWindows() const { return !_openWindows.empty(); }
    // The topmost thing the back key acts on: the toast's, a gate's or a window's component.
    Engine::Component* GetActiveWindow();
    Engine::Transform* ParentalControlTransform() const;
    Engine::GameObject* ParentalGateDateObject() const { return _parentalGateDate.Get(); }
    Engine::GameObject* ParentalGateMathObject() const { return _parentalGateMath.Get(); }
    const std::vector<Engine::Ref<Window>>& OpenWindows() const { return _openWindows; }
    ScreenType CurrentScreenType() const { return _screenType; }

    void PlayHideSound();
    void ShowAndroidDialog();
    void OnWindowDestroyed(Window* window);
    void AddNameBackScene(const Name_Back_Scene& table);
    // The settings form: an object of scene name -> {backScene, withAnimation}.
    void AddNameBackScene(const Engine::Json::Value& table);

    // The back key went down (polled every frame).
    void HandleBackButton();
    // The back-scene table's entry of the active scene: the exit question or a scene load.
    // False when the scene has no entry.
    bool LoadBackSceneOfActiveScene();

    // Window sounds: channel 2147483647 while the games library is open, else 0.
    static void PlayWindowSound(const std::string& soundName);

    void OnCreated() override;
    void OnFrame() override;
    void OnDestroyed() override;

    static void ResetForTests();

private:
    void EnsureScreenType();
    // A new shape: gates and scaler made for it, a gate shown at the time shown again, open windows told.
    void OnScreenChanged();
    void InitGate(bool useDate, std::function<void()> onRightAnswer, std::function<void()> onWrongAnswer);
    void FitCanvasScalerToScreen();
    Engine::GameObject* GetParentalGateDate();
    Engine::GameObject* GetParentalGateMath();
    void DestroyGates();
    // Index just above the last open window (the birth-year gate's place).
    int IndexAboveOpenWindows();
    void PruneOpenWindows();
    Engine::ScreenSizeHandler _screenHandler;
    void PlaySound(const std::string& soundName) { PlayWindowSound(soundName); }

    std::vector<Engine::Ref<Window>> _openWindows;
    Engine::Ref<Engine::GameObject> _parentalGateDate;
    Engine::Ref<Engine::GameObject> _parentalGateMath;
    bool _isBackButtonEnable = true;
    ScreenType _screenType = ScreenType::LandscapeTablet;
};

}  // namespace LumoCore
