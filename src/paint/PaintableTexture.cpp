/*
 * Turns pointer or program input into brush stamps on a canvas grid and shows the canvas on the
 * display component. OnFrame, APIPaintingPaint and PaintStrokeNow all start a stroke through
 * OnPointerDown, which captures the display's position, rotation and scale; Paint then fills the
 * gap since the last position, and StampAt converts each point to texels for the stamp. The canvas
 * needs a size first, from SetSize or a picture, and a stroke needs a brush. Many settings are
 * kept both here and in _stamp, so the two copies must change together.
 */
#include "paint/PaintableTexture.h"

#include <cmath>
#include <string>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/util/Log.h"
#include "engine/util/NumberText.h"
#include "paint/TextureUtils.h"

namespace LumoPaint {

using Engine::Log;
using Engine::Quaternion;
using Engine::Vector2;
using Engine::Vector3;

namespace {

Vector2 Rotate(const Quaternion& q, Vector2 v) { return (q * Vector3(v.x, v.y, 0.0f)).xy(); }

// A zero in the scale gives infinity or NaN here, which UsableTexelPosition rejects before the
// stamp sees it.
Vector2 DivideBy(Vector2 v, Vector2 s) { return {v.x / s.x, v.y / s.y}; }

// A texel position the stamp can turn into a block origin without overflow.
bool UsableTexelPosition(Vector2 uv) {
    // A 32-bit int ends near 2.1e9, so a limit of 1e9 leaves room for the cast and for shifting by
    // the brush size.
    constexpr float LIMIT = 1e9f;
    return std::isfinite(uv.x) && std::isfinite(uv.y) && std::fabs(uv.x) < LIMIT && std::fabs(uv.y) < LIMIT;
}

}  // namespace

PaintableTexture::~PaintableTexture() = default;

void PaintableTexture::LogNoEnvironmentCase() const {
    Log::Error("No case found for EnvironmentType[" + std::to_string(static_cast<int>(_environmentType)) + "]");
}

void PaintableTexture::LogNoModeCase() const {
    Log::Error("No case found for mode [" + std::to_string(static_cast<int>(_mode)) + "]");
}

// --- lifecycle ---

void PaintableTexture::OnCreated() {
    switch (_environmentType) {
        case EnvironmentType::UI:
            _rectTrasnform = rectTransform();
            _rawImage = GetComponent<Engine::RawImage>();
            // Plain UI leaves without a camera because PointerPosition uses the raw screen
            // position for it.
            return;
        case EnvironmentType::UICamera:
            _rectTrasnform = rectTransform();
            _rawImage = GetComponent<Engine::RawImage>();
            break;
        case EnvironmentType::Sprite:
            _spriteRenderer = GetComponent<Engine::SpriteRenderer>();
            break;
        case EnvironmentType::Skeletal:
            break;
        default:
            LogNoEnvironmentCase();
            return;
    }
    _camera = Engine::Camera::main();
}

void PaintableTexture::OnFrame() {
    if (Engine::Input::GetMouseButtonDown(0)) {
        _mouseButtonIsDown = true;
        OnPointerDown();
    } else if (Engine::Input::GetMouseButton(0)) {
        _mouseButtonIsDown = true;
        // A held button without a running stroke starts one, for example when StopPainting ended
        // the stroke during the hold or when no brush was set at the press.
        if (_isReadyToPaint)
            Paint(false);
        else
            OnPointerDown();
    } else if (_mouseButtonIsDown) {
        // The flag makes the release run once. Without it an idle mouse would end a program-driven
        // stroke on each frame.
        _mouseButtonIsDown = false;
        _isReadyToPaint = false;
        StopLoopSoundIfPlaying();
    }
}

// Ends the stroke here because a button release may go unseen while the component is inactive,
// which would leave the loop sound running.
void PaintableTexture::OnDeactivated() {
    _mouseButtonIsDown = false;
    _isReadyToPaint = false;
    StopLoopSoundIfPlaying();
}

void PaintableTexture::OnDestroyed() {
    if (_texture) {
        // Textures are shared: this drops only the component's hold on the canvas
        // (a caller's texture lives on with its other holders).
        _texture->Clear();
        _texture.reset();
        // The stamp was handed this same grid, so it has to be told to let go as well; the mask
        // and the picture below follow the same rule.
        _stamp.SetStampCanvas(nullptr);
    }
    if (_mask) _mask->Clear();
    _mask.reset();
    _stamp.SetStampMask(nullptr);
    _paintFromTexture.reset();
    _stamp.SetStampPaintFromTexture(nullptr);
    ResetStampData();
}

// --- canvas and display ---

void PaintableTexture::SetSize(int width, int height) {
    // Records the size and fits the display, but does not resize a canvas that already exists.
    _width = width;
    _height = height;
    switch (_environmentType) {
        case EnvironmentType::UI:
        case EnvironmentType::UICamera:
            if (auto* rt = _rectTrasnform.Get())
                rt->SetSizeDelta({static_cast<float>(width), static_cast<float>(height)});
            else
                Log::Error("SetSize: no RectTransform on " + name());
            break;
        case EnvironmentType::Sprite:
        case EnvironmentType::Skeletal:
            // World size of the unscaled canvas: 200 x 100 texels at 100 pixels per unit give 2 x
            // 1. SetPixelsPerUnit does not recompute it, so that value has to be set before the
            // size.
            _worldTextureSize = Vector2{static_cast<float>(width), static_cast<float>(height)} /
                                static_cast<float>(_pixelsPerUnit);
            break;
        default:
            LogNoEnvironmentCase();
            break;
    }
}

void PaintableTexture::CreateProperTextureIfNeeded() {
    // An existing canvas keeps its strokes, which is why SetColor and OnSetTexture can call this
    // on each change.
    if (_texture && _texture->HasGrid()) return;
    if (_width <= 0 || _height <= 0) {
        Log::Error("Please use SetSize or SetTexture first.");
        return;
    }
    auto base = CreateProperTextureBase();
    // Every texel in the clear colour, then one upload.
    std::vector<Engine::Color32> fill(static_cast<size_t>(_width) * _height, _clearColor);
    base->SetPixels32(fill);
    base->Apply();
    SetTextureToEnviromentComponent(base);
    // The display and the grid are given the same texture object, so applying the grid in Paint is
    // what brings new strokes to the screen.
    _texture = LTexture::Create(base);
    _stamp.SetStampCanvas(_texture);
}

std::shared_ptr<Engine::Texture2D> PaintableTexture::CreateProperTextureBase() {
    auto texture = std::make_shared<Engine::Texture2D>(std::max(_width, 0), std::max(_height, 0),
                                                       Engine::TextureFormat::RGBA32);
    texture->name = "PaintableTexture_Name_" + name();
    return texture;
}

// Starts a new canvas from a copy of the pixels, so the source texture is not painted on, in
// contrast to SetTextureToPaintOn.
void PaintableTexture::CreateProperTexture(const Engine::Texture2D* fromTexture) {
    if (!fromTexture) {
        Log::Error("texture is null!");
        return;
    }
    SetSize(fromTexture->width(), fromTexture->height());
    auto base = CreateProperTextureBase();
    base->SetPixels32(fromTexture->GetPixels32());
    base->Apply();
    SetTextureToEnviromentComponent(base);
    _texture = LTexture::Create(base);
    _stamp.SetStampCanvas(_texture);
}

void PaintableTexture::SetTextureToPaintOn(std::shared_ptr<Engine::Texture2D> texture) {
    if (!texture) {
        Log::Error("texture is null!");
        return;
    }
    SetSize(texture->width(), texture->height());
    SetTextureToEnviromentComponent(texture);
    _texture = LTexture::Create(texture);
    _stamp.SetStampCanvas(_texture);
    // Taken before any stroke lands, so this grid keeps the picture as it was while _texture
    // changes under the brush.
    _originalTextureToPaintOn = LTexture::CreateArrayOnly(texture.get());
    _stamp.SetStampOriginalTexture(_originalTextureToPaintOn);
    _paintOnMode = PaintOnMode::ExistingTexture;
    _stamp.SetStampPaintOnMode(_paintOnMode);
}

void PaintableTexture::SetTextureToEnviromentComponent(std::shared_ptr<Engine::Texture2D> texture) {
    switch (_environmentType) {
        case EnvironmentType::Sprite: {
            auto* renderer = _spriteRenderer.Get();
            if (!renderer) {
                Log::Error("SetTextureToEnviromentComponent: no SpriteRenderer on " + name());
                return;
            }
            if (!texture) {
                renderer->sprite.reset();
                return;
            }
            // Measured in a statement of its own because the texture is moved away in the call
            // below.
            Engine::Rect rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
            // Pivot and pixels per unit are read at this moment. Set them before the canvas is
            // created, since later changes do not reach a sprite already made.
            renderer->sprite =
                Engine::Sprite::Create(std::move(texture), rect, _spritePivot, static_cast<float>(_pixelsPerUnit));
            return;
        }
        case EnvironmentType::Skeletal:
            // No component is updated for a skeletal part; the owner can fetch the canvas with
            // GetTexture and show it.
            return;
        case EnvironmentType::UI:
        case EnvironmentType::UICamera:
            if (auto* image = _rawImage.Get())
                image->texture = std::move(texture);
            else
                Log::Error("SetTextureToEnviromentComponent: no RawImage on " + name());
            return;
        default:
            LogNoEnvironmentCase();
            return;
    }
}

std::shared_ptr<Engine::Texture2D> PaintableTexture::GetTexture() const {
    if (!_texture || !_texture->HasGrid()) {
        Log::Error("texture is null!");
        return nullptr;
    }
    return _texture->MyTexture();
}

std::shared_ptr<LTexture> PaintableTexture::GetLTexture() const {
    if (!_texture || !_texture->HasGrid()) {
        Log::Error("texture is null!");
        return nullptr;
    }
    return _texture;
}

// --- mode, picture, colour, brush ---

void PaintableTexture::ResetStampData() {
    // This data depends on the mode and the paint source, so the methods that change either one
    // call this.
    _stamp.ClearColorArrays();
    _stamp.ClearCoverModeData();
}

void PaintableTexture::SetMode(Mode mode) {
    _mode = mode;
    _stamp.SetStampMode(mode);
    ResetStampData();
    // A picture belongs to the mode it was set under. Callers set the mode first and the picture
    // second; the other order loses the picture.
    _paintFromTexture.reset();
    _stamp.SetStampPaintFromTexture(nullptr);
}

void PaintableTexture::SetTexture(std::shared_ptr<LTexture> texture) {
    if (!texture) {
        Log::Error("texture is null!");
        return;
    }
    // Setting the same grid again keeps the stamp's scratch and cover data. The overload below has
    // no such shortcut: it reads a fresh grid on each call, so even the same texture resets that
    // data.
    if (texture == _paintFromTexture) return;
    _paintFromTexture = std::move(texture);
    _stamp.SetStampPaintFromTexture(_paintFromTexture);
    OnSetTexture();
}

void PaintableTexture::SetTexture(const Engine::Texture2D* texture) {
    if (!texture) {
        Log::Error("texture is null!");
        return;
    }
    _paintFromTexture = LTexture::CreateArrayOnly(texture);
    _stamp.SetStampPaintFromTexture(_paintFromTexture);
    OnSetTexture();
}

void PaintableTexture::OnSetTexture() {
    // The first picture decides the canvas size if none was set: a 256 x 128 picture gives a 256 x
    // 128 canvas. This must come before the canvas is created; later pictures leave the size
    // alone.
    if (_width == 0) SetSize(_paintFromTexture->Width(), _paintFromTexture->Height());
    CreateProperTextureIfNeeded();
    ResetStampData();
    // Built after the reset, which would otherwise wipe it, and only if PaintCover was chosen
    // before the picture.
    if (_mode == Mode::PaintCover) _stamp.CreateCoverModeData();
}

void PaintableTexture::SetColor(Engine::Color32 color) {
    // A colour brings no size of its own, so unlike a picture it cannot set up the canvas by
    // itself.
    if (_width == 0) {
        Log::Error("Please use SetSize or SetTexture first.");
        return;
    }
    _colorToPaintFrom = color;
    _stamp.SetStampColor(color);
    CreateProperTextureIfNeeded();
    _paintFromTexture.reset();
    _stamp.SetStampPaintFromTexture(nullptr);
    ResetStampData();
}

// Changes the colour alone: unlike SetColor it creates no canvas, keeps the current picture and
// leaves the stamp's scratch arrays in place.
void PaintableTexture::UpdateColor(Engine::Color32 color) {
    _colorToPaintFrom = color;
    _stamp.SetStampColor(color);
}

void PaintableTexture::SetBrush(const Engine::Texture2D* texture, float scale, float angle) {
    // If CreateBrush fails, the stamp receives null and OnPointerDown refuses strokes until a
    // brush is set.
    _stamp.SetStampBrush(CreateBrush(texture, scale, angle));
    _stamp.ClearColorArrays();
}

void PaintableTexture::SetBrush(std::shared_ptr<LTexture> brush) {
    _stamp.SetStampBrush(std::move(brush));
    _stamp.ClearColorArrays();
}

std::shared_ptr<LTexture> PaintableTexture::CreateBrush(const Engine::Texture2D* brush, float scale, float angle) {
    if (!brush) {
        Log::Error("texture is null!");
        return nullptr;
    }
    std::shared_ptr<Engine::Texture2D> scaled;
    if (scale != 1.0f) {
        // The casts drop fractions: a 50 texel side at scale 0.75 is 37.5 and becomes 37, while a
        // 1 texel side becomes 0.
        scaled = TextureUtils::ScaleTexture(brush, static_cast<int>(static_cast<float>(brush->width()) * scale),
                                            static_cast<int>(static_cast<float>(brush->height()) * scale), false,
                                            brush->format());
        if (!scaled) {
            Log::Error("CreateBrush: brush scale " + Engine::NumberText::ToString(scale) + " gives no texels");
            return nullptr;
        }
        scaled->name = "PaintableTexture_Brush_" + brush->name + "_scale_" + Engine::NumberText::ToString(scale);
    }
    auto grid = LTexture::CreateArrayOnly(scaled ? scaled.get() : brush);
    // The rotation works on the grid, so the caller's brush texture stays as it was.
    if (angle != 0.0f) TextureUtils::RotateLTexture(grid.get(), angle);
    // The scaled copy was only a step toward the grid.
    scaled.reset();
    return grid;
}

// --- setters ---

void PaintableTexture::SetBrushStrength(float strengh) {
    // Too high a strength is cut to 1 and used, whereas SetMinPaintDistanceFactor rejects a bad
    // value and keeps the old one.
    if (strengh > 1.0f) {
        Log::Warning("strengh can't be more than 1.");
        strengh = 1.0f;
    }
    _stamp.SetStampStrength(strengh);
}

void PaintableTexture::SetMinPaintDistanceFactor(float minPaintDistanceFactor) {
    if (minPaintDistanceFactor < 1.0f) {
        Log::Error("minPaintDistanceFactor can't be less than 1");
        return;
    }
    _minPaintDistanceFactor = minPaintDistanceFactor;
}

void PaintableTexture::SetUseFromColorForLerp(bool useFromColorForLerp) {
    _stamp.SetStampUseFromColorForLerp(useFromColorForLerp);
}

void PaintableTexture::SetDontPaintOnZeroAlpha(bool dontPaintOnZeroAlpha) {
    _stamp.SetStampDontPaintOnZeroAlpha(dontPaintOnZeroAlpha);
}

void PaintableTexture::SetClearColor(Engine::Color32 color) {
    // Used as the fill when a canvas is created; a canvas that already exists is not refilled.
    _clearColor = color;
    _stamp.SetStampClearColor(color);
}

void PaintableTexture::SetSpritePivot(Vector2 spritePivot) {
    _spritePivot = spritePivot;
    _isSpritePivotMiddle = spritePivot == SPRITE_MIDDLE_PIVOT;
}

// The offset is in the units of the pointer position, screen for UI and world otherwise.
// PointerPosition adds it, so positions given through APIPaintingPaint are used without it.
void PaintableTexture::SetPaintPositionOffset(Vector2 offset) {
    _paintPositionOffset = offset;
    _usePaintPositionOffset = !(offset == Vector2{0, 0});
}

void PaintableTexture::SetMaskFromTexture(const Engine::Texture2D* texture) {
    if (!texture) {
        Log::Error("texture is null!");
        return;
    }
    _mask = LMask::Create(texture);
    _stamp.SetStampMask(_mask);
}

void PaintableTexture::SetMaskFromTexture(const Engine::Texture2D* texture, Engine::Rect rect) {
    if (!texture) {
        Log::Error("texture is null!");
        return;
    }
    _mask = LMask::Create(texture, rect);
    _stamp.SetStampMask(_mask);
}

// --- painting ---

void PaintableTexture::APIPaintingPaint(Vector2 position) {
    // Paint reads this position only while _isAPIPainting is set, so APIPaintingStart has to come
    // first; otherwise the pointer position is used. The first call starts the stroke and later
    // calls continue it.
    _paintPosition = position;
    if (_isReadyToPaint)
        Paint(false);
    else
        OnPointerDown();
}

void PaintableTexture::APIPaintingStop() {
    _isReadyToPaint = false;
    StopLoopSoundIfPlaying();
    _isAPIPainting = false;
}

void PaintableTexture::StopPainting() {
    // Leaves _isAPIPainting as it is, so the next APIPaintingPaint starts a new stroke without
    // another APIPaintingStart.
    _isReadyToPaint = false;
    StopLoopSoundIfPlaying();
}

void PaintableTexture::PaintStrokeNow() {
    // One stamp at the current input position, closed at once, so the next stroke is not joined to
    // it by spaced points.
    OnPointerDown();
    _mouseButtonIsDown = false;
    _isReadyToPaint = false;
    StopLoopSoundIfPlaying();
}

void PaintableTexture::PlayLoopSoundIfNotPlaying() {
    if (_isPlayingLoopSound) return;
    if (ModeIsPaint()) {
        if (StartPaintSoundLoopAction) StartPaintSoundLoopAction();
    } else if (_mode == Mode::Erase) {
        if (StartEraseSoundLoopAction) StartEraseSoundLoopAction();
    } else {
        LogNoModeCase();
        return;
    }
    // Set even when no start callback is assigned, so a stop callback still runs later. Paint
    // calls this after each successful pass, and the flag keeps the sound from being started
    // again.
    _isPlayingLoopSound = true;
}

void PaintableTexture::StopLoopSoundIfPlaying() {
    if (!_isPlayingLoopSound) return;
    if (StopSoundLoopAction) StopSoundLoopAction();
    _isPlayingLoopSound = false;
}

void PaintableTexture::OnPointerDown() {
    // Both results are cleared at the press. A later miss does not clear
    // _didLastPaintAffectedPixels, so it tells whether the stroke has hit the canvas so far.
    _didLastPaintAffectedPixels = false;
    _stamp.ResetDidLastPaintChangedPixelsColor();
    if (!_stamp.StampBrush()) {
        Log::Error("Please use SetBrush first.");
        return;
    }
    if (_environmentType == EnvironmentType::Skeletal) {
        if (!_skeletalPartTransformationGetter) {
            Log::Error(
                "Please assign _skeletalPartTransformationGetter for Skeletal Environment by using the "
                "SkeletalPartTransformationGetter method!");
            return;
        }
        _skeletalPartTransformationGetter(_position, _rotation, _lossyScale);
    } else {
        Vector3 scale = transform()->lossyScale();
        _lossyScale = {scale.x, scale.y};
        // The negated angle undoes the display's turn: for an object turned by 30 degrees, points
        // are turned back by 30 so that they line up with the texel axes.
        _rotation = Quaternion::Euler(0.0f, 0.0f, -transform()->eulerAngles().z);
        if (_environmentType == EnvironmentType::Sprite) {
            auto* renderer = _spriteRenderer.Get();
            // The corner offset is measured from the centre. With a middle pivot that is the
            // transform position; with another pivot the centre of the bounds stands in.
            if (_isSpritePivotMiddle || !renderer)
                _position = transform()->position().xy();
            else
                _position = renderer->bounds().center();
        }
    }
    SetImageBottomLeftCorner();

    const float brushWidth = static_cast<float>(_stamp.BrushSize().x);
    // Spacing grows with brush width and scale. With factor 3, scale 1 and a 192 texel brush it is
    // 60 units, or 0.6 world units for a sprite at 100 pixels per unit; a 96 texel brush halves
    // both.
    _minPaintDistance = _minPaintDistanceFactor * 20.0f * _lossyScale.x * (brushWidth / 192.0f);
    if (_environmentType == EnvironmentType::Sprite || _environmentType == EnvironmentType::Skeletal)
        _minPaintDistance /= static_cast<float>(_pixelsPerUnit);

    // Set before the first stamp, so a press beside the canvas still opens a stroke that can be
    // dragged onto it. Such a stroke gets the loop sound on entry but no begin sound.
    _isReadyToPaint = true;
    if (!Paint(true)) return;
    if (ModeIsPaint()) {
        if (PlayBeginPaintSoundAction) PlayBeginPaintSoundAction();
    } else if (_mode == Mode::Erase) {
        if (PlayBeginEraseSoundAction) PlayBeginEraseSoundAction();
    } else {
        LogNoModeCase();
    }
}

void PaintableTexture::SetImageBottomLeftCorner() {
    switch (_environmentType) {
        case EnvironmentType::UI:
        case EnvironmentType::UICamera: {
            auto* rt = _rectTrasnform.Get();
            if (!rt) {
                Log::Error("SetImageBottomLeftCorner: no RectTransform on " + name());
                _imageBottomLeftCorner = {};
                return;
            }
            Vector3 corners[4];
            rt->GetWorldCorners(corners);
            _imageBottomLeftCorner = corners[0].xy();
            return;
        }
        case EnvironmentType::Sprite:
        case EnvironmentType::Skeletal:
            // Relative to the centre, not a world position as in the UI case: a 2 x 1 canvas at
            // scale 2 gives (-2, -1). GetUVPosition takes the centre off separately.
            _imageBottomLeftCorner = -Vector2::Scale(_worldTextureSize / 2.0f, _lossyScale);
            return;
        default:
            LogNoEnvironmentCase();
            return;
    }
}

Vector2 PaintableTexture::PointerPosition() const {
    Vector2 screen = Engine::Input::mousePosition();
    Vector2 p = screen;
    if (_environmentType != EnvironmentType::UI) {
        Engine::Camera* camera = _camera.Get();
        // Covers a main camera that did not exist yet when OnCreated ran.
        if (!camera) camera = Engine::Camera::main();
        if (camera)
            p = camera->ScreenToWorldPoint(Vector3(screen.x, screen.y, 0.0f)).xy();
        else
            Log::Error("PaintableTexture: no camera to turn the pointer into a world position");
    }
    if (_usePaintPositionOffset) p += _paintPositionOffset;
    return p;
}

Vector2 PaintableTexture::GetUVPosition(Vector2 p) const {
    switch (_environmentType) {
        case EnvironmentType::UI:
        case EnvironmentType::UICamera:
            // Without rotation, point (150, 80), corner (100, 50) and scale 2 give texel (25, 15).
            return Rotate(_rotation, DivideBy(p - _imageBottomLeftCorner, _lossyScale));
        case EnvironmentType::Sprite:
        case EnvironmentType::Skeletal: {
            // Point and centre are turned alike, so their difference lies along the texel axes.
            // For a 200 x 100 canvas at scale 1, centred on (5, 5), the point (5, 5) gives (6,
            // 5.5) - (5, 5) = (1, 0.5), which is texel (100, 50), the middle.
            Vector2 uv = DivideBy(Rotate(_rotation, p) - _imageBottomLeftCorner, _lossyScale) -
                         DivideBy(Rotate(_rotation, _position), _lossyScale);
            return uv * static_cast<float>(_pixelsPerUnit);
        }
        default:
            return p;
    }
}

bool PaintableTexture::StampAt(Vector2 p, int& refused) {
    Vector2 uv = GetUVPosition(p);
    // A degenerate stroke frame (a zero scale, say) gives no texel position at all.
    if (!UsableTexelPosition(uv)) {
        // Counted instead of logged, so a paint call with many bad points writes one line in
        // Paint.
        ++refused;
        return false;
    }
    if (!_stamp.Paint(uv)) return false;
    if (OnPaintPositionAction) OnPaintPositionAction(p);
    return true;
}

bool PaintableTexture::Paint(bool starting) {
    Vector2 p = _isAPIPainting ? _paintPosition : PointerPosition();

    bool stamped = false;
    int refused = 0;
    // A spacing of zero would keep the loop condition below true up to the point limit, so in that
    // case just the current position is stamped.
    if (!starting && _minPaintDistance > 0.0f) {
        const float m = _minPaintDistance;
        const float d = Vector2::Distance(p, _lastPaintPosition);
        if (d > m) {
            // Tested before the list is built: at a spacing of 0.6 a jump of more than 6000 units
            // is refused.
            if (m * static_cast<float>(MAX_SPACED_POINTS) < d) {
                Log::Error("Something went wrong!");
                StopLoopSoundIfPlaying();
                return false;
            }
            const Vector2 u = (p - _lastPaintPosition) / d;
            _spacedPoints.clear();
            // With spacing 10 and distance 25, k runs from 1 to 3 and gives points 10, 20 and 30
            // units from the last position; the current position is stamped after them.
            for (int k = 1; m * static_cast<float>(k - 1) < d; ++k) {
                if (k > MAX_SPACED_POINTS) {
                    Log::Error("Something went wrong!");
                    StopLoopSoundIfPlaying();
                    return false;
                }
                _spacedPoints.push_back(_lastPaintPosition + u * m * static_cast<float>(k));
            }
            // The |= operator still calls StampAt once stamped is true; a short-circuiting ||
            // would skip the points after the first hit.
            for (Vector2 point : _spacedPoints) stamped |= StampAt(point, refused);
        }
    }
    stamped |= StampAt(p, refused);
    if (refused > 0)
        Log::Error("PaintableTexture: " + std::to_string(refused) +
                   " paint positions have no texel position (scale " + Engine::NumberText::ToString(_lossyScale.x) +
                   ", " + Engine::NumberText::ToString(_lossyScale.y) + ")");

    if (!stamped) {
        StopLoopSoundIfPlaying();
        // The position moves on even after a miss and the stroke stays open, so when the pointer
        // comes back, spacing starts from the latest point outside and not from where it left the
        // canvas.
        _lastPaintPosition = p;
        return false;
    }
    _texture->Apply();
    PlayLoopSoundIfNotPlaying();
    _lastPaintPosition = p;
    _didLastPaintAffectedPixels = true;
    return true;
}

}  // namespace LumoPaint
