/*
 * Carries a widget from setup to removal. Init ties the model to the CreativeView on the same
 * object and lets OnInit fill in the contents. OnClick passes a tap to the view, and a successful
 * result destroys the widget. OnDestroyed then tells the parent slot, which must still be the
 * direct parent to be found.
 */
#include "promotions/creative/CreativeWidgetBase.h"

#include "core/AppLifecycleListener.h"
#include "core/RemoteTexturesManager.h"
#include "core/Utils.h"
#include "engine/core/Core.h"
#include "engine/ui/Text.h"
#include "promotions/creative/CreativeTextureComponent.h"
#include "promotions/creative/CreativeView.h"
#include "promotions/creative/CreativeWidgetArea.h"

namespace LumoCore::Creative {

using Analytics::CreativeEventType;

void CreativeWidgetBase::Init(std::shared_ptr<CreativeModel> model) {
    _model = model;
    CreativeView* view = GetComponent<CreativeView>();
    _creativeView = Engine::Ref<CreativeView>(view);
    if (view) {
        view->SetModel(model);
        // Held weakly so that this listener does not keep the model alive by itself.
        std::weak_ptr<CreativeModel> weak = model;
        _visibleToken = view->OnCreativeVisibleAction.Add([weak] {
            if (auto m = weak.lock()) m->SendAnalyticsEventIfNeeded(CreativeEventType::WidgetImpression);
        });
    }
    // Runs after the view has been stored, because helpers such as ShowCrossWidget need it. A
    // refusal from OnInit removes the widget.
    if (!model || !OnInit(model)) {
        Engine::Destroy(gameObject());
        return;
    }
    // Set before the loading circle call, since IsLoadingInProgress compares this reference to
    // decide whether the pop-up's pictures count.
    model->widgetView = Engine::Ref<CreativeView>(view);
    if (view) view->ShowLoadingCircleIfNeeded();
}

void CreativeWidgetBase::SetArea(CreativeWidgetAreaType type, int order) {
    if (_model) _model->WidgetAreaKey = {type, order};
}

void CreativeWidgetBase::OnClick() {
    CreativeView* view = _creativeView.Get();
    if (!view) return;
    // A tap during loading shows the circle and is neither forwarded nor reported as a click.
    if (view->IsLoadingInProgress()) {
        view->ShowLoadingCircleIfNeeded();
        return;
    }
    CreativeView::PlayButtonClick();
    if (_model) _model->SendAnalyticsEventIfNeeded(CreativeEventType::WidgetClick);
    Engine::Ref<CreativeWidgetBase> self(this);
    view->ExecuteCTA([self](bool success) {
        if (success && self) self->OnCTAExecuted();
    });
}

void CreativeWidgetBase::OnCTAExecuted() {
    Engine::Ref<CreativeWidgetBase> self(this);
    // Waiting for the end of the frame keeps the object alive while OnClick, which may be the
    // caller, finishes.
    Utils::ExecuteAfterEndOfFrame(this, [self] {
        if (self) Engine::Destroy(self->gameObject());
    });
}

void CreativeWidgetBase::OnDestroyed() {
    ButtonBase::OnDestroyed();
    if (AppLifecycleListener::IsApplicationQuitting) return;
    Engine::Transform* parent = transform() ? transform()->parent() : nullptr;
    if (CreativeWidgetArea* area = parent ? parent->gameObject()->GetComponent<CreativeWidgetArea>() : nullptr)
        area->OnWidgetDestroy(this);
}

bool CreativeWidgetBase::ShowCrossWidget(const std::string& widgetUrl, bool showLogo, Engine::GameObject* logo) {
    CreativeView* view = _creativeView.Get();
    if (!view) return false;
    view->RequestTexture(_frame.Get(), widgetUrl, false);
    // Moves this picture ahead of other waiting downloads, so it follows the request that may
    // queue it.
    if (auto* rtm = RemoteTexturesManager::Instance)
        rtm->PutOnTopOfTheDownloadRequestsQueueIfInQueue(rtm->GetTextureNameForUrl(widgetUrl));
    if (logo) logo->SetActive(showLogo);
    return true;
}

// Returns false so that a failing OnInit can log and refuse in a single return statement.
bool CreativeWidgetBase::LogError(const std::string& message) {
    Utils::SystemLogError(message);
    return false;
}

}  // namespace LumoCore::Creative
