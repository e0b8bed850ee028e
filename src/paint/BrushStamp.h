#pragma once
// One brush stamp onto a canvas grid, in five paint modes. The painting
// component drives it: it sets the fields below and calls Paint for every
// spaced point of a stroke. Results are bit-exact in single precision (the
// library is built without contraction into FMA and without fast-math).
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "paint/LMask.h"
#include "paint/LTexture.h"

namespace LumoPaint {

class BrushStamp {
public:
    enum class Mode : int { PaintTexture = 0, PaintColor = 1, PaintCover = 2, PaintBrush = 3, Erase = 4 };
    enum class PaintOnMode : int { Transparent = 0, ExistingTexture = 1 };

    BrushStamp() = default;
    BrushStamp(const BrushStamp&) = delete;
    BrushStamp& operator=(const BrushStamp&) = delete;

    // The stamp centred on texel position uv. True when the brush block
    // reaches the canvas (whether or not a texel changed), false when the
    // block is rejected or the stamp is refused for missing or mismatched data.
    // Writes go through SetPixels; the upload is left to the caller.
    bool Paint(Engine::Vector2 uv);

    // v = from + t * (to - from) per channel in float, truncated toward zero.
    static void LerpColor(Color32& affected, Color32 from, Color32 to, float t);
    // r, g, b only; the alpha of affected is kept.
    static void LerpColorNoAlpha(Color32& affected, Color32 from, Color32 to, float t);
    // r, g, b copied from to when from is transparent; alpha always blended.
    static void LerpColorOverrideZeroAlpha(Color32& affected, Color32 from, Color32 to, float t);

    // A scratch array of brush width x height entries when it is empty.
    void InitArrayIfNeeded(std::vector<Color32>& array) const;
    void InitArrayIfNeeded(std::vector<uint8_t>& array) const;
    // Forgets the six scratch arrays; the next stamp makes them at the current brush size.
    void ClearColorArrays();
    // Clears and forgets the snapshot, forgets the coverage grid.
    void ClearCoverModeData();
    // Zero coverage of the canvas's size and an array-only snapshot of the canvas.
    void CreateCoverModeData();

    // The eight-texel kernels are used where the CPU has them; tests switch
    // them off to check the one-texel kernel on its own.
    static void SetVectorKernelsEnabled(bool enabled);
    // Within the vector kernels, colour, brush and erase stamps whose factors
    // have lanes proven equal to the float blend run in 16-bit integer lanes
    // (same bytes). Tests and bench_paint_stamp switch them off to compare.
    static void SetIntegerLanesEnabled(bool enabled);
    static bool IntegerLanesEnabled();

    // Plain field setters; the painting component layers its own rules on top
    // (clearing the scratch arrays on a change of brush, mode or picture).
    void SetStampCanvas(std::shared_ptr<LTexture> canvas) { _texture = std::move(canvas); }
    void SetStampBrush(std::shared_ptr<LTexture> brush);
    void SetStampMode(Mode mode) { _mode = mode; }
    void SetStampStrength(float strength) { _brushStrengh = strength; }
    void SetStampUseFromColorForLerp(bool value) { _useFromColorForLerp = value; }
    void SetStampDontPaintOnZeroAlpha(bool value) { _dontPaintOnZeroAlpha = value; }
    // A null mask turns masking off.
    void SetStampMask(std::shared_ptr<LMask> mask) {
        _useMask = mask != nullptr;
        _mask = std::move(mask);
    }
    void SetStampPaintFromTexture(std::shared_ptr<LTexture> picture) { _paintFromTexture = std::move(picture); }
    void SetStampColor(Color32 color) { _colorToPaintFrom = color; }
    void SetStampPaintOnMode(PaintOnMode mode) { _paintOnMode = mode; }
    void SetStampClearColor(Color32 color) { _clearColor = color; }
    void SetStampOriginalTexture(std::shared_ptr<LTexture> original) { _originalTextureToPaintOn = std::move(original); }

    const std::shared_ptr<LTexture>& StampCanvas() const { return _texture; }
    const std::shared_ptr<LTexture>& StampBrush() const { return _brush; }
    Engine::Vector2Int BrushSize() const { return _brushSize; }
    Mode StampMode() const { return _mode; }
    float StampStrength() const { return _brushStrengh; }
    bool DidLastPaintChangedPixelsColor() const { return _didLastPaintChangedPixelsColor; }
    void ResetDidLastPaintChangedPixelsColor() { _didLastPaintChangedPixelsColor = false; }
    bool HasCoverModeData() const { return _previousTexture != nullptr && !_paintedPixelsAlpha.empty(); }
    // Coverage of texel (x, y) (255 = final), 0 without cover data.
    uint8_t CoverageAt(int x, int y) const;
    const std::vector<uint8_t>& Coverage() const { return _paintedPixelsAlpha; }

protected:
    // Checks what the mode needs; logs and answers false when something is missing.
    bool StampDataReady() const;

    std::shared_ptr<LTexture> _texture;
    std::shared_ptr<LTexture> _brush;
    Engine::Vector2Int _brushSize{};
    Mode _mode = Mode::PaintTexture;
    float _brushStrengh = 1.0f;
    bool _useFromColorForLerp = true;
    bool _dontPaintOnZeroAlpha = false;
    bool _useMask = false;
    std::shared_ptr<LMask> _mask;
    std::shared_ptr<LTexture> _paintFromTexture;
    Color32 _colorToPaintFrom{};
    PaintOnMode _paintOnMode = PaintOnMode::Transparent;
    Color32 _clearColor{255, 255, 255, 0};
    std::shared_ptr<LTexture> _originalTextureToPaintOn;
    // Coverage per canvas texel, row-major at the canvas's width.
    std::vector<uint8_t> _paintedPixelsAlpha;
    int _coverWidth = 0, _coverHeight = 0;
    std::shared_ptr<LTexture> _previousTexture;
    bool _didLastPaintChangedPixelsColor = false;

    std::vector<Color32> _brushColors, _currentColors, _fromTextureColors, _previousColors, _originalColors;
    std::vector<uint8_t> _maskAlphas;

private:
    struct RowSpan {
        int first, end;  // brush columns [first, end) hold every non-transparent texel of the row
    };
    void UpdateBrushSpans();
    // The integer lanes of the current strength per brush texel.
    void UpdateBrushLanes();

    // Per-stamp tables of blend factors, indexed by a byte value.
    float _tBrush[256]{};      // s * (bA / 255)
    float _sTimesAlpha[256]{}; // s * bA
    bool _tablesMade = false;  // the two tables hold _tablesStrength's values
    float _tablesStrength = 0;
    std::vector<RowSpan> _brushSpans;
    std::vector<float> _brushOver255;  // bA / 255 per brush texel, made with the spans
    uint64_t _spansId = 0, _spansVersion = 0;
    Engine::Vector2Int _spansSize{};
    // Per factor s * (bA / 255) its integer lane, made with the tables; per
    // brush texel the same, made on demand.
    uint32_t _laneOf[256]{};
    std::vector<uint32_t> _brushLanes;
    uint64_t _lanesId = 0, _lanesVersion = 0;
    Engine::Vector2Int _lanesSize{};
    float _lanesStrength = 0;
    bool _lanesMade = false;
};

}  // namespace LumoPaint
