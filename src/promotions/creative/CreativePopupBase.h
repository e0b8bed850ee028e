#pragma once
// A creative's pop-up window: its frame, call to action and close button come
// from the server; it tweens in once visible and is dropped when it is not
// visible in time.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector.h"
#include "presentation/windows/Window.h"
#include "promotions/creative/CreativeModel.h"
#include "promotions/creative/ICreativePopup.h"

namespace Engine {
class Image;
class RectTransform;
class Text;
}  // namespace Engine

namespace LumoCore::Creative {

class CreativeView;
class CreativeTextureComponent;

class CreativePopupBase : public Window, public ICreativePopup {
public:
    static constexpr float MAX_TIME_TO_BECOME_VISIBLE = 3.0f;

    Engine::Ref<Engine::RectTransform> _window;
    Engine::Ref<CreativeView> _creativeView;
    bool _didBecomeVisible = false;

    void Init(std::shared_ptr<CreativeModel> model);
    void OnCTAButtonClick();
    void OnCloseButtonClick();
    void CloseWindow() override;
    std::shared_ptr<CreativeModel> MyCreativeModel() const override { return _model; }
    void TweenIn();
    void TweenOut(std::function<void()> onFinish);
    void FitPopupFrameToSreen(Engine::Image* frame, Engine::Image* ctaButton, Engine::Image* closeButton);
    // The uniform scale that fits the frame and its buttons into the canvas (1 when they fit).
    static float FrameScaleToFit(Engine::Vector2 frame, Engine::Vector2 cta, Engine::Vector2 close, Engine::Vector2 canvas);

    void OnStarted() override;

protected:
    virtual bool OnInit(const std::shared_ptr<CreativeModel>& model) = 0;
    virtual void OnBecomeVisible() = 0;
    virtual void OnCTAExecuted();
    // Pictures, text and sound every kind shares.
    bool InitButtonsTextAndSound(const std::shared_ptr<CreativeModel>& model, const Serializable::CreativeDataSimpleBase& data);
    // The cross-promotion kinds: the entry their data chooses, its pop-up picture on the frame; null (logged) without one.
    template <class Data, class Entry>
    Data* InitCrossPopup(const std::shared_ptr<CreativeModel>& model, const char* dataMessage, const char* entryMessage,
                         const char* urlMessage, const Entry* (Data::*choose)(), int (*idOf)(const Entry&));

public:
    Engine::Ref<CreativeTextureComponent> _frame;
    Engine::Ref<CreativeTextureComponent> _ctaButton;
    Engine::Ref<CreativeTextureComponent> _closeButton;
    Engine::Ref<Engine::Text> _ctaText;

private:
    bool ShowCrossPopup(const std::string& popupUrl);
    static void LogError(const std::string& message);
    Engine::Routine VisibleWithinRoutine();
    void OnVisible();

    std::shared_ptr<CreativeModel> _model;
    Engine::EventToken _visibleToken = 0;
    std::optional<Engine::Vector3> _baseScale;
};

template <class Data, class Entry>
Data* CreativePopupBase::InitCrossPopup(const std::shared_ptr<CreativeModel>& model, const char* dataMessage, const char* entryMessage,
                                        const char* urlMessage, const Entry* (Data::*choose)(), int (*idOf)(const Entry&)) {
    auto* data = dynamic_cast<Data*>(model->data.get());
    if (!data) {
        LogError(dataMessage);
        return nullptr;
    }
    const Entry* entry = (data->*choose)();
    if (!entry) {
        LogError(entryMessage);
        return nullptr;
    }
    if (entry->assets.popup.empty()) {
        LogError(std::string(urlMessage) + std::to_string(idOf(*entry)) + "]");
        return nullptr;
    }
    return ShowCrossPopup(entry->assets.popup) ? data : nullptr;
}

}  // namespace LumoCore::Creative
