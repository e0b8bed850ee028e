/*
 * Blends one brush stamp into a canvas grid. A stamp is first checked for the data its mode needs,
 * then clipped to the canvas, and then each row's non-transparent run goes to a scalar or AVX2
 * kernel that edits the texels in place. The size checks made up front are what let the later
 * steps use one raw offset for every canvas-sized grid. Spans, blend factors and integer lanes
 * derived from the brush and strength are cached between stamps. Cover mode also needs its
 * snapshot and coverage made after the canvas is set and before the first stamp.
 */
#include "paint/BrushStamp.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/util/Log.h"
#include "paint/StampFixed.h"
#include "paint/StampKernels.h"
#include "paint/StampLerp.h"

namespace LumoPaint {

namespace {

std::string SizeText(int w, int h) {
    std::string text("[");
    text.append(std::to_string(w)).append(", ").append(std::to_string(h)).append("]");
    return text;
}

// A grid the stamp reads must exist and match the canvas texel for texel.
bool GridMatches(const char* name, const LTexture* grid, int w, int h) {
    if (!grid || !grid->HasGrid()) {
        Engine::Log::Error(std::string("Paint: ") + name + " is null!");
        return false;
    }
    if (grid->Width() != w || grid->Height() != h) {
        Engine::Log::Error(std::string("Paint: ") + name + " size " + SizeText(grid->Width(), grid->Height()) +
                           " differs from the canvas size " + SizeText(w, h) + "!");
        return false;
    }
    return true;
}

// Both switches are process-wide, so changing one affects every BrushStamp from its next stamp on.
// The integer lanes take effect only while the vector kernels are also in use.
bool g_vectorKernels = true;
bool g_integerLanes = true;

}  // namespace

void BrushStamp::SetVectorKernelsEnabled(bool enabled) { g_vectorKernels = enabled; }
void BrushStamp::SetIntegerLanesEnabled(bool enabled) { g_integerLanes = enabled; }
bool BrushStamp::IntegerLanesEnabled() { return g_integerLanes; }

void BrushStamp::LerpColor(Color32& affected, Color32 from, Color32 to, float t) { Detail::Lerp(affected, from, to, t); }

void BrushStamp::LerpColorNoAlpha(Color32& affected, Color32 from, Color32 to, float t) {
    Detail::LerpNoAlpha(affected, from, to, t);
}

void BrushStamp::LerpColorOverrideZeroAlpha(Color32& affected, Color32 from, Color32 to, float t) {
    Detail::LerpOverrideZeroAlpha(affected, from, to, t);
}

void BrushStamp::InitArrayIfNeeded(std::vector<Color32>& array) const {
    // A negative brush size is raised to 0 before the cast, because as a size_t it would wrap to a
    // huge count. An array that already has entries keeps its length even if the brush has changed
    // size since.
    if (array.empty()) array.assign(static_cast<size_t>(std::max(_brushSize.x, 0)) * std::max(_brushSize.y, 0), Color32{});
}

void BrushStamp::InitArrayIfNeeded(std::vector<uint8_t>& array) const {
    if (array.empty()) array.assign(static_cast<size_t>(std::max(_brushSize.x, 0)) * std::max(_brushSize.y, 0), 0);
}

// Emptying the arrays is what makes InitArrayIfNeeded size them again, so this has to run after a
// change of brush size.
void BrushStamp::ClearColorArrays() {
    for (auto* a : {&_brushColors, &_currentColors, &_fromTextureColors, &_previousColors, &_originalColors}) {
        a->clear();
        a->shrink_to_fit();
    }
    _maskAlphas.clear();
    _maskAlphas.shrink_to_fit();
}

void BrushStamp::ClearCoverModeData() {
    // The snapshot is cleared before the pointer is released, so anyone else still holding it sees
    // a texture without a grid.
    if (_previousTexture) _previousTexture->Clear();
    _previousTexture.reset();
    _paintedPixelsAlpha.clear();
    _paintedPixelsAlpha.shrink_to_fit();
    _coverWidth = _coverHeight = 0;
}

void BrushStamp::CreateCoverModeData() {
    // The old data goes first, so a failure below leaves no cover data at all and StampDataReady
    // then refuses cover stamps, rather than painting against a snapshot of an earlier canvas.
    ClearCoverModeData();
    if (!_texture || !_texture->HasGrid()) {
        Engine::Log::Error("texture is null!");
        return;
    }
    // The size is stored beside the coverage because the flat array cannot tell 4 x 8 from 8 x 4.
    // StampDataReady compares both sides with the canvas.
    _coverWidth = _texture->Width();
    _coverHeight = _texture->Height();
    _paintedPixelsAlpha.assign(static_cast<size_t>(_coverWidth) * _coverHeight, 0);
    _previousTexture = LTexture::CreateArrayOnly(_texture.get());
}

void BrushStamp::SetStampBrush(std::shared_ptr<LTexture> brush) {
    _brush = std::move(brush);
    // Reads the member, since the parameter has just been moved from. Without a brush the size
    // becomes 0 x 0.
    _brushSize = _brush ? Engine::Vector2Int{_brush->Width(), _brush->Height()} : Engine::Vector2Int{};
}

uint8_t BrushStamp::CoverageAt(int x, int y) const {
    // The unsigned casts fold two tests into one: x = -1 becomes 4294967295, which is past any
    // width, so negative and too large positions both answer 0.
    if (_paintedPixelsAlpha.empty() || static_cast<unsigned>(x) >= static_cast<unsigned>(_coverWidth) ||
        static_cast<unsigned>(y) >= static_cast<unsigned>(_coverHeight))
        return 0;
    return _paintedPixelsAlpha[static_cast<size_t>(y) * _coverWidth + x];
}

// Paint dereferences the mask, picture, snapshot, original and coverage without testing them
// again, so a mode that starts using another grid must have it checked here. Colour and brush
// painting need only the canvas and brush, plus the mask when masking is on.
bool BrushStamp::StampDataReady() const {
    if (!_texture || !_texture->HasGrid()) {
        Engine::Log::Error("Paint: canvas texture is null!");
        return false;
    }
    if (!_brush || !_brush->HasGrid()) {
        Engine::Log::Error("Paint: brush is null!");
        return false;
    }
    const int w = _texture->Width(), h = _texture->Height();
    if (_useMask) {
        if (!_mask || !_mask->HasGrid()) {
            Engine::Log::Error("Paint: mask is null!");
            return false;
        }
        if (_mask->Width() != w || _mask->Height() != h) {
            Engine::Log::Error("Paint: mask size " + SizeText(_mask->Width(), _mask->Height()) +
                               " differs from the canvas size " + SizeText(w, h) + "!");
            return false;
        }
    }
    switch (_mode) {
        case Mode::PaintTexture: return GridMatches("_paintFromTexture", _paintFromTexture.get(), w, h);
        case Mode::PaintCover:
            if (!GridMatches("_paintFromTexture", _paintFromTexture.get(), w, h)) return false;
            if (_paintedPixelsAlpha.empty() || !_previousTexture) {
                Engine::Log::Error("Paint: cover mode data is missing!");
                return false;
            }
            if (_coverWidth != w || _coverHeight != h) {
                Engine::Log::Error("Paint: cover mode data size " + SizeText(_coverWidth, _coverHeight) +
                                   " differs from the canvas size " + SizeText(w, h) + "!");
                return false;
            }
            return GridMatches("_previousTexture", _previousTexture.get(), w, h);
        case Mode::Erase:
            if (_paintOnMode == PaintOnMode::ExistingTexture)
                return GridMatches("_originalTextureToPaintOn", _originalTextureToPaintOn.get(), w, h);
            return true;
        default: return true;
    }
}

void BrushStamp::UpdateBrushSpans() {
    // The version catches edits made to the brush grid in place, and the id catches a different
    // brush of the same size. Strength is not part of the key, because nothing built here depends
    // on it.
    if (_spansId == _brush->Id() && _spansVersion == _brush->Version() && _spansSize == _brushSize) return;
    const int bw = _brushSize.x, bh = _brushSize.y;
    _brushSpans.resize(static_cast<size_t>(bh));
    const Color32* data = _brush->Data();
    _brushOver255.resize(static_cast<size_t>(bw) * bh);
    for (size_t i = 0; i < _brushOver255.size(); ++i) _brushOver255[i] = Detail::INV_255[data[i].a];
    for (int y = 0; y < bh; ++y) {
        const Color32* row = data + static_cast<size_t>(y) * bw;
        // The span is trimmed only at its ends, so transparent texels in the middle stay in.
        // Alphas 0, 0, 9, 0, 7, 0 give {2, 5}. A wholly transparent row gives {bw, bw}, which
        // Paint skips as empty.
        int first = 0, end = bw;
        while (first < bw && row[first].a == 0) ++first;
        while (end > first && row[end - 1].a == 0) --end;
        _brushSpans[static_cast<size_t>(y)] = {first, end};
    }
    _spansId = _brush->Id();
    _spansVersion = _brush->Version();
    _spansSize = _brushSize;
}

// Call this after the strength tables are up to date, because it reads _tBrush and records
// _tablesStrength as the strength its lanes belong to.
void BrushStamp::UpdateBrushLanes() {
    if (_lanesMade && _lanesId == _brush->Id() && _lanesVersion == _brush->Version() && _lanesSize == _brushSize &&
        _lanesStrength == _tablesStrength)
        return;
    // The 256-entry table depends on strength alone, so a new brush at the same strength only
    // repeats the per-texel lookup. Alpha 0 gets its own marker instead of a lane worked out from
    // its factor.
    if (!_lanesMade || _lanesStrength != _tablesStrength)
        for (int a = 0; a < 256; ++a) _laneOf[a] = a == 0 ? Detail::LANE_TRANSPARENT : Detail::LaneFor(_tBrush[a]);
    const size_t count = static_cast<size_t>(_brushSize.x) * _brushSize.y;
    _brushLanes.resize(count);
    const Color32* data = _brush->Data();
    for (size_t i = 0; i < count; ++i) _brushLanes[i] = _laneOf[data[i].a];
    _lanesId = _brush->Id();
    _lanesVersion = _brush->Version();
    _lanesSize = _brushSize;
    _lanesStrength = _tablesStrength;
    _lanesMade = true;
}

bool BrushStamp::Paint(Engine::Vector2 uv) {
    if (!StampDataReady()) return false;
    // The clamping is done on a local copy, so StampStrength still reports the value that was set.
    // Negative strengths are not raised to 0; they go to the scalar kernel.
    float s = _brushStrengh;
    if (std::isnan(s)) {
        Engine::Log::Error("Paint: brush strength is not a number!");
        return false;
    }
    // The strength is at most 1; a larger one would push blends out of the byte range.
    if (s > 1.0f) s = 1.0f;

    const int bw = _brushSize.x, bh = _brushSize.y;
    const int W = _texture->Width(), H = _texture->Height();
    // The half size is an integer division: a brush 5 wide starts 2 texels left of uv.x, and so
    // does one 4 wide, which then reaches one texel less to the right.
    const float fx = uv.x - static_cast<float>(bw / 2);
    const float fy = uv.y - static_cast<float>(bh / 2);
    // Far outside (or not a number): rejected before the int conversion.
    if (!(fx > -1e9f && fx < 1e9f) || !(fy > -1e9f && fy < 1e9f)) return false;
    // The cast truncates toward zero, so -0.5 and 0.5 both give column 0.
    int x0 = static_cast<int>(fx);
    int y0 = static_cast<int>(fy);
    // A block that only touches an edge passes (x0 == -bw or x0 == W). It clips to zero width or
    // height and is answered with true further down.
    if (x0 < -bw || y0 < -bh || x0 > W || y0 > H) return false;

    // Here (sx, sy) is the first brush texel used and cw x ch the part that lands on the canvas.
    // With bw = 16 and x0 = -5, cw is 11, sx is 5 and x0 becomes 0.
    int cw = bw, ch = bh, sx = 0, sy = 0;
    if (x0 < 0) {
        cw = _brush->Width() + x0;
        sx = bw - cw;
        // A brush that overhangs the left edge can also reach past the right one, so the remaining
        // width is capped at the canvas width. The rows below are treated the same way.
        if (cw > W) cw = W;
        x0 = 0;
    } else if (x0 > W - bw) {
        cw = W - x0;
    }
    if (y0 < 0) {
        ch = _brush->Height() + y0;
        sy = bh - ch;
        if (ch > H) ch = H;
        y0 = 0;
    } else if (y0 > H - bh) {
        // When the brush is taller than the canvas, H - bh is negative, so each y0 from 0 up comes
        // here and is cut at the canvas edge.
        ch = H - y0;
    }

    const Mode mode = _mode;
    const bool erase = mode == Mode::Erase;
    const bool fromPicture = mode == Mode::PaintTexture || mode == Mode::PaintCover;
    const bool toOriginal = erase && _paintOnMode == PaintOnMode::ExistingTexture;

    // The brush, picture, snapshot, original and mask are read in place, row
    // by row; only the canvas block is staged, in _currentColors. Every block
    // is checked whole before the first row is touched, so a stamp is either
    // refused or done.
    InitArrayIfNeeded(_currentColors);
    // The brush is only read in place, so no destination length limits it and SIZE_MAX is passed.
    // The canvas check is given the length of _currentColors, the one thing this function uses
    // that array for.
    if (!_brush->CheckGetPixels(sx, sy, cw, ch, SIZE_MAX)) return false;
    if (!_texture->CheckGetPixels(x0, y0, cw, ch, _currentColors.size())) return false;
    // Reaches the canvas but covers no texel.
    if (cw == 0 || ch == 0) return true;
    Detail::StampParams params;
    switch (mode) {
        case Mode::PaintTexture: params.kind = Detail::StampKind::PaintTexture; break;
        case Mode::PaintColor: params.kind = Detail::StampKind::PaintColor; break;
        case Mode::PaintCover: params.kind = Detail::StampKind::PaintCover; break;
        case Mode::PaintBrush: params.kind = Detail::StampKind::PaintBrush; break;
        case Mode::Erase:
            params.kind = _paintOnMode == PaintOnMode::Transparent       ? Detail::StampKind::EraseToColor
                          : _paintOnMode == PaintOnMode::ExistingTexture ? Detail::StampKind::EraseToOriginal
                                                                         : Detail::StampKind::TestOnly;
            break;
        default: params.kind = Detail::StampKind::TestOnly; break;
    }
    params.useMask = _useMask;
    params.dontPaintOnZeroAlpha = _dontPaintOnZeroAlpha;
    params.useFromColorForLerp = _useFromColorForLerp;
    params.strength = s;
    params.target = mode == Mode::PaintColor ? _colorToPaintFrom : _clearColor;
    // The tables are rebuilt only when the strength differs from the last stamp's. NaN was turned
    // away earlier; it compares unequal to itself and would force a rebuild on each stamp.
    if (!_tablesMade || _tablesStrength != s) {  // strokes keep one strength
        for (int a = 0; a < 256; ++a) {
            _tBrush[a] = s * (static_cast<float>(a) / 255.0f);
            _sTimesAlpha[a] = s * static_cast<float>(a);
        }
        _tablesMade = true;
        _tablesStrength = s;
    }
    params.tBrush = _tBrush;
    params.sTimesAlpha = _sTimesAlpha;

    // Zero and negative strengths take the scalar kernel, whatever the CPU supports.
    const bool vector = s > 0.0f && std::isfinite(s) && g_vectorKernels && Detail::CpuHasAvx2();
    UpdateBrushSpans();
    // Picture and cover painting do not use integer lanes, so for them the lane cache is left as
    // it was and may belong to an older strength until a later stamp needs it.
    const bool lanes = vector && g_integerLanes &&
                       (params.kind == Detail::StampKind::PaintColor || params.kind == Detail::StampKind::PaintBrush ||
                        params.kind == Detail::StampKind::EraseToColor ||
                        params.kind == Detail::StampKind::EraseToOriginal);
    if (lanes) UpdateBrushLanes();
    const Color32* brushRows = _brush->Data() + static_cast<size_t>(sy) * bw + sx;
    // One offset serves the canvas, picture, snapshot, original, mask and coverage, because they
    // share the canvas's size. At W = 100, x0 = 3, y0 = 2 it is 203.
    const size_t canvasAt = static_cast<size_t>(y0) * W + x0;
    const Color32* pictureRows = fromPicture ? _paintFromTexture->Data() + canvasAt : nullptr;
    const Color32* previousRows = mode == Mode::PaintCover ? _previousTexture->Data() + canvasAt : nullptr;
    const Color32* originalRows = toOriginal ? _originalTextureToPaintOn->Data() + canvasAt : nullptr;
    const uint8_t* maskRows = _useMask ? _mask->Data() + canvasAt : nullptr;
    uint8_t* coverageRows = mode == Mode::PaintCover ? _paintedPixelsAlpha.data() + canvasAt : nullptr;
    bool changed = false;
    // The kernels paint the canvas grid in place, row by row. Where the grid
    // is the bound texture's own pixels (an RGBA32 texture) that is the only
    // write; a bound texture with a copy of its own takes each row's brush
    // run in the same pass (or after the row when the two differ in size).
    // The texels outside the brush are not touched at all.
    Color32* const canvasRows = _texture->MutableData() + canvasAt;
    // A separate bound texture of the grid's size takes each row in the kernel's pass.
    Color32* const mirror = _texture->MirrorOfGrid();
    Color32* const mirrorRows = mirror ? mirror + canvasAt : nullptr;
    const size_t rowBytes = static_cast<size_t>(cw) * sizeof(Color32);
    constexpr int AHEAD = 8;
    for (int j = 0; j < ch; ++j) {
        Color32* current = canvasRows + static_cast<size_t>(j) * W;
        // Rows sit a canvas width apart, too far for the hardware to guess:
        // ask for the row a few ahead of this one.
        if (j + AHEAD < ch) {
            // The test above keeps the hints inside the block. They are spaced 64 bytes apart, so
            // a run of 40 colour texels (160 bytes) takes three, while its coverage at one byte
            // per texel takes one.
            const size_t ahead = static_cast<size_t>(j + AHEAD) * W;
            const char* canvasLine = reinterpret_cast<const char*>(canvasRows + ahead);
            for (size_t at = 0; at < rowBytes; at += 64) __builtin_prefetch(canvasLine + at);
            if (pictureRows) {
                const char* pictureLine = reinterpret_cast<const char*>(pictureRows + ahead);
                for (size_t at = 0; at < rowBytes; at += 64) __builtin_prefetch(pictureLine + at);
            }
            if (coverageRows)
                for (size_t at = 0; at < static_cast<size_t>(cw); at += 64) __builtin_prefetch(coverageRows + ahead + at);
        }
        const auto span = _brushSpans[static_cast<size_t>(sy + j)];
        // Spans are in brush columns, so subtracting sx turns them into columns of the clipped
        // block, and the clamps drop what lies off the canvas.
        int lo = std::max(span.first - sx, 0);
        int hi = std::min(span.end - sx, cw);
        if (hi <= lo) continue;
        if (vector) {
            // Widen the run to whole groups of eight: the added texels are
            // transparent in the brush and stay as they are.
            const int wide = (hi - lo + 7) & ~7;
            if (wide <= cw) {
                // Shifting lo left keeps the widened run inside the block. With cw = 20 and a run
                // of [6, 19), wide is 16, lo becomes 4 and hi 20, which still covers the whole
                // run. When wide exceeds cw, the run keeps its own length.
                lo = std::min(lo, cw - wide);
                hi = lo + wide;
            }
        }
        const size_t row = static_cast<size_t>(j) * W + lo;
        // Canvas-sized grids step by W and brush data by bw. brushRows already includes sx and sy,
        // whereas _brushOver255 is indexed from the brush's first texel, so both are added there.
        Detail::StampRow run{brushRows + static_cast<size_t>(j) * bw + lo,
                             nullptr,
                             current + lo,
                             maskRows ? maskRows + row : nullptr,
                             pictureRows ? pictureRows + row : nullptr,
                             previousRows ? previousRows + row : nullptr,
                             originalRows ? originalRows + row : nullptr,
                             coverageRows ? coverageRows + row : nullptr,
                             _brushOver255.data() + static_cast<size_t>(sy + j) * bw + sx + lo,
                             hi - lo,
                             mirrorRows ? mirrorRows + static_cast<size_t>(j) * W + lo : nullptr};
        if (lanes) {
            const size_t at = static_cast<size_t>(sy + j) * bw + sx + lo;
            run.brushLanes = _brushLanes.data() + at;
        }
        // The kernel call stands in its own statement on purpose: placed directly after the || it
        // would be skipped for all rows following the first changed one.
        const bool rowChanged = vector ? Detail::StampRowAvx2(params, run) : Detail::StampRowScalar(params, run);
        changed = changed || rowChanged;
        // With a mirror the kernel has already written both copies, so the write is counted once
        // after the loop instead of row by row.
        if (!mirrorRows) _texture->RowWritten(x0 + lo, y0 + j, hi - lo);
    }
    if (mirrorRows) _texture->WrittenThrough();
    // The block counts as written back whole, as a block write would mark it.
    if (const auto& bound = _texture->MyTexture(); bound && x0 + cw <= bound->width() && y0 + ch <= bound->height())
        bound->MarkDirty({x0, y0, cw, ch});
    // The flag is only ever raised here. It gathers changes over several stamps until
    // ResetDidLastPaintChangedPixelsColor lowers it.
    if (changed) _didLastPaintChangedPixelsColor = true;
    return true;
}

}  // namespace LumoPaint
