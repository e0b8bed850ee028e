/*
 * Runs creatives on screen. A pop-up or widget gets its model through Init and asks its
 * CreativeView for pictures; the view stays transparent until the requests are done, then reports
 * itself visible, which sends the impression and, for a pop-up, fits and tweens the panel. The
 * model refers back to both views, so a view can tell whether it is the widget or the pop-up.
 * Widgets live in slots registered by corner and order, and a pop-up closed without its action can
 * put a widget back into its slot.
 */
#include "promotions/creative/CreativeViews.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "core/AppLifecycleListener.h"
#include "core/FileManager.h"
#include "core/RemoteTexturesManager.h"
#include "core/Utils.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Core.h"
#include "engine/core/Time.h"
#include "engine/render/Texture2D.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "presentation/sound/SoundManager.h"
#include "presentation/windows/WindowManager.h"
#include "promotions/creative/CreativeCTA.h"
#include "promotions/creative/CreativeManager.h"

namespace LumoCore::Creative {

using namespace Serializable;
using Analytics::CreativeEventType;

namespace {
constexpr const char* BUTTON_CLICK_SOUND = "Library_ButtonClick";

// An empty text counts as blank, since all_of is true for no characters. The unsigned char
// parameter matters because isspace is undefined for negative values other than EOF.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}
bool Quitting() { return AppLifecycleListener::IsApplicationQuitting; }

void PlayClick() {
    if (SoundManager::instance) SoundManager::instance->Play(BUTTON_CLICK_SOUND);
}
}  // namespace

// ---------------------------------------------------------------- view

void CreativeView::OnCreated() {
    if (CreativeManager::Instance) CreativeManager::Instance->OnCreativeViewCreated(this);
    if (auto* circle = _loadingCircle.Get()) circle->gameObject()->SetActive(false);
    if (auto* group = _canvsGroup.Get()) group->alpha = 0;
}

void CreativeView::DestroyWholeView() {
    if (gameObject()) Engine::Destroy(gameObject());
}

// Each requested picture is required: an empty url, a null component or a failed download destroys
// the whole creative. Callers must therefore test optional urls, such as the badge, before
// calling.
void CreativeView::RequestTexture(CreativeTextureComponent* creativeTexture, const std::string& url,
                                  bool shouldSetNativeSizeOnSuccess) {
    if (url.empty()) {
        Utils::SystemLogError("url is null or empty!");
        DestroyWholeView();
        return;
    }
    if (!creativeTexture) {
        Utils::SystemLogError("creativeTexture is null for url[" + url + "]");
        DestroyWholeView();
        return;
    }
    // Counted before the request starts, because the component can report a failure straight away
    // and the callback subtracts one.
    ++_textureRequestsInProgress;
    Engine::Ref<CreativeView> self(this);
    Engine::Ref<CreativeTextureComponent> texture(creativeTexture);
    creativeTexture->RequestTexture(url, [self, texture, shouldSetNativeSizeOnSuccess](bool success) {
        CreativeView* view = self.Get();
        if (!view) return;
        --view->_textureRequestsInProgress;
        if (!success) {
            view->DestroyWholeView();
            return;
        }
        if (shouldSetNativeSizeOnSuccess && texture && texture->MyImage()) texture->MyImage()->SetNativeSize();
        if (view->_textureRequestsInProgress > 0) return;
        view->_requestsCountCheckRoutine.Stop();
        if (!view->isActiveAndEnabled()) return;
        // Showing waits a frame and checks the counter again, as one picture may finish before
        // OnInit has asked for the next. The first picture can bring the counter from 1 to 0 and
        // the second request back to 1; the check then finds 1 and leaves the view hidden.
        view->_requestsCountCheckRoutine = Utils::ExecuteNextFrame(view, [self] {
            if (self && self->_textureRequestsInProgress == 0) self->BecomeVisible();
        });
    });
}

// The guard lets this happen once per view, so that the frame fitting, which shifts the buttons,
// is not repeated.
void CreativeView::BecomeVisible() {
    if (_isVisible) return;
    _isVisible = true;
    if (auto* group = _canvsGroup.Get()) group->alpha = 1;
    OnCreativeVisibleAction.Raise();
}

// An empty key means that the creative has no such text and hides the label. The fallback is shown
// as it is when there is no manager or base data to look the key up in.
void CreativeView::SetText(Engine::Text* textComponent, const std::string& textKey, const std::string& textFallback) {
    if (!textComponent) return;
    if (textKey.empty()) {
        textComponent->gameObject()->SetActive(false);
        return;
    }
    auto* manager = CreativeManager::Instance;
    textComponent->text = manager && manager->CurrentBaseData ? manager->CurrentBaseData->GetLocalizationText(textKey, textFallback)
                                                              : textFallback;
}

// A widget that leads to a pop-up also counts as loading while the model's own texture requests
// are open, so a tap cannot open the pop-up before they are done. A pop-up's view looks only at
// its own counter.
bool CreativeView::IsLoadingInProgress() const {
    if (_textureRequestsInProgress > 0) return true;
    if (_model && _model->hasPopup && _model->widgetView.Get() == this)
        for (const auto& request : _model->textureRequests)
            if (request && !request->isDone) return true;
    return false;
}

void CreativeView::ShowLoadingCircleIfNeeded() {
    if (!IsLoadingInProgress() || _loadingCircleRunning || !isActiveAndEnabled()) return;
    StartRoutine(LoadingCircleRoutine());
}

// The Ref is read again each frame because the circle can be destroyed between two frames. Delta
// time keeps the speed independent of the frame rate.
Engine::Routine CreativeView::LoadingCircleRoutine() {
    _loadingCircleRunning = true;
    Engine::Transform* circle = _loadingCircle.Get();
    if (circle) circle->gameObject()->SetActive(true);
    while (IsLoadingInProgress()) {
        if (Engine::Transform* c = _loadingCircle.Get()) {
            Engine::Vector3 e = c->localEulerAngles();
            e.z += LOADING_CIRCLE_DEGREES_PER_SECOND * Engine::Time::deltaTime();
            c->SetLocalEulerAngles(e);
        }
        co_await Engine::Wait::Frame();
    }
    if (Engine::Transform* c = _loadingCircle.Get()) c->gameObject()->SetActive(false);
    _loadingCircleRunning = false;
}

// One model gives two actions: its widget opens the pop-up if there is one, and otherwise the
// model's own action runs. Without a model the result is false; opening the pop-up reports true at
// once, which makes the widget remove itself.
void CreativeView::ExecuteCTA(std::function<void(bool)> onFinish) {
    if (!_model) {
        if (onFinish) onFinish(false);
        return;
    }
    if (_model->hasPopup && _model->widgetView.Get() == this) {
        CreativeUtils::OpenPopup(_model);
        if (onFinish) onFinish(true);
        return;
    }
    _model->creativeCTA->Execute(std::move(onFinish));
}

void CreativeView::OnDestroyed() {
    // During quit nothing is done, or a closing pop-up could create a new widget in a scene that
    // is going away.
    if (Quitting()) return;
    if (CreativeManager::Instance) CreativeManager::Instance->OnCreativeViewDestroy(this);
    if (!_model) return;
    // A pop-up closed without its action leaves the creative's widget behind.
    if (_model->popupView.Get() == this && _model->isRelevant && _model->hasWidget && !_model->creativeCTA->DidActionExecuted) {
        // SetArea keeps WidgetAreaKey current, so the widget of a moved creative comes back in its
        // latest slot. A slot that is gone or taken is left alone.
        CreativeWidgetArea* area = CreativeWidgetArea::Find(_model->WidgetAreaKey);
        if (area && !area->HasWidget()) area->CreateWidget(_model);
    }
}

// ---------------------------------------------------------------- pop-ups

std::string CreativeUtils::KindName(CreativeType type) {
    // CustomUrl has no templates under its own name and uses the generic ones.
    if (type == CreativeType::CustomUrl) return "Generic";
    return Engine::EnumToString(type);
}

// Returns null without a model or window manager, or when the opened window is not a creative
// pop-up. Init may still destroy the pop-up, so a non-null result does not prove that it will be
// shown.
CreativePopupBase* CreativeUtils::OpenPopup(const std::shared_ptr<CreativeModel>& model) {
    if (!model || !WindowManager::instance) return nullptr;
    Window* window = WindowManager::instance->OpenWindowFromPath(POPUP_PATH_PREFIX + KindName(model->creativeType), false);
    auto* popup = dynamic_cast<CreativePopupBase*>(window);
    if (!popup) {
        Utils::SystemLogError("window is not of type LumoCore::Creative::CreativePopupBase");
        // A window of another kind would stay on screen without anything to close it by.
        if (window) Engine::Destroy(window->gameObject());
        return nullptr;
    }
    popup->Init(model);
    return popup;
}

void CreativePopupBase::Init(std::shared_ptr<CreativeModel> model) {
    _model = model;
    CreativeView* view = GetComponent<CreativeView>();
    _creativeView = Engine::Ref<CreativeView>(view);
    if (view) {
        view->SetModel(model);
        Engine::Ref<CreativePopupBase> self(this);
        _visibleToken = view->OnCreativeVisibleAction.Add([self] {
            if (self) self->OnVisible();
        });
    }
    if (!model || !OnInit(model)) {
        Engine::Destroy(gameObject());
        return;
    }
    // Set only after OnInit succeeds: a pop-up rejected above is not the model's popupView, so its
    // OnDestroyed does not put a widget into the slot.
    model->popupView = Engine::Ref<CreativeView>(view);
    if (view) view->ShowLoadingCircleIfNeeded();
}

void CreativePopupBase::OnStarted() { StartRoutine(VisibleWithinRoutine()); }

// Destroys a pop-up whose pictures have not all arrived when the summed frame times exceed
// MAX_TIME_TO_BECOME_VISIBLE; otherwise a transparent window could stay open.
Engine::Routine CreativePopupBase::VisibleWithinRoutine() {
    co_await Engine::Wait::Frame();
    float waited = 0;
    while (!_didBecomeVisible) {
        waited += Engine::Time::deltaTime();
        if (waited > MAX_TIME_TO_BECOME_VISIBLE) {
            Engine::Destroy(gameObject());
            co_return;
        }
        co_await Engine::Wait::Frame();
    }
}

// The flag goes first to end the time limit, and the fitting runs before the tween so that the
// panel grows with the frame already at its final scale.
void CreativePopupBase::OnVisible() {
    _didBecomeVisible = true;
    OnBecomeVisible();
    if (_model) _model->SendAnalyticsEventIfNeeded(CreativeEventType::PopupImpression);
    TweenIn();
}

void CreativePopupBase::TweenIn() {
    Engine::RectTransform* panel = _window.Get();
    if (!panel) return;
    // Remembered from the first call only: a scale read during or after a tween could be the
    // halved one, and the panel would end up smaller.
    if (!_baseScale) _baseScale = panel->localScale();
    const Engine::Vector3 to = *_baseScale;
    panel->SetLocalScale(to * 0.5f);
    Engine::Tweens::Scale(panel, to, 0.1f).SetEase(Engine::Ease::OutBack);
}

// Shrinks to half the present scale. Without a panel it calls `onFinish` directly, because
// CloseWindow needs that call to reach CloseWindowEnd.
void CreativePopupBase::TweenOut(std::function<void()> onFinish) {
    Engine::RectTransform* panel = _window.Get();
    if (!panel) {
        if (onFinish) onFinish();
        return;
    }
    Engine::Tweens::Scale(panel, panel->localScale() * 0.5f, 0.2f).SetEase(Engine::Ease::InBack).OnComplete(std::move(onFinish));
}

// Taps are ignored while pictures load or the pop-up closes, so the action cannot start again
// during the closing tween. Only a successful action closes the window; after a failure it stays
// open.
void CreativePopupBase::OnCTAButtonClick() {
    CreativeView* view = _creativeView.Get();
    if (!view || view->IsLoadingInProgress() || IsClosing()) return;
    PlayClick();
    if (_model) _model->SendAnalyticsEventIfNeeded(CreativeEventType::PopupCTAClick);
    Engine::Ref<CreativePopupBase> self(this);
    view->ExecuteCTA([self](bool success) {
        if (success && self) self->OnCTAExecuted();
    });
}

void CreativePopupBase::OnCTAExecuted() {
    Engine::Ref<CreativePopupBase> self(this);
    Utils::ExecuteAfterEndOfFrame(this, [self] {
        if (self) self->CloseWindow();
    });
}

void CreativePopupBase::OnCloseButtonClick() {
    if (IsClosing()) return;
    if (_model) _model->SendAnalyticsEventIfNeeded(CreativeEventType::PopupCloseClick);
    CloseWindow();
}

// Closing has two steps: the base class starts it, and CloseWindowEnd follows when the shrink has
// ended, so the panel is still there for its tween.
void CreativePopupBase::CloseWindow() {
    if (IsClosing()) return;
    Window::CloseWindow();
    Engine::Ref<CreativePopupBase> self(this);
    TweenOut([self] {
        if (self) self->CloseWindowEnd();
    });
}

// Applies the data's button offsets, then shrinks the frame if the root canvas is too small for
// it. It must run after the pictures have set their native sizes, and once per pop-up, as the
// offsets are added to the present positions. The buttons are the frame's children and scale with
// it.
void CreativePopupBase::FitPopupFrameToSreen(Engine::Image* frame, Engine::Image* ctaButton, Engine::Image* closeButton) {
    if (!frame || !ctaButton || !closeButton) return;
    auto* frameRect = dynamic_cast<Engine::RectTransform*>(frame->transform());
    auto* ctaRect = dynamic_cast<Engine::RectTransform*>(ctaButton->transform());
    auto* closeRect = dynamic_cast<Engine::RectTransform*>(closeButton->transform());
    if (!frameRect || !ctaRect || !closeRect) return;
    const Engine::Rect f = frameRect->rect(), cta = ctaRect->rect(), close = closeRect->rect();
    if (auto* simple = _model ? dynamic_cast<CreativeDataSimpleBase*>(_model->data.get()) : nullptr) {
        const Engine::Vector2 ctaOffset = simple->ctaButtonOffset.ToVector(), closeOffset = simple->closeButtonOffset.ToVector();
        ctaRect->SetLocalPosition(ctaRect->localPosition() + Engine::Vector3{ctaOffset.x, ctaOffset.y, 0});
        closeRect->SetLocalPosition(closeRect->localPosition() + Engine::Vector3{closeOffset.x, closeOffset.y, 0});
    }
    Engine::Canvas* canvas = frame->gameObject()->GetComponentInParent<Engine::Canvas>(true);
    if (canvas) canvas = canvas->rootCanvas();
    Engine::RectTransform* canvasRect = canvas ? canvas->rectTransform() : nullptr;
    if (!canvasRect) return;
    const Engine::Rect c = canvasRect->rect();
    const float scale = FrameScaleToFit({f.width, f.height}, {cta.width, cta.height}, {close.width, close.height}, {c.width, c.height});
    if (scale != 1.0f) frameRect->SetLocalScale(frameRect->localScale() * scale);
}

float CreativePopupBase::FrameScaleToFit(Engine::Vector2 frame, Engine::Vector2 cta, Engine::Vector2 close, Engine::Vector2 canvas) {
    // The frame with a margin, the buttons that stick out over its edges (half the call to action
    // below, half the close button above, the close button on the side).
    const float neededWidth = frame.x + 50 + close.x;
    // For a frame of 1000 by 600, an action button 130 high and a close button of 110 by 110, the
    // need is 1000 + 50 + 110 = 1160 in width and 600 + 50 + 65 + 55 = 770 in height. A canvas of
    // 1920 by 1080 gives 1; one of 800 by 700 gives ratios of 1.45 and 1.1, and the larger leads
    // to 1 / 1.45, about 0.69.
    const float neededHeight = frame.y + 50 + cta.y / 2 + close.y / 2;
    if (canvas.x > neededWidth && canvas.y > neededHeight) return 1.0f;
    // Negated comparisons catch NaN as well as zero and negative sizes before the division.
    if (!(canvas.x > 0) || !(canvas.y > 0)) return 1.0f;
    const float factor = std::max(neededWidth / canvas.x, neededHeight / canvas.y);
    return std::isfinite(factor) && factor > 0 ? 1.0f / factor : 1.0f;
}

// Both button pictures are required, as RequestTexture destroys the creative for an empty url. The
// sound is optional, and its component is added only for a url that is not blank.
bool CreativePopupBase::InitButtonsTextAndSound(const std::shared_ptr<CreativeModel>& model, const CreativeDataSimpleBase& data) {
    CreativeView* view = _creativeView.Get();
    if (!view) return false;
    view->RequestTexture(_ctaButton.Get(), data.ctaButtonImageUrl, true);
    view->RequestTexture(_closeButton.Get(), data.closeButtonImageUrl, true);
    view->SetText(_ctaText.Get(), data.popupCTATextKey, data.popupCTATextFallback);
    if (!IsBlank(data.audioUrl)) gameObject()->AddComponent<CreativeAudioComponent>()->Init(data.audioUrl);
    return true;
}

bool CreativePopupCrossPromotion::OnInit(const std::shared_ptr<CreativeModel>& model) {
    auto* data = dynamic_cast<CrossPromotionData*>(model->data.get());
    if (!data) {
        Utils::SystemLogError("data is not CrossPromotionData!");
        return false;
    }
    const CrossPromotionData::Game* game = data->GetGameToShow();
    if (!game) {
        Utils::SystemLogError("game is null!");
        return false;
    }
    if (game->assets.popup.empty()) {
        Utils::SystemLogError("popupUrl is null or empty! gameId[" + std::to_string(game->gameId) + "]");
        return false;
    }
    CreativeView* view = _creativeView.Get();
    if (!view) return false;
    view->RequestTexture(_frame.Get(), game->assets.popup, true);
    // The badge is optional, so an empty url hides it here; passed on to RequestTexture it would
    // destroy the pop-up.
    if (data->badgeUrl.empty()) {
        if (_badge) _badge->gameObject()->SetActive(false);
    } else {
        view->RequestTexture(_badge.Get(), data->badgeUrl, true);
    }
    return InitButtonsTextAndSound(model, *data);
}

void CreativePopupCrossPromotion::OnBecomeVisible() {
    FitPopupFrameToSreen(_frame ? _frame->MyImage() : nullptr, _ctaButton ? _ctaButton->MyImage() : nullptr,
                         _closeButton ? _closeButton->MyImage() : nullptr);
}

bool CreativePopupBundleCrossPromotion::OnInit(const std::shared_ptr<CreativeModel>& model) {
    auto* data = dynamic_cast<BundleCrossPromotionData*>(model->data.get());
    if (!data) {
        Utils::SystemLogError("data is not BundleCrossPromotionData!");
        return false;
    }
    const BundleCrossPromotionData::GameBundle* bundle = data->GetGameBundleToShow();
    if (!bundle) {
        Utils::SystemLogError("gameBundle is null!");
        return false;
    }
    if (bundle->assets.popup.empty()) {
        Utils::SystemLogError("popupUrl is null or empty! gameBundleId[" + std::to_string(bundle->bundleId) + "]");
        return false;
    }
    CreativeView* view = _creativeView.Get();
    if (!view) return false;
    view->RequestTexture(_frame.Get(), bundle->assets.popup, true);
    return InitButtonsTextAndSound(model, *data);
}

void CreativePopupBundleCrossPromotion::OnBecomeVisible() {
    FitPopupFrameToSreen(_frame ? _frame->MyImage() : nullptr, _ctaButton ? _ctaButton->MyImage() : nullptr,
                         _closeButton ? _closeButton->MyImage() : nullptr);
}

// Serves both the LibraryScene and Generic templates, so it asks for the simple data types' common
// base rather than one kind.
bool CreativePopupGeneric::OnInit(const std::shared_ptr<CreativeModel>& model) {
    auto* data = dynamic_cast<CreativeDataSimpleBase*>(model->data.get());
    if (!data) {
        Utils::SystemLogError("data is not CreativeDataSimpleBase!");
        return false;
    }
    CreativeView* view = _creativeView.Get();
    if (!view) return false;
    view->RequestTexture(_frame.Get(), data->popupFrameUrl, true);
    return InitButtonsTextAndSound(model, *data);
}

void CreativePopupGeneric::OnBecomeVisible() {
    FitPopupFrameToSreen(_frame ? _frame->MyImage() : nullptr, _ctaButton ? _ctaButton->MyImage() : nullptr,
                         _closeButton ? _closeButton->MyImage() : nullptr);
}

bool CreativePopupRateUs::OnInit(const std::shared_ptr<CreativeModel>& model) {
    auto* data = dynamic_cast<RateUsData*>(model->data.get());
    if (!data) {
        Utils::SystemLogError("data is not RateUsData!");
        return false;
    }
    CreativeView* view = _creativeView.Get();
    if (!view) return false;
    view->RequestTexture(_frame.Get(), data->popupFrameUrl, true);
    if (!InitButtonsTextAndSound(model, *data)) return false;
    view->SetText(_popupText.Get(), data->popupTextKey, data->popupTextFallback);
    return true;
}

void CreativePopupRateUs::OnBecomeVisible() {
    FitPopupFrameToSreen(_frame ? _frame->MyImage() : nullptr, _ctaButton ? _ctaButton->MyImage() : nullptr,
                         _closeButton ? _closeButton->MyImage() : nullptr);
}

// ---------------------------------------------------------------- widgets

void CreativeWidgetBase::Init(std::shared_ptr<CreativeModel> model) {
    _model = model;
    CreativeView* view = GetComponent<CreativeView>();
    _creativeView = Engine::Ref<CreativeView>(view);
    if (view) {
        view->SetModel(model);
        // Held weakly so that the handler does not extend the model's life; the impression is
        // dropped if the model is gone.
        std::weak_ptr<CreativeModel> weak = model;
        _visibleToken = view->OnCreativeVisibleAction.Add([weak] {
            if (auto m = weak.lock()) m->SendAnalyticsEventIfNeeded(CreativeEventType::WidgetImpression);
        });
    }
    if (!model || !OnInit(model)) {
        Engine::Destroy(gameObject());
        return;
    }
    model->widgetView = Engine::Ref<CreativeView>(view);
    if (view) view->ShowLoadingCircleIfNeeded();
}

// Keeps the model's slot key in step with the widget's place, since CreativeView::OnDestroyed uses
// the key to find where a widget should return.
void CreativeWidgetBase::SetArea(CreativeWidgetAreaType type, int order) {
    if (_model) _model->WidgetAreaKey = {type, order};
}

// A tap during loading only shows the circle and is not remembered, so the user has to tap again
// once loading is done.
void CreativeWidgetBase::OnClick() {
    CreativeView* view = _creativeView.Get();
    if (!view) return;
    if (view->IsLoadingInProgress()) {
        view->ShowLoadingCircleIfNeeded();
        return;
    }
    PlayClick();
    if (_model) _model->SendAnalyticsEventIfNeeded(CreativeEventType::WidgetClick);
    Engine::Ref<CreativeWidgetBase> self(this);
    view->ExecuteCTA([self](bool success) {
        if (success && self) self->OnCTAExecuted();
    });
}

// The widget goes at the end of the frame. If its action was to open the pop-up and that is closed
// without its own action, the pop-up's view can create a new widget in the slot.
void CreativeWidgetBase::OnCTAExecuted() {
    Engine::Ref<CreativeWidgetBase> self(this);
    Utils::ExecuteAfterEndOfFrame(this, [self] {
        if (self) Engine::Destroy(self->gameObject());
    });
}

void CreativeWidgetBase::OnDestroyed() {
    ButtonBase::OnDestroyed();
    if (Quitting()) return;
    // The slot is found through the parent, so this also works after SetExistingWidget has moved
    // the widget.
    Engine::Transform* parent = transform() ? transform()->parent() : nullptr;
    if (CreativeWidgetArea* area = parent ? parent->gameObject()->GetComponent<CreativeWidgetArea>() : nullptr)
        area->OnWidgetDestroy(this);
}

namespace {
// Does the work for the game and bundle widgets: `choose` picks the entry to show and `idOf` gives
// the number for the log. `urlMessage` ends with an open bracket that is closed here, as in
// "gameId[42]".
template <class Data, class Entry>
bool InitCrossWidget(CreativeWidgetBase& widget, const std::shared_ptr<CreativeModel>& model, Engine::GameObject* logo,
                     const char* dataMessage, const char* entryMessage, const char* urlMessage, const Entry* (Data::*choose)(),
                     int (*idOf)(const Entry&)) {
    auto* data = dynamic_cast<Data*>(model->data.get());
    if (!data) {
        Utils::SystemLogError(dataMessage);
        return false;
    }
    const Entry* entry = (data->*choose)();
    if (!entry) {
        Utils::SystemLogError(entryMessage);
        return false;
    }
    if (entry->assets.widget.empty()) {
        Utils::SystemLogError(std::string(urlMessage) + std::to_string(idOf(*entry)) + "]");
        return false;
    }
    CreativeView* view = widget._creativeView.Get();
    if (!view) return false;
    view->RequestTexture(widget._frame.Get(), entry->assets.widget, false);
    // Moves the widget's picture ahead of downloads queued earlier. This comes after the request,
    // as a picture has to be in the queue to be moved.
    if (auto* rtm = RemoteTexturesManager::Instance)
        rtm->PutOnTopOfTheDownloadRequestsQueueIfInQueue(rtm->GetTextureNameForUrl(entry->assets.widget));
    if (logo) logo->SetActive(data->showLogo);
    return true;
}
int GameIdOf(const CrossPromotionData::Game& g) { return g.gameId; }
int BundleIdOf(const BundleCrossPromotionData::GameBundle& b) { return b.bundleId; }
}  // namespace

bool CreativeWidgetCrossPromotion::OnInit(const std::shared_ptr<CreativeModel>& model) {
    return InitCrossWidget<CrossPromotionData, CrossPromotionData::Game>(*this, model, _logo.Get(), "data is not CrossPromotionData!",
                                                                       "game is null!", "widgetUrl is null or empty! gameId[",
                                                                       &CrossPromotionData::GetGameToShow, &GameIdOf);
}

bool CreativeWidgetBundleCrossPromotion::OnInit(const std::shared_ptr<CreativeModel>& model) {
    return InitCrossWidget<BundleCrossPromotionData, BundleCrossPromotionData::GameBundle>(
        *this, model, _logo.Get(), "data is not BundleCrossPromotionData!", "gameBundle is null!",
        "widgetUrl is null or empty! gameBundleId[", &BundleCrossPromotionData::GetGameBundleToShow, &BundleIdOf);
}

bool CreativeWidgetGeneric::OnInit(const std::shared_ptr<CreativeModel>& model) {
    auto* data = dynamic_cast<CreativeDataSimpleBase*>(model->data.get());
    if (!data) {
        Utils::SystemLogError("data is not CreativeDataSimpleBase!");
        return false;
    }
    if (CreativeView* view = _creativeView.Get()) view->RequestTexture(_frame.Get(), data->widgetFrameUrl, false);
    return _creativeView.Get() != nullptr;
}

bool CreativeWidgetRateUs::OnInit(const std::shared_ptr<CreativeModel>& model) {
    auto* data = dynamic_cast<RateUsData*>(model->data.get());
    if (!data) {
        Utils::SystemLogError("data is not RateUsData!");
        return false;
    }
    CreativeView* view = _creativeView.Get();
    if (!view) return false;
    view->RequestTexture(_frame.Get(), data->widgetFrameUrl, false);
    view->SetText(_text.Get(), data->widgetTextKey, data->widgetTextFallback);
    return true;
}

// ---------------------------------------------------------------- widget areas

CreativeWidgetArea* CreativeWidgetArea::Find(const WidgetAreaKeyType& key) {
    auto it = Areas.find(key);
    return it == Areas.end() ? nullptr : it->second;
}

void CreativeWidgetArea::OnCreated() {
    _myKey = {_type, _order};
    // A slot created later with the same key takes over the entry, and OnDestroyed allows for
    // that. _type and _order must be final by now, because the key is not computed again.
    Areas[_myKey] = this;
    _registered = true;
    if (_order == 2 && (_type == Type::TopLeft || _type == Type::TopRight) && Utils::IsLandscape()) {
        if (auto* rect = dynamic_cast<Engine::RectTransform*>(transform())) {
            const Engine::Vector2 p = rect->anchoredPosition();
            auto sign = [](float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); };
            // In landscape the second slot of a top corner moves from beside the first to below
            // it: x takes the old y distance, y the old x distance plus the gap, and the signs
            // stay. From (440, -160) it goes to (160, -(440 + LANDSCAPE_SECOND_SLOT_GAP)).
            rect->SetAnchoredPosition({std::fabs(p.y) * sign(p.x), (std::fabs(p.x) + LANDSCAPE_SECOND_SLOT_GAP) * sign(p.y)});
        }
    }
}

