#pragma once
// A creative's pop-up window: its frame, call to action and close button come
// from the server; it tweens in once visible and is dropped when it is not
// visible in time.
#include <functional>
#include <memory>
#include <optional>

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

public:
    Engine::Ref<CreativeTextureComponent> _frame;
    Engine::Ref<CreativeTextureComponent> _ctaButton;
    Engine::Ref<CreativeTextureComponent> _closeButton;
    Engine::Ref<Engine::Text> _ctaText;

private:
    Engine::Routine VisibleWithinRoutine();
    void OnVisible();

    std::shared_ptr<CreativeModel> _model;
    Engine::EventToken _visibleToken = 0;
    std::optional<Engine::Vector3> _baseScale;
};

}  // namespace LumoCore::Creative
