// Brush stamps on a 1024 x 1024 canvas, per mode and brush size, and as a
// peer a plain AVX2 blend of the same blocks along the same strokes.
// Counters: ns per brush texel, stamps per second, heap allocations per stamp
// once the first stamp has made the scratch arrays; the ratios of stamp (in
// integer lanes and in float lanes only) to blend where they take turns.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <immintrin.h>
#include <new>
#include <random>
#include <utility>
#include <vector>

#include "paint/BrushStamp.h"

// The replacements below pair malloc with free; GCC cannot see that through
// the replaced operators and would warn at every delete in this file.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<uint64_t> g_allocations{0};
}

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Engine::Color32;
using LumoPaint::BrushStamp;
using LumoPaint::LTexture;


std::shared_ptr<LTexture> RandomGrid(int w, int h, uint32_t seed) {
    std::mt19937 gen(seed);
    std::vector<Color32> px(static_cast<size_t>(w) * h);
    for (auto& p : px) {
        const uint32_t v = gen();
        p = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
             static_cast<uint8_t>(v >> 24)};
    }
    auto l = LTexture::CreateArrayOnly(w, h);
    l->SetPixels(px);
    return l;
}

// Round brush, soft rim: the usual shape of a tracing brush.
std::shared_ptr<LTexture> DiscBrush(int size) {
    auto l = LTexture::CreateArrayOnly(size, size);
    const float c = (size - 1) / 2.0f, r = size / 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x - c, y - c) / r;
            const float a = d >= 1 ? 0 : d < 0.7f ? 1 : (1 - d) / 0.3f;
            l->SetPixel(x, y, {255, 255, 255, static_cast<uint8_t>(a * 255)});
        }
    }
    return l;
}

// The stamps' centres: strokes over the whole canvas, spaced as the paint
// component spaces them (3 x 20 x brush width / 192 texels), each stamp fully inside.
std::vector<Engine::Vector2> StrokePoints(int size, int canvas) {
    std::vector<Engine::Vector2> points;
    std::mt19937 gen(7);
    const float lo = size / 2.0f + 1, hi = canvas - size / 2.0f - 1;
    const float spacing = 3.0f * 20.0f * static_cast<float>(size) / 192.0f;
    std::uniform_real_distribution<float> turn(-0.6f, 0.6f);
    Engine::Vector2 at{canvas / 2.0f, canvas / 2.0f};
    float heading = 0.3f;
    for (int i = 0; i < 4096; ++i) {
        heading += turn(gen);
        Engine::Vector2 step{std::cos(heading) * spacing, std::sin(heading) * spacing};
        if (at.x + step.x < lo || at.x + step.x > hi) step.x = -step.x, heading = std::atan2(step.y, step.x);
        if (at.y + step.y < lo || at.y + step.y > hi) step.y = -step.y, heading = std::atan2(step.y, step.x);
        at += step;
        points.push_back(at);
    }
    return points;
}

void Stamp(benchmark::State& state, BrushStamp::Mode mode) {
    const int size = static_cast<int>(state.range(0));
    const bool masked = state.range(1) != 0;
    const int CANVAS = static_cast<int>(state.range(2));
    BrushStamp stamp;
    auto tex = std::make_shared<Engine::Texture2D>(CANVAS, CANVAS);
    tex->SetPixels32(RandomGrid(CANVAS, CANVAS, 1)->GetColorsCopy());
    stamp.SetStampCanvas(LTexture::Create(tex));
    stamp.SetStampBrush(DiscBrush(size));
    stamp.SetStampMode(mode);
    stamp.SetStampStrength(mode == BrushStamp::Mode::PaintCover ? 0.1f : 0.8f);
    stamp.SetStampColor({250, 20, 120, 255});
    stamp.SetStampPaintFromTexture(RandomGrid(CANVAS, CANVAS, 2));
    if (masked) {
        Engine::Texture2D maskTex(CANVAS, CANVAS);
        maskTex.SetPixels32(RandomGrid(CANVAS, CANVAS, 3)->GetColorsCopy());
        stamp.SetStampMask(LumoPaint::LMask::Create(&maskTex));
    }
    if (mode == BrushStamp::Mode::PaintCover) stamp.CreateCoverModeData();

    const std::vector<Engine::Vector2> points = StrokePoints(size, CANVAS);

    stamp.Paint(points[0]);  // makes the scratch arrays
    uint64_t allocations = 0, stamps = 0;
    size_t next = 1;
    uint64_t before = g_allocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(stamp.Paint(points[next]));
        next = (next + 1) & 4095;
        ++stamps;
        // Fresh cover data now and then, so stamps keep meeting uncovered texels.
        if (mode == BrushStamp::Mode::PaintCover && (stamps & 255) == 0) {
            allocations += g_allocations.load() - before;
            state.PauseTiming();
            stamp.CreateCoverModeData();
            state.ResumeTiming();
            before = g_allocations.load();
        }
    }
    allocations += g_allocations.load() - before;
    const double texels = static_cast<double>(size) * size;
    state.SetItemsProcessed(static_cast<int64_t>(stamps));
    state.counters["ns_per_texel"] = benchmark::Counter(
        texels * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_stamp"] = static_cast<double>(allocations) / static_cast<double>(stamps ? stamps : 1);
}

