/*
 * Runs the corner slots that hold creative widgets. Each slot enters itself in the static Areas
 * map under its corner and order, and Find looks it up there. A widget arrives either through
 * CreateWidget, from a template, or through PopWidget on one slot followed by SetExistingWidget on
 * another. When a slot's widget is destroyed, CreativeManager is asked after a short delay to
 * rearrange the slots.
 */
#include "promotions/creative/CreativeWidgetArea.h"

#include <cmath>

#include "core/AppLifecycleListener.h"
#include "core/Utils.h"
#include "engine/core/Core.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "promotions/creative/CreativeManager.h"
#include "promotions/creative/CreativeUtils.h"
#include "promotions/creative/CreativeWidgetBase.h"

namespace LumoCore::Creative {

CreativeWidgetArea* CreativeWidgetArea::Find(const WidgetAreaKeyType& key) {
    auto it = Areas.find(key);
    return it == Areas.end() ? nullptr : it->second;
}

void CreativeWidgetArea::OnCreated() {
    _myKey = {_type, _order};
    Areas[_myKey] = this;
    _registered = true;
    // In landscape the second slot of a top corner swaps its offsets, keeping their signs, to sit
    // below the first instead of beside it. An anchored position of (-440, -160) becomes (-160,
    // -474), where 474 is 440 plus the gap of 34.
    if (_order == 2 && (_type == Type::TopLeft || _type == Type::TopRight) && Utils::IsLandscape()) {
        if (auto* rect = rectTransform()) {
            const Engine::Vector2 p = rect->anchoredPosition();
            auto sign = [](float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); };
            rect->SetAnchoredPosition({std::fabs(p.y) * sign(p.x), (std::fabs(p.x) + LANDSCAPE_SECOND_SLOT_GAP) * sign(p.y)});
        }
    }
}

void CreativeWidgetArea::OnDestroyed() {
    if (AppLifecycleListener::IsApplicationQuitting || !_registered) return;
    auto it = Areas.find(_myKey);
    // Another slot may have registered under the same key since, and its entry must stay.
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
    // Stored before Init, which may destroy the widget again; OnWidgetDestroy recognises it by
    // this reference.
    _widget = Engine::Ref<CreativeWidgetBase>(widget);
    widget->Init(model);
}

// Only the reference is dropped: the widget lives on under its old parent until SetExistingWidget
// moves it.
CreativeWidgetBase* CreativeWidgetArea::PopWidget() {
    CreativeWidgetBase* widget = _widget.Get();
    _widget.Reset();
    return widget;
}

void CreativeWidgetArea::SetExistingWidget(CreativeWidgetBase* widget) {
    if (!widget) return;
    _widget = Engine::Ref<CreativeWidgetBase>(widget);
    widget->transform()->SetParent(transform(), false);
    widget->transform()->SetLocalPosition({0, 0, 0});
    widget->transform()->SetLocalScale({1, 1, 1});
    // Updates the key in the model, so a widget recreated after its pop-up closes returns to this
    // slot.
    widget->SetArea(_type, _order);
}

void CreativeWidgetArea::OnWidgetDestroy(CreativeWidgetBase* widget) {
    // Ignores a widget that was popped or replaced earlier, so its end does not empty the slot for
    // the current one.
    if (_widget.Get() != widget) return;
    _widget.Reset();
    if (!isActiveAndEnabled()) return;
    Utils::SetTimer(this, FIX_AREAS_DELAY, [] {
        if (CreativeManager::Instance) CreativeManager::Instance->FixWidgetsAreasIfNeeded();
    });
}

}  // namespace LumoCore::Creative
