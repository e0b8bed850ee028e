/*
 * Declares the on-screen parts of a creative. CreativeView keeps the model, counts picture
 * requests in progress and announces visibility through an event; the pop-up and widget bases each
 * hold a Ref to such a view and a token for an event subscription. Both bases take the model
 * through a shared Init, while each kind supplies its own OnInit. Widget slots sit in one static
 * map, so code can find a slot by key without holding a reference to it. Picture, sound, countdown
 * and video are separate components, and CreativeUtils holds the template path prefixes.
 */
#pragma once
// How a creative shows: a widget (a button in a corner slot of a scene) and/or
// a pop-up window, both templates whose pictures come from the server. A
// shared view component keeps each invisible until all its pictures arrived,
// shows a loading circle while a tap has to wait and hands taps to the call
// to action. Widget slots register themselves by corner and order.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "presentation/buttons/ButtonBase.h"
#include "presentation/windows/Window.h"
#include "promotions/creative/CreativeModel.h"

namespace Engine {
class AudioSource;
class CanvasGroup;
class Image;
class RawImage;
class RectTransform;
class Text;
class Transform;
class VideoPlayer;
}  // namespace Engine

namespace LumoCore::Creative {

// Declared ahead because CreativeView takes a pointer to it and the pop-up and widget bases hold
// Refs to it, all before its definition near the end.
class CreativeTextureComponent;
class CreativePopupBase;

// A window that belongs to a creative: its destruction moves the auto-pop queue on.
class ICreativePopup {
public:
    // Virtual, so that deleting a window through this interface runs the destructor of the real
    // window class.
    virtual ~ICreativePopup() = default;
    virtual std::shared_ptr<CreativeModel> MyCreativeModel() const = 0;
};

class CreativeView final : public Engine::Component {
public:
    ENGINE_CLONEABLE(CreativeView)
    static constexpr float LOADING_CIRCLE_DEGREES_PER_SECOND = -100.0f;

    Engine::Ref<Engine::CanvasGroup> _canvsGroup;
    Engine::Ref<Engine::Transform> _loadingCircle;
    Engine::Event<> OnCreativeVisibleAction;

    // Returns a reference to the view's own pointer. SetModel changes what it refers to, so copy
    // the shared_ptr when the model must outlive such a change or the view.
    const std::shared_ptr<CreativeModel>& MyModel() const { return _model; }
    void SetModel(std::shared_ptr<CreativeModel> model) { _model = std::move(model); }
    void RequestTexture(CreativeTextureComponent* creativeTexture, const std::string& url, bool shouldSetNativeSizeOnSuccess);
    void SetText(Engine::Text* textComponent, const std::string& textKey, const std::string& textFallback);
    bool IsLoadingInProgress() const;
    void ShowLoadingCircleIfNeeded();
    void ExecuteCTA(std::function<void(bool)> onFinish);
    bool IsVisible() const { return _isVisible; }
    int TextureRequestsInProgress() const { return _textureRequestsInProgress; }

    void OnCreated() override;
    void OnDestroyed() override;

private:
    Engine::Routine LoadingCircleRoutine();
    void DestroyWholeView();
    void BecomeVisible();

    std::shared_ptr<CreativeModel> _model;
    // Zero both before the first request and after the last one ends, so the count alone cannot
    // tell that the pictures have arrived; _isVisible records that state separately.
    int _textureRequestsInProgress = 0;
    Engine::RoutineHandle _requestsCountCheckRoutine;
    bool _isVisible = false;
    bool _loadingCircleRunning = false;
};

// Common flow of the pop-up kinds. Init and OnVisible are not virtual, so a kind plugs in through
// OnInit and OnBecomeVisible, which it must define, and may replace OnCTAExecuted, which has a
// default. As both a Window and an ICreativePopup, it can be closed as a window and asked for its
// creative.
class CreativePopupBase : public Window, public ICreativePopup {
public:
    static constexpr float MAX_TIME_TO_BECOME_VISIBLE = 3.0f;