void CreativeWidgetArea::OnDestroyed() {
    if (Quitting() || !_registered) return;
    // Erased only if the entry is still this slot, or a newer slot with the same key would vanish
    // from the map.
    auto it = Areas.find(_myKey);
    if (it != Areas.end() && it->second == this) Areas.erase(it);
}

void CreativeWidgetArea::CreateWidget(const std::shared_ptr<CreativeModel>& model) {
    if (!model) return;
    if (HasWidget()) {
        Utils::SystemLogError("There is already a widget in this area! key[" + WidgetAreaKeyText(_myKey) + "]");
        return;
    }
    const std::string path = std::string(CreativeUtils::WIDGET_PATH_PREFIX) + CreativeUtils::KindName(model->creativeType);
    const Engine::Template* widgetTemplate = Engine::Templates::Find(path);
    if (!widgetTemplate) {
        Utils::SystemLogError("Asset of type[Template] is null for path[" + path + "]");
        return;
    }
    Engine::GameObject* go = Engine::Instantiate(*widgetTemplate, transform());
    auto* widget = go ? go->GetComponent<CreativeWidgetBase>() : nullptr;
    if (!widget) {
        if (go) Engine::Destroy(go);
        return;
    }
    // Stored before Init, because Init may destroy the widget and OnWidgetDestroy clears the slot
    // only if it holds that widget.
    _widget = Engine::Ref<CreativeWidgetBase>(widget);
    widget->Init(model);
}

