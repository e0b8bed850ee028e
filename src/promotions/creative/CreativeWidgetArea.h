/*
 * Declares the slot component and the static map through which slots are found by corner and
 * order.
 */
#pragma once
// A corner slot of a scene that holds one widget; slots register themselves by
// corner and order.
#include <map>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "promotions/creative/CreativeModel.h"

namespace LumoCore::Creative {

class CreativeWidgetBase;

class CreativeWidgetArea final : public Engine::Component {
public:
    ENGINE_CLONEABLE(CreativeWidgetArea)
    using Type = CreativeWidgetAreaType;
    static constexpr float LANDSCAPE_SECOND_SLOT_GAP = 34.0f;
    static constexpr float FIX_AREAS_DELAY = 0.1f;

    // Holds plain pointers without owning the slots. OnCreated adds an entry, replacing one with
    // the same key, and OnDestroyed removes it.
    static inline std::map<WidgetAreaKeyType, CreativeWidgetArea*> Areas;

    // Corner and order have to be set before OnCreated, which copies them into _myKey; later
    // changes do not move the map entry.
    Type _type = Type::BottomLeft;
    int _order = 1;

    bool HasWidget() const { return _widget.Get() != nullptr; }
    CreativeWidgetBase* Widget() const { return _widget.Get(); }
    void CreateWidget(const std::shared_ptr<CreativeModel>& model);
    CreativeWidgetBase* PopWidget();
    void SetExistingWidget(CreativeWidgetBase* widget);
    void OnWidgetDestroy(CreativeWidgetBase* widget);

    static CreativeWidgetArea* Find(const WidgetAreaKeyType& key);

    void OnCreated() override;
    void OnDestroyed() override;

private:
    // Becomes null when the widget is destroyed, which HasWidget relies on.
    Engine::Ref<CreativeWidgetBase> _widget;
    WidgetAreaKeyType _myKey{Type::BottomLeft, 1};
    bool _registered = false;
};

}  // namespace LumoCore::Creative