// Each texel of the brush block lerped toward a colour, or toward the
// picture's texel with the weight times the picture's alpha, by the brush
// alpha times the strength (8-bit weights), eight texels at a time, in place.
// With rows, only each row's columns [first, end) (whole groups of eight).
template <bool Picture>
__attribute__((target("avx2"))) void BlendBlock(uint32_t* canvas, const uint32_t* picture, int canvasWidth,
                                                const uint8_t* alpha, int size, int x0, int y0, uint32_t color,
                                                uint32_t strength256, const std::pair<int, int>* rows) {
    const __m256i c16 = _mm256_cvtepu8_epi16(_mm_set1_epi32(static_cast<int>(color)));
    const __m256i s16 = _mm256_set1_epi16(static_cast<short>(strength256));
    const __m256i k256 = _mm256_set1_epi16(256);
    const __m256i alphaWords = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6, 7,
                                                6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    for (int j = 0; j < size; ++j) {
        uint32_t* row = canvas + static_cast<size_t>(y0 + j) * canvasWidth + x0;
        const uint32_t* from = Picture ? picture + static_cast<size_t>(y0 + j) * canvasWidth + x0 : nullptr;
        const uint8_t* a = alpha + static_cast<size_t>(j) * size;
        const int first = rows ? rows[j].first : 0, end = rows ? rows[j].second : size;
        for (int i = first; i + 8 <= end; i += 8) {
            const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i));
            // Weights per texel, spread over its four channels.
            __m256i k = _mm256_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + i)));
            k = _mm256_srli_epi16(_mm256_mullo_epi16(k, s16), 8);
            const __m256i k32 = _mm256_permute4x64_epi64(k, _MM_SHUFFLE(3, 1, 2, 0));
            const __m256i klo = _mm256_unpacklo_epi16(k32, k32);
            const __m256i wlo = _mm256_unpacklo_epi32(klo, klo), whi = _mm256_unpackhi_epi32(klo, klo);
            __m256i k0 = _mm256_permute2x128_si256(wlo, whi, 0x20), k1 = _mm256_permute2x128_si256(wlo, whi, 0x31);
            __m256i t0 = c16, t1 = c16;
            if constexpr (Picture) {
                const __m256i fpx = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
                t0 = _mm256_cvtepu8_epi16(_mm256_castsi256_si128(fpx));
                t1 = _mm256_cvtepu8_epi16(_mm256_extracti128_si256(fpx, 1));
                // Times the picture's alpha, spread over the texel's channels.
                k0 = _mm256_srli_epi16(_mm256_mullo_epi16(k0, _mm256_shuffle_epi8(t0, alphaWords)), 8);
                k1 = _mm256_srli_epi16(_mm256_mullo_epi16(k1, _mm256_shuffle_epi8(t1, alphaWords)), 8);
            }
            const __m256i p0 = _mm256_cvtepu8_epi16(_mm256_castsi256_si128(px));
            const __m256i p1 = _mm256_cvtepu8_epi16(_mm256_extracti128_si256(px, 1));
            // (p (256 - k) + c k) >> 8: a convex sum, so it stays inside 16 bits.
            const __m256i l0 = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(p0, _mm256_sub_epi16(k256, k0)),
                                                                  _mm256_mullo_epi16(t0, k0)), 8);
            const __m256i l1 = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(p1, _mm256_sub_epi16(k256, k1)),
                                                                  _mm256_mullo_epi16(t1, k1)), 8);
            const __m256i packed = _mm256_packus_epi16(l0, l1);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i), _mm256_permute4x64_epi64(packed, _MM_SHUFFLE(3, 1, 2, 0)));
        }
    }
}

