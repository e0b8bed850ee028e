#pragma once
// Scene component that owns a paint canvas, shows it on a raw image, a sprite
// or a skeletal part, and turns pointer or program input into spaced brush
// stamps. The canvas is uploaded once per paint call; sounds are left to the
// owner through the callbacks.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/render/Texture2D.h"
#include "paint/BrushStamp.h"
#include "paint/LMask.h"
#include "paint/LTexture.h"

namespace Engine {
class Camera;
class RawImage;
class RectTransform;
class SpriteRenderer;
}  // namespace Engine

namespace LumoPaint {

class PaintableTexture : public Engine::Component {
public:
    enum class EnvironmentType : int { UI = 0, Sprite = 1, Skeletal = 2, UICamera = 3 };
    using Mode = BrushStamp::Mode;
    using PaintOnMode = BrushStamp::PaintOnMode;
    // Fills the part's world position, rotation and lossy scale.
    using TransformationGetter =
        std::function<void(Engine::Vector2& position, Engine::Quaternion& rotation, Engine::Vector2& lossyScale)>;

    static constexpr Engine::Vector2 SPRITE_MIDDLE_PIVOT{0.5f, 0.5f};
    // Spaced points a single paint call may list before it gives up.
    static constexpr int MAX_SPACED_POINTS = 10000;

    // The display kind is scene data: it must be known before OnCreated,
    // which runs inside AddComponent for an active object.
    explicit PaintableTexture(EnvironmentType environmentType = EnvironmentType::UI)
        : _environmentType(environmentType) {}
    ~PaintableTexture() override;

    EnvironmentType GetEnvironmentType() const { return _environmentType; }

    // --- callbacks (all optional) ---
    std::function<void()> StartPaintSoundLoopAction;
    std::function<void()> StartEraseSoundLoopAction;
    std::function<void()> StopSoundLoopAction;
    std::function<void()> PlayBeginPaintSoundAction;
    std::function<void()> PlayBeginEraseSoundAction;
    // Input position (screen or world) of every stamp that reached the canvas.
    std::function<void(Engine::Vector2)> OnPaintPositionAction;

    // --- lifecycle ---
    void OnCreated() override;
    void OnFrame() override;
    void OnDeactivated() override;
    void OnDestroyed() override;

    // --- canvas and display ---
    void SetSize(int width, int height);
    void CreateProperTextureIfNeeded();
    std::shared_ptr<Engine::Texture2D> CreateProperTextureBase();
    void CreateProperTexture(const Engine::Texture2D* fromTexture);
    // Paints straight into the caller's texture; the caller keeps owning it.
    void SetTextureToPaintOn(std::shared_ptr<Engine::Texture2D> texture);
    void SetTextureToEnviromentComponent(std::shared_ptr<Engine::Texture2D> texture);
    std::shared_ptr<Engine::Texture2D> GetTexture() const;
    std::shared_ptr<LTexture> GetLTexture() const;
    std::shared_ptr<LMask> GetMask() const { return _mask; }

    // --- mode, picture, colour, brush ---
    void SetMode(Mode mode);
    Mode GetMode() const { return _mode; }
    void SetTexture(std::shared_ptr<LTexture> texture);
    void SetTexture(const Engine::Texture2D* texture);
    void SetColor(Engine::Color32 color);
    void UpdateColor(Engine::Color32 color);
    void SetBrush(const Engine::Texture2D* texture, float scale, float angle);
    void SetBrush(std::shared_ptr<LTexture> brush);
    static std::shared_ptr<LTexture> CreateBrush(const Engine::Texture2D* brush, float scale, float angle);

    // --- setters ---
    void SetBrushStrength(float strengh);
    void SetMinPaintDistanceFactor(float minPaintDistanceFactor);
    void SetPixelsPerUnit(int pixelsPerUnit) { _pixelsPerUnit = pixelsPerUnit; }
    void SetUseFromColorForLerp(bool useFromColorForLerp);
    void SetDontPaintOnZeroAlpha(bool dontPaintOnZeroAlpha);
    void SetClearColor(Engine::Color32 color);
    void SetSpritePivot(Engine::Vector2 spritePivot);
    void SetPaintPositionOffset(Engine::Vector2 offset);
    void SetSkeletalPartTransformationGetter(TransformationGetter getter) {
        _skeletalPartTransformationGetter = std::move(getter);
    }
    void SetMaskFromTexture(const Engine::Texture2D* texture);
    void SetMaskFromTexture(const Engine::Texture2D* texture, Engine::Rect rect);

    // --- painting ---
    void APIPaintingStart() { _isAPIPainting = true; }
    void APIPaintingPaint(Engine::Vector2 position);
    void APIPaintingStop();
    void StopPainting();
    void PaintStrokeNow();
    void PlayLoopSoundIfNotPlaying();
    void StopLoopSoundIfPlaying();

