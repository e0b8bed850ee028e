#pragma once
// A creative's widget: a button in a corner slot of a scene whose picture comes
// from the server; a tap runs the call to action.
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "presentation/buttons/ButtonBase.h"
#include "promotions/creative/CreativeModel.h"

namespace Engine {
class GameObject;
}  // namespace Engine

namespace LumoCore::Creative {

class CreativeView;
class CreativeTextureComponent;

class CreativeWidgetBase : public ButtonBase {
public:
    Engine::Ref<CreativeView> _creativeView;
    Engine::Ref<CreativeTextureComponent> _frame;

    void Init(std::shared_ptr<CreativeModel> model);
    void SetArea(CreativeWidgetAreaType type, int order);
    void OnClick() override;
    void OnDestroyed() override;

protected:
    virtual bool OnInit(const std::shared_ptr<CreativeModel>& model) = 0;
    virtual void OnCTAExecuted();
    // The cross-promotion kinds: the entry their data chooses, shown by its widget picture.
    template <class Data, class Entry>
    bool InitCrossWidget(const std::shared_ptr<CreativeModel>& model, Engine::GameObject* logo, const char* dataMessage,
                         const char* entryMessage, const char* urlMessage, const Entry* (Data::*choose)(),
                         int (*idOf)(const Entry&));

    std::shared_ptr<CreativeModel> _model;

private:
    bool ShowCrossWidget(const std::string& widgetUrl, bool showLogo, Engine::GameObject* logo);
    static bool LogError(const std::string& message);

    Engine::EventToken _visibleToken = 0;
};

template <class Data, class Entry>
bool CreativeWidgetBase::InitCrossWidget(const std::shared_ptr<CreativeModel>& model, Engine::GameObject* logo,
                                         const char* dataMessage, const char* entryMessage, const char* urlMessage,
                                         const Entry* (Data::*choose)(), int (*idOf)(const Entry&)) {
    auto* data = dynamic_cast<Data*>(model->data.get());
    if (!data) return LogError(dataMessage);
    const Entry* entry = (data->*choose)();
    if (!entry) return LogError(entryMessage);
    if (entry->assets.widget.empty()) return LogError(std::string(urlMessage) + std::to_string(idOf(*entry)) + "]");
    return ShowCrossWidget(entry->assets.widget, data->showLogo, logo);
}

}  // namespace LumoCore::Creative