// The canvas the stamps start from, the picture and the brush's alpha,
// blended plainly with one colour or with the picture.
struct PlainBlock {
    int size, canvasSize;
    std::vector<uint32_t> canvas, picture;
    std::vector<uint8_t> alpha;
    uint32_t strength256;
    PlainBlock(int brushSize, int canvasSide, const LTexture& pictureGrid, float strength)
        : size(brushSize), canvasSize(canvasSide), strength256(static_cast<uint32_t>(std::lround(strength * 256))) {
        auto grid = RandomGrid(canvasSide, canvasSide, 1)->GetColorsCopy();
        canvas.resize(grid.size());
        std::memcpy(canvas.data(), grid.data(), canvas.size() * sizeof(uint32_t));
        const auto pictureTexels = pictureGrid.GetColorsCopy();
        picture.resize(pictureTexels.size());
        std::memcpy(picture.data(), pictureTexels.data(), picture.size() * sizeof(uint32_t));
        auto brush = DiscBrush(size);
        alpha.resize(static_cast<size_t>(size) * size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) alpha[static_cast<size_t>(y) * size + x] = brush->GetPixel(x, y).a;
        // Each row's run from its first to its last visible texel, widened
        // to whole groups of eight as the stamp widens it.
        for (int y = 0; y < size; ++y) {
            const uint8_t* a = alpha.data() + static_cast<size_t>(y) * size;
            int first = 0, end = size;
            while (first < size && a[first] == 0) ++first;
            while (end > first && a[end - 1] == 0) --end;
            const int wide = (end - first + 7) & ~7;
            if (wide <= size) first = std::min(first, size - wide), end = first + wide;
            rows.push_back({first, end});
        }
    }
    std::vector<std::pair<int, int>> rows;
    // The whole block, or (visibleRows) only the rows' visible runs.
    void Blend(int x0, int y0, bool visibleRows = false) {
        BlendBlock<false>(canvas.data(), nullptr, canvasSize, alpha.data(), size, x0, y0, 0xFF7814FAu, strength256,
                          visibleRows ? rows.data() : nullptr);
    }
    void BlendPicture(int x0, int y0, bool visibleRows = false) {
        BlendBlock<true>(canvas.data(), picture.data(), canvasSize, alpha.data(), size, x0, y0, 0, strength256,
                         visibleRows ? rows.data() : nullptr);
    }
};

// The same blocks along the same strokes as the stamps above, blended plainly.
void PlainAvx2Blend(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0)), CANVAS = static_cast<int>(state.range(2));
    PlainBlock plain(size, CANVAS, *RandomGrid(CANVAS, CANVAS, 2), 0.8f);
    const std::vector<Engine::Vector2> points = StrokePoints(size, CANVAS);
    size_t next = 0;
    for (auto _ : state) {
        const Engine::Vector2 at = points[next];
        next = (next + 1) & 4095;
        // On the small canvas a reflected step can leave the range: keep the block inside.
        const int x0 = std::clamp(static_cast<int>(at.x) - size / 2, 0, CANVAS - size);
        const int y0 = std::clamp(static_cast<int>(at.y) - size / 2, 0, CANVAS - size);
        plain.Blend(x0, y0);
        benchmark::ClobberMemory();
    }
    const double texels = static_cast<double>(size) * size;
    state.counters["ns_per_texel"] = benchmark::Counter(
        texels * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A picture as the letter game paints from: opaque shapes on a clear ground
// with soft two-texel rims (the alphas in between), over random colours.
std::shared_ptr<LTexture> ShapesPicture(int side) {
    std::mt19937 gen(5);
    std::vector<Color32> px(static_cast<size_t>(side) * side);
    std::uniform_real_distribution<float> place(0.0f, static_cast<float>(side));
    std::uniform_real_distribution<float> radius(side / 40.0f, side / 10.0f);
    struct Disc {
        float x, y, r;
    };
    std::vector<Disc> discs;
    for (int i = 0; i < 48; ++i) discs.push_back({place(gen), place(gen), radius(gen)});
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            float cover = 0;
            for (const Disc& d : discs)
                cover = std::max(cover, std::clamp((d.r - std::hypot(x - d.x, y - d.y)) / 2.0f, 0.0f, 1.0f));
            const uint32_t v = gen();
            px[static_cast<size_t>(y) * side + x] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                                                     static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(cover * 255)};
        }
    }
    auto l = LTexture::CreateArrayOnly(side, side);
    l->SetPixels(px);
    return l;
}