// Gives the widget up without destroying it, so that another slot can take it with
// SetExistingWidget.
CreativeWidgetBase* CreativeWidgetArea::PopWidget() {
    CreativeWidgetBase* widget = _widget.Get();
    _widget.Reset();
    return widget;
}

// Takes over a live widget. Position and scale are reset so that it sits squarely in its new
// parent, and SetArea updates the model's key. A widget already held is not looked at, so the slot
// should be empty.
void CreativeWidgetArea::SetExistingWidget(CreativeWidgetBase* widget) {
    if (!widget) return;
    _widget = Engine::Ref<CreativeWidgetBase>(widget);
    widget->transform()->SetParent(transform(), false);
    widget->transform()->SetLocalPosition({0, 0, 0});
    widget->transform()->SetLocalScale({1, 1, 1});
    widget->SetArea(_type, _order);
}

// A widget that this slot no longer holds must not clear its successor. The manager is called
// after a delay, and not at all from an inactive slot.
void CreativeWidgetArea::OnWidgetDestroy(CreativeWidgetBase* widget) {
    if (_widget.Get() != widget) return;
    _widget.Reset();
    if (!isActiveAndEnabled()) return;
    Utils::SetTimer(this, FIX_AREAS_DELAY, [] {
        if (CreativeManager::Instance) CreativeManager::Instance->FixWidgetsAreasIfNeeded();
    });
}