    // --- state ---
    bool DidLastPaintAffectedPixels() const { return _didLastPaintAffectedPixels; }
    bool DidLastPaintChangedPixelsColor() const { return _stamp.DidLastPaintChangedPixelsColor(); }
    bool IsReadyToPaint() const { return _isReadyToPaint; }
    bool IsAPIPainting() const { return _isAPIPainting; }
    bool IsPlayingLoopSound() const { return _isPlayingLoopSound; }
    bool MouseButtonIsDown() const { return _mouseButtonIsDown; }
    int Width() const { return _width; }
    int Height() const { return _height; }
    Engine::Vector2 WorldTextureSize() const { return _worldTextureSize; }
    int PixelsPerUnit() const { return _pixelsPerUnit; }
    float BrushStrength() const { return _stamp.StampStrength(); }
    float MinPaintDistanceFactor() const { return _minPaintDistanceFactor; }
    float MinPaintDistance() const { return _minPaintDistance; }
    Engine::Vector2 LastPaintPosition() const { return _lastPaintPosition; }
    Engine::Vector2 SpritePivot() const { return _spritePivot; }
    bool IsSpritePivotMiddle() const { return _isSpritePivotMiddle; }
    Engine::Vector2 PaintPositionOffset() const { return _paintPositionOffset; }
    bool UsePaintPositionOffset() const { return _usePaintPositionOffset; }
    Engine::Color32 ClearColor() const { return _clearColor; }
    Engine::Color32 ColorToPaintFrom() const { return _colorToPaintFrom; }
    Engine::Vector2Int BrushSize() const { return _stamp.BrushSize(); }
    std::shared_ptr<LTexture> GetBrush() const { return _stamp.StampBrush(); }
    std::shared_ptr<LTexture> GetPaintFromTexture() const { return _paintFromTexture; }
    bool HasCoverModeData() const { return _stamp.HasCoverModeData(); }
    PaintOnMode GetPaintOnMode() const { return _paintOnMode; }

    // Texel position of a screen (UI) or world position in the current stroke frame.
    Engine::Vector2 GetUVPosition(Engine::Vector2 p) const;

private:
    // Stroke start: captures the stroke frame and stamps once.
    void OnPointerDown();
    // One paint call; true when anything was stamped.
    bool Paint(bool starting);
    void SetImageBottomLeftCorner();
    void OnSetTexture();
    // Stamp at an input position; reports it when the stamp reached the canvas.
    bool StampAt(Engine::Vector2 p, int& refused);
    Engine::Vector2 PointerPosition() const;
    void ResetStampData();  // scratch arrays and cover data
    void LogNoEnvironmentCase() const;
    void LogNoModeCase() const;
    bool ModeIsPaint() const { return static_cast<int>(_mode) >= 0 && static_cast<int>(_mode) <= 3; }

    EnvironmentType _environmentType;
    Engine::Ref<Engine::RectTransform> _rectTrasnform;
    Engine::Ref<Engine::RawImage> _rawImage;
    Engine::Ref<Engine::SpriteRenderer> _spriteRenderer;
    Engine::Ref<Engine::Camera> _camera;

    BrushStamp _stamp;
    std::shared_ptr<LTexture> _texture;
    std::shared_ptr<LMask> _mask;
    std::shared_ptr<LTexture> _paintFromTexture;
    std::shared_ptr<LTexture> _originalTextureToPaintOn;
    Mode _mode = Mode::PaintTexture;
    PaintOnMode _paintOnMode = PaintOnMode::Transparent;
    Engine::Color32 _colorToPaintFrom{};
    Engine::Color32 _clearColor{255, 255, 255, 0};

    int _width = 0, _height = 0;
    Engine::Vector2 _worldTextureSize{};
    int _pixelsPerUnit = 100;
    Engine::Vector2 _spritePivot = SPRITE_MIDDLE_PIVOT;
    bool _isSpritePivotMiddle = true;
    Engine::Vector2 _paintPositionOffset{};
    bool _usePaintPositionOffset = false;
    TransformationGetter _skeletalPartTransformationGetter;

    // Stroke frame.
    Engine::Vector2 _lossyScale{1, 1};
    Engine::Quaternion _rotation = Engine::Quaternion::identity();
    Engine::Vector2 _position{};
    Engine::Vector2 _imageBottomLeftCorner{};

    float _minPaintDistanceFactor = 3.0f;
    float _minPaintDistance = 0.0f;
    bool _isReadyToPaint = false;
    bool _mouseButtonIsDown = false;
    bool _isPlayingLoopSound = false;
    Engine::Vector2 _lastPaintPosition{};
    bool _isAPIPainting = false;
    Engine::Vector2 _paintPosition{};
    bool _didLastPaintAffectedPixels = false;
    std::vector<Engine::Vector2> _spacedPoints;
};

}  // namespace LumoPaint
