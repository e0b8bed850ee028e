/*
 * Builds and runs the rate-the-app prompt and the two widgets that lead to rating, a heart button
 * and a cat. A tap on a face goes through analytics, ApplyRating and CloseWindow, which tells the
 * listeners of OnButtonClick that the prompt is done. A low rating also raises a shared handler,
 * at which the live widgets destroy themselves; they subscribe on creation and must unsubscribe
 * when destroyed. RegisterRateUs has to run first: it registers the templates by name and installs
 * the object through which core code opens the prompt.
 */
#include "promotions/RateUs.h"

#include "core/RateUsWindow.h"
#include "core/Utils.h"
#include "engine/core/Core.h"
#include "engine/core/TestReset.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Font.h"
#include "engine/skeletal/SkeletonAnimation.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIKit.h"
#include "online/analytics/EventDataFactory.h"
#include "presentation/buttons/HomeButtonsCanvas.h"
#include "presentation/buttons/SceneButtonsCanvasBase.h"
#include "presentation/localization/LocalizationSetup.h"
#include "presentation/localization/LocalizedText.h"
#include "presentation/scenes/ScreenTypeExtensionMethods.h"
#include "presentation/windows/BottomCat.h"
#include "presentation/windows/WindowManager.h"
#include "presentation/windows/WindowTemplates.h"
#include "presentation/windows/WindowWithCat.h"
#include "presentation/windows/WindowsNames.h"
#include "promotions/PromotionsArt.h"