// ---------------------------------------------------------------- small components

void CreativeTextureComponent::OnCreated() { _image = Engine::Ref<Engine::Image>(GetComponent<Engine::Image>()); }

// Each early exit and both callbacks call `onFinish`, as CreativeView's counter would otherwise
// stay above zero. `report` holds a reference to the parameter, so it serves only the exits before
// the request; the later callbacks hold a copy.
void CreativeTextureComponent::RequestTexture(const std::string& url, std::function<void(bool)> onFinish) {
    auto report = [&onFinish](bool ok) {
        if (onFinish) onFinish(ok);
    };
    if (url.empty()) {
        Utils::SystemLogError("url is null or empty!");
        report(false);
        return;
    }
    if (!_image) {
        Utils::SystemLogError("image is null for url[" + url + "]");
        report(false);
        return;
    }
    auto* rtm = RemoteTexturesManager::Instance;
    if (!rtm) {
        report(false);
        return;
    }
    Engine::Ref<CreativeTextureComponent> self(this);
    rtm->RequestTexture(
        url,
        [self, onFinish](const std::string& textureName) {
            // The component can be destroyed while the download runs; the failure is still
            // reported so that the caller's count stays right.
            if (!self || !self->_image) {
                if (onFinish) onFinish(false);
                return;
            }
            FileManager::Texture texture;
            if (!FileManager::instance || !FileManager::instance->TryLoadSharedTexture(textureName, texture) || !texture) {
                Utils::SystemLogError("Can't find shared texture textureName[" + textureName + "]");
                if (onFinish) onFinish(false);
                return;
            }
            self->_image->sprite = Utils::CreateSprite(texture, SpriteMeshType::FullRect);
            if (onFinish) onFinish(true);
        },
        [onFinish] {
            if (onFinish) onFinish(false);
        });
}

