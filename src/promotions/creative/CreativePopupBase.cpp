/*
 * Runs a creative's pop-up from set-up to closing. Init binds the model and the view and lets the
 * subclass request its content through OnInit; the view's visible event then fits the frame,
 * reports the impression and starts the opening tween. A routine started alongside destroys a
 * pop-up whose event does not come in time. Both buttons end in CloseWindow, which shrinks the
 * panel before the window is finished off. Callbacks hold an Engine::Ref instead of a plain
 * pointer, because the pop-up may be gone when they run.
 */
#include "promotions/creative/CreativePopupBase.h"

#include <algorithm>

#include "core/TextUtils.h"
#include "core/Utils.h"
#include "engine/core/Core.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "promotions/creative/CreativeAudioComponent.h"
#include "promotions/creative/CreativeTextureComponent.h"
#include "promotions/creative/CreativeView.h"
#include "promotions/creative/ICreativePopup.h"

namespace LumoCore::Creative {

using namespace Serializable;
using Analytics::CreativeEventType;

// The order matters: _creativeView must be set before OnInit, whose helpers read it and fail
// without it, and the visible handler is added before OnInit requests textures. The model learns
// of its popupView only after OnInit succeeds; a null model or a failed OnInit destroys the object
// instead.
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
    model->popupView = Engine::Ref<CreativeView>(view);
    if (view) view->ShowLoadingCircleIfNeeded();
}

void CreativePopupBase::OnStarted() { StartRoutine(VisibleWithinRoutine()); }

// Adds up frame times until OnVisible sets the flag. The limit itself is still allowed: with
// frames of 0.5 seconds the sixth sum is 3.0 and passes, the seventh is 3.5 and destroys the
// pop-up.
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

void CreativePopupBase::OnVisible() {
    _didBecomeVisible = true;
    // The subclass fits the frame first, so the tween opens a window that already has its final
    // proportions.
    OnBecomeVisible();
    if (_model) _model->SendAnalyticsEventIfNeeded(CreativeEventType::PopupImpression);
    TweenIn();
}

void CreativePopupBase::TweenIn() {
    Engine::RectTransform* panel = _window.Get();
    if (!panel) return;
    // The resting scale is stored once. Read again during a tween, it would be a part-way value
    // and the window would settle too small.
    if (!_baseScale) _baseScale = panel->localScale();
    const Engine::Vector3 to = *_baseScale;
    panel->SetLocalScale(to * 0.5f);
    Engine::Tweens::Scale(panel, to, 0.1f).SetEase(Engine::Ease::OutBack);
}

void CreativePopupBase::TweenOut(std::function<void()> onFinish) {
    Engine::RectTransform* panel = _window.Get();
    if (!panel) {
        // Without a panel there is nothing to animate, but onFinish must still run or the window
        // would never reach CloseWindowEnd.
        if (onFinish) onFinish();
        return;
    }
    Engine::Tweens::Scale(panel, panel->localScale() * 0.5f, 0.2f).SetEase(Engine::Ease::InBack).OnComplete(std::move(onFinish));
}

void CreativePopupBase::OnCTAButtonClick() {
    CreativeView* view = _creativeView.Get();
    // Ignored while the view is loading or the window is closing; the close button is held back
    // only by the latter.
    if (!view || view->IsLoadingInProgress() || IsClosing()) return;
    CreativeView::PlayButtonClick();
    if (_model) _model->SendAnalyticsEventIfNeeded(CreativeEventType::PopupCTAClick);
    Engine::Ref<CreativePopupBase> self(this);
    view->ExecuteCTA([self](bool success) {
        // A failed call to action leaves the pop-up open, so the player can try again or close it.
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
    // Checked here as well as in CloseWindow, so that a second tap sends no further close event.
    if (IsClosing()) return;
    if (_model) _model->SendAnalyticsEventIfNeeded(CreativeEventType::PopupCloseClick);
    CloseWindow();
}

void CreativePopupBase::CloseWindow() {
    if (IsClosing()) return;
    Window::CloseWindow();
    Engine::Ref<CreativePopupBase> self(this);
    TweenOut([self] {
        if (self) self->CloseWindowEnd();
    });
}

// Moves the buttons by the offsets from the data, then scales the frame alone; in the templates
// the buttons are its children and shrink with it. Offsets and scale build on the current values,
// so repeated calls add up. Without a canvas the offsets still apply, but no scaling happens.
void CreativePopupBase::FitPopupFrameToSreen(Engine::Image* frame, Engine::Image* ctaButton, Engine::Image* closeButton) {
    if (!frame || !ctaButton || !closeButton) return;
    auto* frameRect = frame->rectTransform();
    auto* ctaRect = ctaButton->rectTransform();
    auto* closeRect = closeButton->rectTransform();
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
    const float neededHeight = frame.y + 50 + cta.y / 2 + close.y / 2;
    // Frame 1000 x 600, call to action 130 high and close button 110 x 110 need 1160 x 770. A 1920
    // x 1080 canvas returns 1; one of 1000 x 1080 gives max(1.16, 0.71), so the scale is 1 / 1.16,
    // about 0.86. The result never enlarges the frame.
    if (canvas.x > neededWidth && canvas.y > neededHeight) return 1.0f;
    // Written as a negated comparison so that NaN is caught along with zero and negative sizes.
    if (!(canvas.x > 0) || !(canvas.y > 0)) return 1.0f;
    const float factor = std::max(neededWidth / canvas.x, neededHeight / canvas.y);
    return std::isfinite(factor) && factor > 0 ? 1.0f / factor : 1.0f;
}

bool CreativePopupBase::InitButtonsTextAndSound(const std::shared_ptr<CreativeModel>& model, const CreativeDataSimpleBase& data) {
    CreativeView* view = _creativeView.Get();
    if (!view) return false;
    view->RequestTexture(_ctaButton.Get(), data.ctaButtonImageUrl, true);
    view->RequestTexture(_closeButton.Get(), data.closeButtonImageUrl, true);
    view->SetText(_ctaText.Get(), data.popupCTATextKey, data.popupCTATextFallback);
    if (!IsBlank(data.audioUrl)) gameObject()->AddComponent<CreativeAudioComponent>()->Init(data.audioUrl);
    return true;
}

bool CreativePopupBase::ShowCrossPopup(const std::string& popupUrl) {
    CreativeView* view = _creativeView.Get();
    if (!view) return false;
    view->RequestTexture(_frame.Get(), popupUrl, true);
    return true;
}

void CreativePopupBase::LogError(const std::string& message) { Utils::SystemLogError(message); }

}  // namespace LumoCore::Creative