namespace LumoCore {

using Analytics::RateUsEventDataFactory;
using Analytics::RateUsEventType;

// ---------------------------------------------------------------- window

namespace {
// The two names made here must match those registered in RegisterRateUs, or the window can't be
// found.
std::string WindowNameForScreen() {
    return Constants::WindowsNames::WithVariant(Constants::WindowsNames::RATE_US,
                                                ScreenTypeExtensionMethods::IsPortrait(Utils::GetScreenType()) ? "Portrait" : "Landscape");
}
}  // namespace

Window* RateUs::OpenWindow() {
    WindowManager* manager = WindowManager::instance;
    if (!manager) {
        Utils::SystemLogError("WindowManager is null!");
        return nullptr;
    }
    return manager->OpenWindow(WindowNameForScreen());
}

// Swaps the open prompt for the variant of the new screen shape. The answer is still owed to
// whoever opened it, so the listeners move to the new window.
void RateUs::OnScreenShapeChanged() {
    const std::string wanted = WindowNameForScreen();
    WindowManager* manager = WindowManager::instance;
    // The object's name is compared with the part after the last slash: for "A/B" that is "B".
    // Without a slash, rfind gives npos, and npos + 1 wraps to 0, so the whole name is compared.
    if (IsClosing() || !manager || gameObject()->name == wanted.substr(wanted.rfind('/') + 1)) return;
    auto* next = dynamic_cast<RateUs*>(manager->OpenWindow(wanted));
    // If the other variant does not open, this window stays and keeps its listeners.
    if (!next) return;
    next->OnButtonClick = std::move(OnButtonClick);
    // A moved-from handler has no promised content; clearing it makes sure the old window has no
    // one left to answer.
    OnButtonClick.Clear();
    // Out of the window canvas at once, without a close: the prompt is still open.
    transform()->SetParent(nullptr, false);
    Engine::Destroy(gameObject());
}

void RateUs::OnCreated() {
    if (WindowWithCat* cat = _windowWithCat.Get()) cat->Init();
}

void RateUs::OnStarted() {
    if (WindowWithCat* cat = _windowWithCat.Get()) cat->PlayOpenAnimation();
}

// Splits the ratings in two: above the limit the player is sent to the store's review, at or below
// it the app stops offering to rate.
void RateUs::ApplyRating(int number) {
    if (number > HIGHEST_LOW_RATING) {
        // Runs on the window manager: it goes on after this window is gone.
        if (WindowManager::instance)
            WindowManager::instance->StartRoutine(Utils::RateAppDirect());
        else
            Utils::SystemLogError("RateUs: no window manager to run the store's review on!");
        return;
    }
    // Stored before the widgets are told, so the choice is already in the preferences when their
    // listeners run.
    Engine::Prefs::SetInt(Utils::HIDE_RATE_US_FOREVER_KEY, 1);
    HideRateUsForeverHandler.Raise();
}

void RateUs::OnEmojiClick(int number) {
    if (IsClosing()) return;
    // Taps are ignored while the cat is still moving, so the closing animation does not start over
    // a running one.
    if (WindowWithCat* cat = _windowWithCat.Get(); cat && cat->IsTweenInProgress()) return;
    RateUsEventDataFactory::Create(RateUsEventType::EmojiClick, std::to_string(number));
    // Comes before the close, while the window is still whole; the store's review does not depend
    // on this window.
    ApplyRating(number);
    CloseWindow();
}

void RateUs::OnCloseButtonClick() {
    if (IsClosing()) return;
    if (WindowWithCat* cat = _windowWithCat.Get(); cat && cat->IsTweenInProgress()) return;
    RateUsEventDataFactory::Create(RateUsEventType::CloseClick, std::nullopt);
    // Closing without a face records no rating: neither the hide preference nor the store's review
    // is touched.
    CloseWindow();
}

// Closes in two steps: the base class begins, and CloseWindowEnd finishes after the cat's closing
// animation, or at once when there is no cat. Listeners hear of it without waiting for the
// animation.
void RateUs::CloseWindow() {
    // A second call must not raise OnButtonClick again.
    if (IsClosing()) return;
    Window::CloseWindow();
    // The window may be gone before the animation ends, so the callback holds a checked reference,
    // not a bare pointer.
    Engine::Ref<RateUs> self(this);
    if (WindowWithCat* cat = _windowWithCat.Get())
        cat->PlayCloseAnimation([self] {
            if (self) self->CloseWindowEnd();
        });
    else
        CloseWindowEnd();
    // Whatever was chosen: a face only hands over to the store's review, which tells nothing of its outcome.
    OnButtonClick.Raise(false);
}

// ---------------------------------------------------------------- heart button

void RateUsButton::OnCreated() {
    Selectable::OnCreated();
    if (auto* rect = rectTransform(); rect && _anchoredPlace) {
        // Beside the flag there is room only in landscape: a portrait title reaches that far.
        Engine::Vector2 place = *_anchoredPlace;
        // Portrait exchanges the two offsets: {-280, -95} beside the flag becomes {-95, -280},
        // below it.
        if (Utils::IsPortrait()) place = {place.y, place.x};
        rect->SetAnchoredPosition(place);
    }
    Engine::Ref<RateUsButton> self(this);
    // The handler is shared by the whole program and can outlast this button, hence the token for
    // removal and the check of self.
    _hideToken = RateUs::HideRateUsForeverHandler.Add([self] {
        if (self) self->HideRateUsButton();
    });
}

void RateUsButton::OnDestroyed() {
    // Zero stands for no subscription, so a button that did not subscribe removes nothing.
    if (_hideToken) RateUs::HideRateUsForeverHandler.Remove(_hideToken);
    _hideToken = 0;
}

void RateUsButton::HideRateUsButton() { Engine::Destroy(gameObject()); }

void RateUsButton::OnStarted() { StartRoutine("AttentionLoop", AttentionLoop()); }

// After a first pause of one second a round takes three: two for the shine's sweep, then one in
// which the heart grows for half a second and shrinks for another half. The references are read
// anew in each round, as the parts may be gone.
Engine::Routine RateUsButton::AttentionLoop() {
    co_await Engine::Wait::Seconds(1.0f);
    while (true) {
        if (Engine::RectTransform* shine = _shine.Get()) {
            // Put back to the left before each sweep, since the last one left it on the right.
            shine->SetLocalPosition({-SHINE_X, SHINE_Y, 0});
            Engine::Tweens::MoveLocal(shine, {SHINE_X, SHINE_Y, 0}, 2.0f).SetEase(Engine::Ease::OutExpo);
        }
        co_await Engine::Wait::Seconds(2.0f);
        if (Engine::Image* heart = _heart.Get()) {
            // The growing tween ends half a second later, when the heart may no longer exist.
            Engine::Ref<Engine::Image> heartRef(heart);
            Engine::Tweens::Scale(heart->transform(), 1.2f, 0.5f).SetEase(Engine::Ease::Linear).OnComplete([heartRef] {
                if (heartRef) Engine::Tweens::Scale(heartRef->transform(), 1.0f, 0.5f).SetEase(Engine::Ease::Linear);
            });
        }
        co_await Engine::Wait::Seconds(1.0f);
    }
}

// The heart is not the button's targetGraphic, so its pressed tint is applied here, with the
// button's own colours and fade time.
void RateUsButton::ApplyHeartTransition() {
    Engine::Image* heart = _heart.Get();
    if (!heart) return;
    const bool pressed = currentSelectionState() == Engine::SelectionState::Pressed;
    // Called on each late frame as well as on pointer events; without this check the fade would
    // restart every frame.
    if (_heartPressed == pressed) return;
    _heartPressed = pressed;
    Engine::Tweens::Color(heart, pressed ? colors.pressedColor : colors.normalColor, colors.fadeDuration)
        .SetEase(Engine::Ease::Linear);
}

void RateUsButton::OnLateFrame() {
    Selectable::OnLateFrame();
    // Catches state changes that come without a press or release on the button.
    ApplyHeartTransition();
}

void RateUsButton::OnPointerDown(Engine::PointerEventData& e) {
    Selectable::OnPointerDown(e);
    // After the base call, which has to update the selection state that is read here.
    ApplyHeartTransition();
}

void RateUsButton::OnPointerUp(Engine::PointerEventData& e) {
    Selectable::OnPointerUp(e);
    ApplyHeartTransition();
}

void RateUsButton::OnPointerClick(Engine::PointerEventData&) {
    // The base handler is not called, so the disabled and non-interactable cases are turned away
    // here.
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    RateUsEventDataFactory::Create(RateUsEventType::WidgetClick, std::nullopt);
    Utils::RateApp(true, nullptr);
}

// ---------------------------------------------------------------- cat widget

void RateUsWidget::OnCreated() {
    Selectable::OnCreated();
    Engine::Ref<RateUsWidget> self(this);
    // Same subscription as the heart button's: one low rating removes both kinds of widget.
    _hideToken = RateUs::HideRateUsForeverHandler.Add([self] {
        if (self) self->HideRateUsButton();
    });
}

void RateUsWidget::OnDestroyed() {
    if (_hideToken) RateUs::HideRateUsForeverHandler.Remove(_hideToken);
    _hideToken = 0;
}

void RateUsWidget::HideRateUsButton() { Engine::Destroy(gameObject()); }

void RateUsWidget::OnStarted() {
    // The cat's animation loops on track 0 until something replaces it.
    if (Engine::Skeletal::SkeletonGraphic* cat = _cat.Get())
        if (auto* state = cat->AnimationState()) state->SetAnimation(0, CAT_ANIMATION, true);
}

// Tints a whole list of graphics on press. One flag serves them all, so they change together and
// the fade starts once per change.
void RateUsWidget::ApplyGraphicsTransition() {
    if (_graphics.empty()) return;
    const bool pressed = currentSelectionState() == Engine::SelectionState::Pressed;
    if (_pressedShown == pressed) return;
    _pressedShown = pressed;
    for (auto& graphic : _graphics)
        if (Engine::Graphic* g = graphic.Get())
            Engine::Tweens::Color(g, pressed ? colors.pressedColor : colors.normalColor, colors.fadeDuration)
                .SetEase(Engine::Ease::Linear);
}

void RateUsWidget::OnLateFrame() {
    Selectable::OnLateFrame();
    ApplyGraphicsTransition();
}

void RateUsWidget::OnPointerDown(Engine::PointerEventData& e) {
    Selectable::OnPointerDown(e);
    ApplyGraphicsTransition();
}

void RateUsWidget::OnPointerUp(Engine::PointerEventData& e) {
    Selectable::OnPointerUp(e);
    ApplyGraphicsTransition();
}

void RateUsWidget::OnPointerClick(Engine::PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    RateUsEventDataFactory::Create(RateUsEventType::WidgetClick, std::nullopt);
    Utils::RateApp(true, nullptr);
}

// ---------------------------------------------------------------- templates

namespace {

using Engine::Vector2;

const Engine::Color INK{70 / 255.f, 55 / 255.f, 90 / 255.f, 1};
const Engine::Color SUBTLE{110 / 255.f, 96 / 255.f, 140 / 255.f, 1};
const Engine::Color SHADE{0.12f, 0.08f, 0.2f, 0.55f};
constexpr int EMOJI_COUNT = 5;

// Adds a window picture to the rect. Sliced art is loaded as a texture and given borders so that
// it can stretch; other art is loaded as a finished sprite and keeps its proportions. Missing art
// is logged and leaves the image without a sprite.
Engine::Image* WindowArt(Engine::RectTransform* rect, const std::string& name, bool sliced, bool raycast) {
    auto* image = rect->gameObject()->AddComponent<Engine::Image>();
    const std::string path = std::string(WINDOW_ART_FOLDER) + name;
    if (sliced) {
        if (auto texture = Engine::Resources::Load<Engine::Texture2D>(path)) {
            const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
            // 48 pixels on each side keep their size when the panel stretches; PromotionsArt uses
            // the same border.
            image->sprite = Engine::Sprite::Create(texture, {0, 0, w, h}, {0.5f, 0.5f}, 100.0f, {48, 48, 48, 48});
        }
        image->type = Engine::ImageType::Sliced;
    } else {
        image->sprite = Engine::Resources::Load<Engine::Sprite>(path);
        image->preserveAspect = true;
    }
    if (!image->sprite) Engine::Log::Error("RateUs: no art at " + path);
    image->raycastTarget = raycast;
    return image;
}

Engine::Text* Label(Engine::Transform* parent, const std::string& name, Vector2 position, Vector2 size, int fontSize,
                    Engine::Color color, const std::string& key) {
    return LocalizeLabel(UILabel(parent, name, position, size, fontSize, color, true), key);
}

// Builds either variant from one body; the flag changes the panel's size and place, the rows of
// faces and the cat.
void BuildRateUsWindow(Engine::GameObject& root, bool landscape) {
    Engine::UI::Stretch(root);
    Engine::UI::StretchedChild(root.transform(), "Shade")->gameObject()->AddComponent<Engine::Image>()->color = SHADE;

    auto* window = root.AddComponent<RateUs>();
    window->openWindowSoundName = "Button Appears";
    // Captured by the button callbacks below, which may fire after the window is gone.
    Engine::Ref<RateUs> ref(window);
    const Vector2 panelSize = landscape ? Vector2{1300, 700} : Vector2{900, 1060};
    Engine::RectTransform* panel = Engine::UI::Centered(root.transform(), "Window", landscape ? Vector2{0, 40} : Vector2{0, 403}, panelSize);
    WindowArt(panel, "Panel", true, true);
    // Positions count from the panel's centre, so the top edge is at half the height. In landscape
    // that is 350, with the title at 240 and the subtitle at 150; in portrait 530, 420 and 330.
    const float top = panelSize.y / 2;
    Label(panel, "Title", {0, top - 110}, {panelSize.x - 260, 110}, 66, INK, "rate_us_title");
    Label(panel, "Subtitle", {0, top - 200}, {panelSize.x - 160, 70}, 40, SUBTLE, "rate_us_subtitle");

    // Faces 1 (crying) to 5 (beaming); portrait puts them in two rows. The cat watches
    // from the panel's bottom-left corner: in landscape beside the first face, in
    // portrait from below, so the faces keep clear of it.
    for (int n = 1; n <= EMOJI_COUNT; ++n) {
        Vector2 position;
        if (landscape) {
            // Runs from -430 for face 1 through 0 for face 3 to 430 for face 5; a step of 215
            // leaves 15 between faces 200 wide.
            position = {-430.0f + 215.0f * (n - 1), -70};
        } else {
            const bool upper = n <= 3;
            // Faces 1 to 3 stand at -260, 0 and 260; faces 4 and 5 at -130 and 130, centred under
            // the gaps of the upper row.
            position = upper ? Vector2{-260.0f + 260.0f * (n - 1), 190} : Vector2{-130.0f + 260.0f * (n - 4), -40};
        }
        Engine::RectTransform* face = Engine::UI::Centered(panel, "Emoji" + std::to_string(n), position, {200, 200});
        auto* image = face->gameObject()->AddComponent<Engine::Image>();
        image->sprite = PromotionsArt::Sprite("Emoji" + std::to_string(n));
        image->preserveAspect = true;
        auto* button = face->gameObject()->AddComponent<Engine::Button>();
        // The number is captured by value, so each face keeps its own after the loop moves on.
        button->onClick.Add([ref, n] {
            if (ref) ref->OnEmojiClick(n);
        });
    }
    // 70 in from the panel's top right corner: {580, 280} in landscape, {380, 460} in portrait.
    Engine::RectTransform* closeRect = Engine::UI::Centered(panel, "CloseButton", {panelSize.x / 2 - 70, top - 70}, {120, 120});
    WindowArt(closeRect, "CloseButton", false, true);
    closeRect->gameObject()->AddComponent<Engine::Button>()->onClick.Add([ref] {
        if (ref) ref->OnCloseButtonClick();
    });

    // The loving cat at the panel's bottom corner.
    window->_windowWithCat = AddBottomCat(root, root.transform(), panel, BottomCat::Type::Loving,
                                          landscape ? Vector2{-700, -290} : Vector2{-250, -400}, landscape ? 0.571f : 0.8f);
}

// Top right of the home screen, beside the language flag (the other corners hold the
// creatives' widget areas and the more-games and connect-devices buttons).
void BuildRateUsButton(Engine::GameObject& root) {
    auto* rect = Engine::UI::EnsureRect(root);
    // Anchored to the top right corner, so the negative offsets below lead into the screen.
    rect->SetAnchors({1, 1}, {1, 1});
    rect->SetSizeDelta({200, 200});
    // Scales the shine and heart along with the button: 200 units are drawn as 150.
    rect->SetLocalScale({0.75f, 0.75f, 1});
    auto* background = root.AddComponent<Engine::Image>();
    background->sprite = PromotionsArt::Sprite("HeartButton");
    background->preserveAspect = true;
    // The shine shows only over the button.
    root.AddComponent<Engine::Mask>();
    Engine::RectTransform* shine = Engine::UI::Centered(root.transform(), "Shine", {-RateUsButton::SHINE_X, RateUsButton::SHINE_Y}, {60, 200});
    auto* shineImage = shine->gameObject()->AddComponent<Engine::Image>();
    shineImage->sprite = PromotionsArt::Sprite("Shine");
    // The shine passes over the button and must not take its presses; the heart below is set the
    // same way.
    shineImage->raycastTarget = false;
    Engine::RectTransform* heartRect = Engine::UI::Centered(root.transform(), "Heart", {0, 0}, {130, 130});
    auto* heart = heartRect->gameObject()->AddComponent<Engine::Image>();
    heart->sprite = PromotionsArt::Sprite("Heart");
    heart->preserveAspect = true;
    heart->raycastTarget = false;
    auto* button = root.AddComponent<RateUsButton>();
    button->targetGraphic = background;
    // ApplyHeartTransition reads these colours too, so the heart and the button share one tint.
    button->colors.pressedColor = {1.0f, 0.72f, 0.82f, 1};
    button->colors.fadeDuration = 0.1f;
    button->_shine = shine;
    button->_heart = heart;
    // Given for landscape and not applied here: RateUsButton::OnCreated places the button,
    // exchanging the offsets in portrait.
    button->_anchoredPlace = Engine::Vector2{-280, -95};
}

}  // namespace

namespace {
class TheRateUsWindow final : public RateUsWindow {
public:
    // Returns true once the prompt is open; onFinish comes later, when it closes. On false,
    // onFinish is not called.
    bool Show(std::function<void(bool)> onFinish) override {
        Window* window = RateUs::OpenWindow();
        auto* rateUs = dynamic_cast<RateUs*>(window);
        // A cast of null gives null, so this covers both no window and a window of another kind.
        if (!rateUs) {
            // The caller logs; a window of another kind must not stay open unasked.
            if (window) window->CloseWindow();
            return false;
        }
        // An empty function is not added, since calling it when the prompt closes would throw.
        if (onFinish) rateUs->OnButtonClick.Add([onFinish](bool rated) { onFinish(rated); });
        return true;
    }
};
}  // namespace

void RegisterRateUs() {
    // Registered under the windows folder, while RateUs::OpenWindow passes the bare variant name
    // to the window manager.
    Engine::Templates::Register(WindowManager::WINDOWS_FOLDER + Constants::WindowsNames::WithVariant(Constants::WindowsNames::RATE_US, "Landscape"),
                                [](Engine::GameObject& root) { BuildRateUsWindow(root, true); });
    Engine::Templates::Register(WindowManager::WINDOWS_FOLDER + Constants::WindowsNames::WithVariant(Constants::WindowsNames::RATE_US, "Portrait"),
                                [](Engine::GameObject& root) { BuildRateUsWindow(root, false); });
    Engine::Templates::Register(std::string(SceneButtonsCanvasBase::TEMPLATES_FOLDER) + HomeButtonsCanvas::RATE_US_BUTTON,
                                BuildRateUsButton);
    // Static, because its address is handed over and has to stay valid after this function
    // returns.
    static TheRateUsWindow window;
    RateUsWindow::Install(&window);
}

LUMO_TEST_RESET(Promotions, RateUs::ResetForTests);

}  // namespace LumoCore