void CreativeAudioComponent::Init(const std::string& audioUrl) {
    _audioUrl = audioUrl;
    if (isActiveAndEnabled()) StartRoutine(PlayRoutine(audioUrl));
}

// The url is taken by value because the routine outlives the call, and a reference could dangle
// after the first wait.
Engine::Routine CreativeAudioComponent::PlayRoutine(std::string audioUrl) {
    std::shared_ptr<Engine::AudioClip> clip;
    // Asked again each frame until the manager answers true. Even then the clip can be null, which
    // ends the routine before the game is muted.
    while (!CreativeManager::Instance || !CreativeManager::Instance->TryGetAudioClipFromUrl(audioUrl, clip))
        co_await Engine::Wait::Frame();
    if (!clip) {
        Utils::SystemLogError("audioClip is null!");
        co_return;
    }
    auto* source = gameObject()->AddComponent<Engine::AudioSource>();
    source->SetClip(clip);
    Utils::SetGameSoundMute(true);
    _mutedGame = true;
    source->Play();
    co_await Engine::Wait::Seconds(clip->length());
    Utils::SetGameSoundMute(false);
    _mutedGame = false;
}

// Undoes the mute when the creative goes away in mid-clip, since the routine's own unmute comes
// only after the clip's full length.
void CreativeAudioComponent::OnDeactivated() {
    if (Quitting()) return;
    Utils::SetGameSoundMute(false);
    _mutedGame = false;
}