    Engine::Ref<Engine::RectTransform> _window;
    Engine::Ref<CreativeView> _creativeView;
    // The root canvas the pop-up fits into (the window canvas); none: the screen.
    bool _didBecomeVisible = false;

    void Init(std::shared_ptr<CreativeModel> model);
    void OnCTAButtonClick();
    void OnCloseButtonClick();
    void CloseWindow() override;
    // Returns a copy of the shared_ptr, so the caller shares ownership and can keep the model
    // after the window is gone.
    std::shared_ptr<CreativeModel> MyCreativeModel() const override { return _model; }
    void TweenIn();
    void TweenOut(std::function<void()> onFinish);
    // Takes the three images as parameters, so each kind can pass its own; the arithmetic is in
    // the static FrameScaleToFit, which needs only sizes and can be checked without a window.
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
    // Identifies the subscription to the view's visibility event; 0 is the value before there is
    // one.
    Engine::EventToken _visibleToken = 0;
    // Empty until a scale has been stored, which keeps "not known yet" apart from every real
    // scale, zero included.
    std::optional<Engine::Vector3> _baseScale;
};

class CreativePopupCrossPromotion final : public CreativePopupBase {
public:
    ENGINE_CLONEABLE(CreativePopupCrossPromotion)
    Engine::Ref<CreativeTextureComponent> _badge;

protected:
    bool OnInit(const std::shared_ptr<CreativeModel>& model) override;
    void OnBecomeVisible() override;
};

class CreativePopupBundleCrossPromotion final : public CreativePopupBase {
public:
    ENGINE_CLONEABLE(CreativePopupBundleCrossPromotion)

protected:
    bool OnInit(const std::shared_ptr<CreativeModel>& model) override;
    void OnBecomeVisible() override;
};

class CreativePopupGeneric final : public CreativePopupBase {
public:
    ENGINE_CLONEABLE(CreativePopupGeneric)

protected:
    bool OnInit(const std::shared_ptr<CreativeModel>& model) override;
    void OnBecomeVisible() override;
};

class CreativePopupRateUs final : public CreativePopupBase {
public:
    ENGINE_CLONEABLE(CreativePopupRateUs)
    Engine::Ref<Engine::Text> _popupText;

protected:
    bool OnInit(const std::shared_ptr<CreativeModel>& model) override;
    void OnBecomeVisible() override;
};

// Widget counterpart of CreativePopupBase, built on a button so that a tap arrives in OnClick.
// Here _model is protected and open to the kinds, whereas the pop-up base keeps its own private
// and offers MyCreativeModel.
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

    std::shared_ptr<CreativeModel> _model;

private:
    Engine::EventToken _visibleToken = 0;
};

class CreativeWidgetCrossPromotion final : public CreativeWidgetBase {
public:
    ENGINE_CLONEABLE(CreativeWidgetCrossPromotion)
    Engine::Ref<Engine::GameObject> _logo;

protected:
    bool OnInit(const std::shared_ptr<CreativeModel>& model) override;
    // Empty on purpose of the override: the base step after the call to action does not run for
    // this kind, while the generic and rate-us widgets inherit it.
    void OnCTAExecuted() override {}
};

class CreativeWidgetBundleCrossPromotion final : public CreativeWidgetBase {
public:
    ENGINE_CLONEABLE(CreativeWidgetBundleCrossPromotion)
    Engine::Ref<Engine::GameObject> _logo;

protected:
    bool OnInit(const std::shared_ptr<CreativeModel>& model) override;
    void OnCTAExecuted() override {}
};

class CreativeWidgetGeneric final : public CreativeWidgetBase {
public:
    ENGINE_CLONEABLE(CreativeWidgetGeneric)

protected:
    bool OnInit(const std::shared_ptr<CreativeModel>& model) override;
};

class CreativeWidgetRateUs final : public CreativeWidgetBase {
public:
    ENGINE_CLONEABLE(CreativeWidgetRateUs)
    Engine::Ref<Engine::Text> _text;

protected:
    bool OnInit(const std::shared_ptr<CreativeModel>& model) override;
};

