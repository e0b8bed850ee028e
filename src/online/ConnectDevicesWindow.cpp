/*
 * Shows a localized status text and closes from either of two buttons. Build assembles the object
 * tree and stores the labels in the window component; OnWindowOpen works out the status key again,
 * because the account may have changed since the build. Both buttons lead to CloseWindow, which
 * starts and ends the close in one call.
 */
#include "online/ConnectDevicesWindow.h"

#include "presentation/windows/WindowTemplates.h"
#include "engine/core/Core.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIKit.h"
#include "engine/util/Log.h"
#include "online/User.h"
#include "presentation/localization/LocalizedText.h"

namespace LumoCore::LumoCloud {

// Cloud access is tested first, so a device that holds a token but cannot use the cloud gets the
// offline text, not the connected one.
const char* ConnectDevicesWindow::StatusText() {
    if (!User::CanUseCloud()) return OFFLINE_TEXT;
    return User::HasAccessToken() ? CONNECTED_TEXT : NOT_CONNECTED_TEXT;
}

void ConnectDevicesWindow::OnWindowOpen() {
    if (auto* label = text.Get())
        if (auto* localized = label->GetComponent<LocalizedText>()) {
            // The key is stored even when no LocalizationManager exists, so the component names
            // the current status although the visible text is not changed yet.
            localized->key = StatusText();
            if (LocalizationManager::instance) localized->ChangeText(LocalizationManager::instance->GetLocalizedSentence(localized->key));
        }
    Window::OnWindowOpen();
}

void ConnectDevicesWindow::CloseWindow() {
    // Both buttons call this, so a second press while the window is closing must not end it twice.
    if (IsClosing()) return;
    Window::CloseWindow();
    CloseWindowEnd();
}

namespace {

using Engine::Vector2;
// The f suffix keeps the division in floating point; 70 / 255 in integers would be 0.
const Engine::Color INK{70 / 255.f, 55 / 255.f, 90 / 255.f, 1};
const Engine::Color SUBTLE{110 / 255.f, 96 / 255.f, 140 / 255.f, 1};
const Engine::Color WHITE{1, 1, 1, 1};
const Engine::Color SHADE{0.12f, 0.08f, 0.2f, 0.55f};

// Sliced art may be stretched to any rectangle, so its aspect is not kept; plain art keeps its
// proportions inside the rectangle.
Engine::Image* AddImage(Engine::RectTransform* rect, const std::string& art, bool sliced) {
    auto* image = rect->gameObject()->AddComponent<Engine::Image>();
    image->sprite = LoadUISprite(std::string(WINDOW_ART_FOLDER) + art, sliced);
    image->type = sliced ? Engine::ImageType::Sliced : Engine::ImageType::Simple;
    image->preserveAspect = !sliced;
    return image;
}

Engine::Button* AddButton(Engine::Transform* parent, const std::string& name, Vector2 position, Vector2 size,
                          const std::string& art, bool sliced) {
    Engine::RectTransform* rect = Engine::UI::Centered(parent, name, position, size);
    AddImage(rect, art, sliced)->raycastTarget = true;
    return rect->gameObject()->AddComponent<Engine::Button>();
}

}  // namespace

void ConnectDevicesWindow::Build(Engine::GameObject& root) {
    Engine::UI::Stretch(root);
    auto* window = root.AddComponent<ConnectDevicesWindow>();

    auto* shadeImage = Engine::UI::StretchedChild(root.transform(), "Shade")->gameObject()->AddComponent<Engine::Image>();
    shadeImage->color = SHADE;
    // The shade spans the whole root and takes raycasts, so it can catch presses that miss the
    // panel.
    shadeImage->raycastTarget = true;

    Engine::RectTransform* panel = Engine::UI::Centered(root.transform(), "Window", {0, -20}, {900, 620});
    AddImage(panel, "Panel", true)->raycastTarget = true;
    window->title = LocalizeLabel(UILabel(panel, "Title", {0, 200}, {780, 100}, 64, INK, true), "connect_devices_title");
    window->text = LocalizeLabel(UILabel(panel, "Text", {0, 30}, {780, 220}, 40, SUBTLE, false), StatusText());
    window->text->resizeTextMinSize = 24;
    Engine::Button* ok = AddButton(panel, "OkButton", {0, -190}, {380, 130}, "ButtonGreen", true);
    LocalizeLabel(UILabel(ok->transform(), "Label", {0, 6}, {340, 100}, 52, WHITE, true), "button_ok");
    // Overhangs the panel's top right corner: the panel reaches 450 by 310 from its centre, the
    // button 420 + 60 = 480 by 280 + 60 = 340, so 30 units stick out on each side.
    Engine::Button* close = AddButton(panel, "CloseButton", {420, 280}, {120, 120}, "CloseButton", false);
    // The handlers hold a Ref and test it on each press, so a press that outlives the window does
    // nothing.
    Engine::Ref<ConnectDevicesWindow> ref(window);
    for (Engine::Button* button : {ok, close})
        button->onClick.Add([ref] {
            if (ref) ref->CloseWindow();
        });
    window->openWindowSoundName = "Button Appears";
}

}  // namespace LumoCore::LumoCloud