void CreativeTimerComponent::OnCreated() {
    if (!_timer) {
        Utils::SystemLogError("_timer is null!");
        return;
    }
    _timer->gameObject()->SetActive(false);
}

// Negative time shows as zero. The day part appears from one day on: 93784 seconds give
// 1.02:03:04, and 3725 give 01:02:05.
std::string CreativeTimerComponent::FormatTimeLeft(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    const int64_t days = seconds / 86400, hours = (seconds / 3600) % 24, minutes = (seconds / 60) % 60, secs = seconds % 60;
    char buffer[64];
    if (days > 0)
        std::snprintf(buffer, sizeof buffer, "%lld.%02lld:%02lld:%02lld", static_cast<long long>(days), static_cast<long long>(hours),
                      static_cast<long long>(minutes), static_cast<long long>(secs));
    else
        std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", static_cast<long long>(hours), static_cast<long long>(minutes),
                      static_cast<long long>(secs));
    return buffer;
}

void CreativeTimerComponent::Init(std::shared_ptr<CreativeModel> model) {
    _model = std::move(model);
    if (!_model || !isActiveAndEnabled()) return;
    if (_timer) _timer->gameObject()->SetActive(true);
    StartRoutine(CountdownRoutine());
}

// Counts down, then removes the creative. The first value is watched frame by frame until it
// drops, say from 10 to 9, so that the one-second waits start just after a change; started in
// mid-second, the display would lag behind.
Engine::Routine CreativeTimerComponent::CountdownRoutine() {
    _timeLeftTimeSpan = _model->GetTimeLeft();
    bool first = true;
    while (_model->GetTimeLeft() > 0) {
        if (_timer) _timer->text = FormatTimeLeft(_model->GetTimeLeft());
        if (first) {
            // Later updates fall on whole-second boundaries.
            first = false;
            while (_model->GetTimeLeft() >= _timeLeftTimeSpan && _model->GetTimeLeft() > 0) co_await Engine::Wait::Frame();
            continue;
        }
        co_await Engine::Wait::Seconds(1.0f);
    }
    std::shared_ptr<CreativeModel> model = _model;
    Engine::Destroy(gameObject());
    // Must come before the pop-up is destroyed: with isRelevant still true,
    // CreativeView::OnDestroyed could put a new widget of the expired creative into the slot.
    model->isRelevant = false;
    if (model->widgetView) Engine::Destroy(model->widgetView->gameObject());
    if (model->popupView) Engine::Destroy(model->popupView->gameObject());
}