class CreativeWidgetArea final : public Engine::Component {
public:
    ENGINE_CLONEABLE(CreativeWidgetArea)
    using Type = CreativeWidgetAreaType;
    static constexpr float LANDSCAPE_SECOND_SLOT_GAP = 34.0f;
    static constexpr float FIX_AREAS_DELAY = 0.1f;

    // Shared by all slots and holding plain pointers that own nothing, so a slot has to leave the
    // map before it is destroyed or Find could hand out a dangling pointer. A map holds one entry
    // per key: two slots with the same corner and order cannot both be in it.
    static inline std::map<WidgetAreaKeyType, CreativeWidgetArea*> Areas;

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
    Engine::Ref<CreativeWidgetBase> _widget;
    // A separate copy of the key, starting at the same corner and order as _type and _order. Those
    // two are public, and changing them does not change this copy or move an entry already in
    // Areas.
    WidgetAreaKeyType _myKey{Type::BottomLeft, 1};
    bool _registered = false;
};

class CreativeTextureComponent final : public Engine::Component {
public:
    ENGINE_CLONEABLE(CreativeTextureComponent)
    Engine::Image* MyImage() const { return _image.Get(); }
    void RequestTexture(const std::string& url, std::function<void(bool)> onFinish);
    void OnCreated() override;

private:
    Engine::Ref<Engine::Image> _image;
};

class CreativeAudioComponent final : public Engine::Component {
public:
    ENGINE_CLONEABLE(CreativeAudioComponent)
    void Init(const std::string& audioUrl);
    void OnDeactivated() override;
    bool IsMutingGame() const { return _mutedGame; }

private:
    // Takes the address by value, so the routine has its own text; a reference could dangle if the
    // caller's string were gone before a later step.
    Engine::Routine PlayRoutine(std::string audioUrl);
    std::string _audioUrl;
    bool _mutedGame = false;
};

// Shows the time left as text in the form FormatTimeLeft gives: 93784 seconds are 1 day, 2 hours,
// 3 minutes and 4 seconds, so "1.02:03:04".
class CreativeTimerComponent final : public Engine::Component {
public:
    ENGINE_CLONEABLE(CreativeTimerComponent)
    Engine::Ref<Engine::Text> _timer;

    void Init(std::shared_ptr<CreativeModel> model);
    // "hh:mm:ss", with the days and a point in front when there are days.
    static std::string FormatTimeLeft(int64_t seconds);
    void OnCreated() override;

private:
    Engine::Routine CountdownRoutine();
    std::shared_ptr<CreativeModel> _model;
    int64_t _timeLeftTimeSpan = 0;
};

class CreativeVideoComponent final : public Engine::Component {
public:
    ENGINE_CLONEABLE(CreativeVideoComponent)
    Engine::Ref<Engine::GameObject> _playVideoButton;
    Engine::Ref<Engine::RawImage> _videoImage;

    void Init(Engine::VideoPlayer* videoPlayer, bool isManualVideo);
    void OnPlayVideoButtonClick();
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void OnPrepared();
    Engine::Ref<Engine::VideoPlayer> _videoPlayer;
    bool _isManualVideo = false;
    // There is room for one token, so a subscription to another player needs the earlier one ended
    // first, or its token is lost.
    Engine::EventToken _preparedToken = 0;
};

class CreativeUtils {
public:
    // Ends without a separator because the kind name follows directly: with "Generic" the path is
    // "LumoCore/Creative/CreativePopupGeneric". Renaming a template or a kind name breaks this
    // match.
    static constexpr const char* POPUP_PATH_PREFIX = "LumoCore/Creative/CreativePopup";
    static constexpr const char* WIDGET_PATH_PREFIX = "LumoCore/Creative/CreativeWidget";
    // The template name part of a creative kind ("Generic" for a custom address).
    static std::string KindName(CreativeType type);
    static CreativePopupBase* OpenPopup(const std::shared_ptr<CreativeModel>& model);
};

}  // namespace LumoCore::Creative
