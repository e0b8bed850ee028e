/*
 * Drives the shared behaviour of a creative's widget and pop-up. Texture requests are counted, and
 * when the count is back at zero the view fades from alpha 0 to 1 in one step and raises
 * OnCreativeVisibleAction. A tap on a widget whose model has a pop-up opens that pop-up, while
 * other taps run the model's call to action. When a pop-up is destroyed without its action having
 * run, OnDestroyed asks the widget's slot to create the widget again.
 */
#include "promotions/creative/CreativeView.h"

#include "core/AppLifecycleListener.h"
#include "core/Utils.h"
#include "engine/core/Core.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "presentation/sound/SoundManager.h"
#include "promotions/creative/CreativeCTA.h"
#include "promotions/creative/CreativeManager.h"
#include "promotions/creative/CreativeTextureComponent.h"
#include "promotions/creative/CreativeUtils.h"
#include "promotions/creative/CreativeWidgetArea.h"
#include "promotions/creative/CreativeWidgetBase.h"

namespace LumoCore::Creative {

void CreativeView::OnCreated() {
    if (CreativeManager::Instance) CreativeManager::Instance->OnCreativeViewCreated(this);
    if (auto* circle = _loadingCircle.Get()) circle->gameObject()->SetActive(false);
    // Transparent until BecomeVisible sets the alpha to 1.
    if (auto* group = _canvsGroup.Get()) group->alpha = 0;
}

void CreativeView::DestroyWholeView() {
    if (gameObject()) Engine::Destroy(gameObject());
}

// One failed picture is enough to destroy the whole view, so a creative is not shown with a
// picture missing.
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
    // Must come before the request, because the component can report a failure before its
    // RequestTexture returns, and the callback lowers the count.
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
        // The count is checked again a frame later, since new requests may have started meanwhile.
        // With two pictures it goes 2, 1, 0 and the check is scheduled; if a third is requested
        // before it runs, the count is 1, the check does nothing and the third picture's arrival
        // schedules another.
        view->_requestsCountCheckRoutine = Utils::ExecuteNextFrame(view, [self] {
            if (self && self->_textureRequestsInProgress == 0) self->BecomeVisible();
        });
    });
}

void CreativeView::BecomeVisible() {
    // Later batches of pictures find the view visible already, so the event is raised once per
    // view.
    if (_isVisible) return;
    _isVisible = true;
    if (auto* group = _canvsGroup.Get()) group->alpha = 1;
    OnCreativeVisibleAction.Raise();
}

void CreativeView::SetText(Engine::Text* textComponent, const std::string& textKey, const std::string& textFallback) {
    if (!textComponent) return;
    // An empty key means the creative has no such text, and its object is hidden. Without a
    // manager or its base data, the fallback is shown as it is.
    if (textKey.empty()) {
        textComponent->gameObject()->SetActive(false);
        return;
    }
    auto* manager = CreativeManager::Instance;
    textComponent->text = manager && manager->CurrentBaseData ? manager->CurrentBaseData->GetLocalizationText(textKey, textFallback)
                                                              : textFallback;
}

bool CreativeView::IsLoadingInProgress() const {
    if (_textureRequestsInProgress > 0) return true;
    // A widget that leads to a pop-up also counts the model's unfinished texture requests, so a
    // tap does not open the pop-up before they are done. The pop-up's own view skips this part.
    if (_model && _model->hasPopup && _model->widgetView.Get() == this)
        for (const auto& request : _model->textureRequests)
            if (request && !request->isDone) return true;
    return false;
}

void CreativeView::ShowLoadingCircleIfNeeded() {
    // The running flag keeps a second tap from starting another routine, which would turn the
    // circle at double speed.
    if (!IsLoadingInProgress() || _loadingCircleRunning || !isActiveAndEnabled()) return;
    StartRoutine(LoadingCircleRoutine());
}

Engine::Routine CreativeView::LoadingCircleRoutine() {
    _loadingCircleRunning = true;
    Engine::Transform* circle = _loadingCircle.Get();
    if (circle) circle->gameObject()->SetActive(true);
    while (IsLoadingInProgress()) {
        // Looked up again on each pass because the circle may be destroyed between frames. At -100
        // degrees per second, a frame of 0.02 seconds turns it by -2 degrees.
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

void CreativeView::ExecuteCTA(std::function<void(bool)> onFinish) {
    if (!_model) {
        if (onFinish) onFinish(false);
        return;
    }
    // Only the widget's view takes this path; the pop-up's view, sharing the same model, goes on
    // to the call to action. Reporting true makes the widget remove itself.
    if (_model->hasPopup && _model->widgetView.Get() == this) {
        CreativeUtils::OpenPopup(_model);
        if (onFinish) onFinish(true);
        return;
    }
    _model->creativeCTA->Execute(std::move(onFinish));
}

void CreativeView::OnDestroyed() {
    if (AppLifecycleListener::IsApplicationQuitting) return;
    if (CreativeManager::Instance) CreativeManager::Instance->OnCreativeViewDestroy(this);
    if (!_model) return;
    // A pop-up closed without its action leaves the creative's widget behind.
    if (_model->popupView.Get() == this && _model->isRelevant && _model->hasWidget && !_model->creativeCTA->DidActionExecuted) {
        // The key names the slot the widget last sat in. Nothing is created if that slot no longer
        // exists or already holds another widget.
        CreativeWidgetArea* area = CreativeWidgetArea::Find(_model->WidgetAreaKey);
        if (area && !area->HasWidget()) area->CreateWidget(_model);
    }
}

void CreativeView::PlayButtonClick() {
    if (SoundManager::instance) SoundManager::instance->Play(BUTTON_CLICK_SOUND);
}

}  // namespace LumoCore::Creative