void CreativeVideoComponent::OnCreated() {
    if (!_videoImage) {
        Utils::SystemLogError("_videoImage is null!");
        return;
    }
    _videoImage->gameObject()->SetActive(false);
}

// A null player leaves the image hidden. For a player that is already prepared the event has
// passed, so OnPrepared is called directly and no handler is added.
void CreativeVideoComponent::Init(Engine::VideoPlayer* videoPlayer, bool isManualVideo) {
    _videoPlayer = Engine::Ref<Engine::VideoPlayer>(videoPlayer);
    _isManualVideo = isManualVideo;
    if (!videoPlayer) return;
    if (_videoImage) _videoImage->gameObject()->SetActive(true);
    if (videoPlayer->isPrepared()) {
        OnPrepared();
        return;
    }
    Engine::Ref<CreativeVideoComponent> self(this);
    _preparedToken = videoPlayer->prepareCompleted.Add([self](Engine::VideoPlayer&) {
        if (self) self->OnPrepared();
    });
}

void CreativeVideoComponent::OnPrepared() {
    Engine::VideoPlayer* player = _videoPlayer.Get();
    if (!player) return;
    // A prepared player stands on its first picture: that is the rewound, one-frame-forward state.
    if (_videoImage) _videoImage->texture = player->texture();
    // A manual video waits on its first picture with the play button shown. Without a button it
    // plays at once, as the user would have no way to start it.
    if (_isManualVideo) {
        if (!_playVideoButton) {
            Utils::SystemLogError("_playVideoButton is null!");
            player->Play();
            return;
        }
        _playVideoButton->SetActive(true);
        return;
    }
    player->Play();
}

void CreativeVideoComponent::OnPlayVideoButtonClick() {
    if (_videoPlayer) _videoPlayer->Play();
    if (_playVideoButton) _playVideoButton->SetActive(false);
}

// The player was handed in and is not destroyed here, so it is stopped and the handler, if one was
// added, is taken off it.
void CreativeVideoComponent::OnDestroyed() {
    if (Quitting()) return;
    Engine::VideoPlayer* player = _videoPlayer.Get();
    if (!player) return;
    player->Pause();
    // The engine's player rewinds by closing its source.
    player->Stop();
    if (_preparedToken) player->prepareCompleted.Remove(_preparedToken);
}

}  // namespace LumoCore::Creative
