#pragma once
// The view every creative's widget and pop-up carries: it keeps them invisible
// until all their pictures arrived, shows a loading circle while a tap has to
// wait and hands taps to the call to action.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "promotions/creative/CreativeModel.h"

namespace Engine {
class CanvasGroup;
class Text;
class Transform;
}  // namespace Engine

namespace LumoCore::Creative {

class CreativeTextureComponent;

class CreativeView final : public Engine::Component {
public:
    ENGINE_CLONEABLE(CreativeView)
    static constexpr float LOADING_CIRCLE_DEGREES_PER_SECOND = -100.0f;
    static constexpr const char* BUTTON_CLICK_SOUND = "Library_ButtonClick";

    Engine::Ref<Engine::CanvasGroup> _canvsGroup;
    Engine::Ref<Engine::Transform> _loadingCircle;
    Engine::Event<> OnCreativeVisibleAction;

    const std::shared_ptr<CreativeModel>& MyModel() const { return _model; }
    void SetModel(std::shared_ptr<CreativeModel> model) { _model = std::move(model); }
    void RequestTexture(CreativeTextureComponent* creativeTexture, const std::string& url, bool shouldSetNativeSizeOnSuccess);
    void SetText(Engine::Text* textComponent, const std::string& textKey, const std::string& textFallback);
    bool IsLoadingInProgress() const;
    void ShowLoadingCircleIfNeeded();
    void ExecuteCTA(std::function<void(bool)> onFinish);
    bool IsVisible() const { return _isVisible; }
    int TextureRequestsInProgress() const { return _textureRequestsInProgress; }
    static void PlayButtonClick();

    void OnCreated() override;
    void OnDestroyed() override;

private:
    Engine::Routine LoadingCircleRoutine();
    void DestroyWholeView();
    void BecomeVisible();

    std::shared_ptr<CreativeModel> _model;
    int _textureRequestsInProgress = 0;
    Engine::RoutineHandle _requestsCountCheckRoutine;
    bool _isVisible = false;
    bool _loadingCircleRunning = false;
};

}  // namespace LumoCore::Creative