// A stamp mode with its integer lanes (the default; the picture has none),
// the same stamp in float lanes only, the plain blend of the whole block and
// the plain blend of the rows' visible runs only ("rows", the texels the
// stamp visits) taking turns along the same stroke, 64 stamps of each in
// turn, so that all four meet the same load on a shared machine: their ns per
// brush texel and the ratios. The picture stamps' peer reads
// the picture too. Arguments: brush size, strength in hundredths, picture
// (0 random texels and alphas, 1 opaque shapes with soft rims).
void StampAgainstPlainBlend(benchmark::State& state, BrushStamp::Mode mode) {
    const int size = static_cast<int>(state.range(0)), CANVAS = 1024;
    const float strength = static_cast<float>(state.range(1)) / 100.0f;
    const bool fromPicture = mode == BrushStamp::Mode::PaintTexture;
    const auto picture = state.range(2) != 0 ? ShapesPicture(CANVAS) : RandomGrid(CANVAS, CANVAS, 2);
    auto makeStamp = [&](BrushStamp& stamp) {
        auto tex = std::make_shared<Engine::Texture2D>(CANVAS, CANVAS);
        tex->SetPixels32(RandomGrid(CANVAS, CANVAS, 1)->GetColorsCopy());
        stamp.SetStampCanvas(LTexture::Create(tex));
        stamp.SetStampBrush(DiscBrush(size));
        stamp.SetStampMode(mode);
        stamp.SetStampStrength(strength);
        stamp.SetStampColor({250, 20, 120, 255});
        stamp.SetStampPaintFromTexture(picture);
    };
    BrushStamp lanes, floats;
    makeStamp(lanes);
    makeStamp(floats);
    PlainBlock plain(size, CANVAS, *picture, strength), plainRows(size, CANVAS, *picture, strength);
    const std::vector<Engine::Vector2> points = StrokePoints(size, CANVAS);
    const bool lanesByDefault = BrushStamp::IntegerLanesEnabled();
    BrushStamp::SetIntegerLanesEnabled(true);
    lanes.Paint(points[0]);
    BrushStamp::SetIntegerLanesEnabled(false);
    floats.Paint(points[0]);
    BrushStamp::SetIntegerLanesEnabled(lanesByDefault);
    using Clock = std::chrono::steady_clock;
    double laneSeconds = 0, floatSeconds = 0, plainSeconds = 0, rowsSeconds = 0;
    size_t next = 0;
    auto stampTurn = [&](BrushStamp& stamp, bool integerLanes, size_t first) {
        BrushStamp::SetIntegerLanesEnabled(integerLanes);
        const auto t0 = Clock::now();
        for (int k = 0; k < 64; ++k) benchmark::DoNotOptimize(stamp.Paint(points[(first + k) & 4095]));
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        BrushStamp::SetIntegerLanesEnabled(lanesByDefault);
        return seconds;
    };
    auto plainTurn = [&](PlainBlock& block, bool visibleRows, size_t first) {
        const auto t0 = Clock::now();
        for (int k = 0; k < 64; ++k) {
            const Engine::Vector2 at = points[(first + k) & 4095];
            const int x0 = static_cast<int>(at.x) - size / 2, y0 = static_cast<int>(at.y) - size / 2;
            if (fromPicture) block.BlendPicture(x0, y0, visibleRows);
            else block.Blend(x0, y0, visibleRows);
            benchmark::ClobberMemory();
        }
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    int turn = 0;
    for (auto _ : state) {
        const size_t first = next;
        // The four take each place in turn: each follows each of the others as often.
        for (int k = 0; k < 4; ++k) {
            switch ((turn + k) % 4) {
                case 0: laneSeconds += stampTurn(lanes, true, first); break;
                case 1: floatSeconds += stampTurn(floats, false, first); break;
                case 2: plainSeconds += plainTurn(plain, false, first); break;
                default: rowsSeconds += plainTurn(plainRows, true, first); break;
            }
        }
        turn = (turn + 1) % 4;
        next = (first + 64) & 4095;
    }
    const double texels = static_cast<double>(state.iterations()) * 64.0 * size * size;
    state.counters["lanes_ns_per_texel"] = laneSeconds * 1e9 / texels;
    state.counters["float_ns_per_texel"] = floatSeconds * 1e9 / texels;
    state.counters["plain_ns_per_texel"] = plainSeconds * 1e9 / texels;
    state.counters["lanes_over_plain"] = plainSeconds > 0 ? laneSeconds / plainSeconds : 0;
    state.counters["float_over_plain"] = plainSeconds > 0 ? floatSeconds / plainSeconds : 0;
    state.counters["lanes_over_float"] = floatSeconds > 0 ? laneSeconds / floatSeconds : 0;
    state.counters["rows_ns_per_texel"] = rowsSeconds * 1e9 / texels;
    state.counters["lanes_over_rows"] = rowsSeconds > 0 ? laneSeconds / rowsSeconds : 0;
    state.counters["float_over_rows"] = rowsSeconds > 0 ? floatSeconds / rowsSeconds : 0;
}

void TextureAgainstPlainBlend(benchmark::State& s) { StampAgainstPlainBlend(s, BrushStamp::Mode::PaintTexture); }
void ColorAgainstPlainBlend(benchmark::State& s) { StampAgainstPlainBlend(s, BrushStamp::Mode::PaintColor); }
// The other modes with lanes, beside the same colour blend.
void BrushAgainstPlainBlend(benchmark::State& s) { StampAgainstPlainBlend(s, BrushStamp::Mode::PaintBrush); }
void EraseAgainstPlainBlend(benchmark::State& s) { StampAgainstPlainBlend(s, BrushStamp::Mode::Erase); }

// The 1024 x 1024 canvas, and a 256 x 256 one that stays in the caches and
// shows the arithmetic alone.
void Sizes(benchmark::internal::Benchmark* b) {
    for (int size : {144, 192})
        for (int masked : {0, 1}) b->Args({size, masked, 1024});
    b->Args({192, 0, 256});
    b->ArgNames({"brush", "mask", "canvas"});
}

void PaintTexture(benchmark::State& s) { Stamp(s, BrushStamp::Mode::PaintTexture); }
void PaintColor(benchmark::State& s) { Stamp(s, BrushStamp::Mode::PaintColor); }
void PaintCover(benchmark::State& s) { Stamp(s, BrushStamp::Mode::PaintCover); }
void PaintBrush(benchmark::State& s) { Stamp(s, BrushStamp::Mode::PaintBrush); }
void Erase(benchmark::State& s) { Stamp(s, BrushStamp::Mode::Erase); }

}  // namespace

BENCHMARK(PlainAvx2Blend)->Apply(Sizes);
BENCHMARK(PaintTexture)->Apply(Sizes);
BENCHMARK(PaintColor)->Apply(Sizes);
BENCHMARK(PaintCover)->Apply(Sizes);
BENCHMARK(PaintBrush)->Apply(Sizes);
BENCHMARK(Erase)->Apply(Sizes);
// Strength 1 is the game's (it never sets one), 0.8 the one above; at 0.5
// every factor has a lane.
BENCHMARK(TextureAgainstPlainBlend)
    ->ArgNames({"brush", "strength", "shapes"})
    ->ArgsProduct({{144, 192}, {100, 80}, {0, 1}});
BENCHMARK(ColorAgainstPlainBlend)->ArgNames({"brush", "strength", "shapes"})->ArgsProduct({{144, 192}, {100, 80, 50}, {0}});
BENCHMARK(BrushAgainstPlainBlend)->ArgNames({"brush", "strength", "shapes"})->ArgsProduct({{144, 192}, {100, 50}, {0}});
BENCHMARK(EraseAgainstPlainBlend)->ArgNames({"brush", "strength", "shapes"})->ArgsProduct({{144, 192}, {100, 50}, {0}});
