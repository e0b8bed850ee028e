// Splitting a batch between render threads: the runs of row blocks, taking
// and stealing blocks, and pixels that do not depend on the thread count.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/RasterItem.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/Texture2D.h"

using namespace Engine;
using RasterDetail::BlockRuns;

namespace {

// Every run as [begin, end), in order.
std::vector<std::pair<int, int>> Runs(const BlockRuns& runs) {
    std::vector<std::pair<int, int>> out;
    for (int p = 0; p < runs.parts(); ++p) {
        int b = 0, e = 0;
        runs.Range(p, b, e);
        out.emplace_back(b, e);
    }
    return out;
}

TEST(BlockRuns, SplitIntoContiguousRunsByWork) {
    struct Case {
        const char* name;
        std::vector<int64_t> work;
        int parts;
        std::vector<std::pair<int, int>> want;
    };
    const Case cases[] = {
        {"even", {1, 1, 1, 1, 1, 1, 1, 1}, 4, {{0, 2}, {2, 4}, {4, 6}, {6, 8}}},
        {"one thread", {5, 1, 9}, 1, {{0, 3}}},
        {"heavy block alone", {1, 1, 1, 1, 40, 1, 1, 1}, 3, {{0, 4}, {4, 5}, {5, 8}}},
        {"heavy rows first", {30, 30, 1, 1, 1, 1, 1, 1}, 2, {{0, 1}, {1, 8}}},
        {"nothing estimated: by count", {0, 0, 0, 0, 0, 0}, 3, {{0, 2}, {2, 4}, {4, 6}}},
        {"more threads than blocks", {1, 1}, 4, {{0, 0}, {0, 1}, {1, 1}, {1, 2}}},
    };
    for (const Case& c : cases) {
        BlockRuns runs;
        runs.Split(c.work.data(), static_cast<int>(c.work.size()), c.parts);
        EXPECT_EQ(Runs(runs), c.want) << c.name;
    }
    // Any split covers every block once, in order, whatever the weights.
    uint32_t seed = 5;
    for (int round = 0; round < 200; ++round) {
        std::vector<int64_t> work(1 + round % 97);
        for (auto& w : work) w = (seed = seed * 1664525u + 1013904223u) >> 20;
        BlockRuns runs;
        const int parts = 1 + round % 9;
        runs.Split(work.data(), static_cast<int>(work.size()), parts);
        int at = 0;
        for (auto [b, e] : Runs(runs)) {
            EXPECT_EQ(b, at) << round;
            EXPECT_LE(b, e) << round;
            at = e;
        }
        EXPECT_EQ(at, static_cast<int>(work.size())) << round;
    }
}

TEST(BlockRuns, AThreadTakesItsRunThenTheFarEndOfTheFullestRun) {
    const std::vector<int64_t> work(12, 1);
    BlockRuns runs;
    runs.Split(work.data(), 12, 3);  // 0-3, 4-7, 8-11
    EXPECT_EQ(runs.TakeOwn(1), 4);
    EXPECT_EQ(runs.TakeOwn(1), 5);
    // Thread 1 is done with its own; runs 0 and 2 are both fuller than run 1:
    // it steals the far end of the first fullest one.
    for (int b : {6, 7}) EXPECT_EQ(runs.TakeOwn(1), b);
    EXPECT_EQ(runs.TakeOwn(1), -1);
    EXPECT_EQ(runs.Steal(), 3);
    EXPECT_EQ(runs.Steal(), 11);  // run 2 now has more left
    EXPECT_EQ(runs.TakeOwn(0), 0);  // owners keep taking from the front
    EXPECT_EQ(runs.TakeOwn(2), 8);
    std::vector<int> rest;
    for (int b; (b = runs.Steal()) >= 0;) rest.push_back(b);
    EXPECT_EQ(rest, (std::vector<int>{2, 10, 1, 9}));  // ties go to the first run
    for (int p = 0; p < 3; ++p) EXPECT_EQ(runs.TakeOwn(p), -1);
}

TEST(BlockRuns, RacingOwnersAndThievesTakeEveryBlockOnce) {
    // Half the owners never come (their runs are stolen whole), the others
    // race each other from both ends.
    constexpr int BLOCKS = 5000, PARTS = 8;
    std::vector<int64_t> work(BLOCKS);
    for (int b = 0; b < BLOCKS; ++b) work[b] = 1 + b % 13;
    for (int round = 0; round < 20; ++round) {
        BlockRuns runs;
        runs.Split(work.data(), BLOCKS, PARTS);
        std::vector<std::atomic<int>> taken(BLOCKS);
        std::vector<std::thread> threads;
        for (int p = 0; p < PARTS; p += 2)
            threads.emplace_back([&, p] {
                for (int b; (b = runs.TakeOwn(p)) >= 0;) taken[b].fetch_add(1);
                for (int b; (b = runs.Steal()) >= 0;) taken[b].fetch_add(1);
            });
        for (auto& t : threads) t.join();
        int wrong = 0;
        for (auto& t : taken) wrong += t.load() != 1;
        EXPECT_EQ(wrong, 0) << round;
    }
}

struct Lcg {
    uint32_t state;
    uint32_t Next() { return state = state * 1664525u + 1013904223u; }
    int Range(int lo, int hi) { return lo + static_cast<int>(Next() >> 8) % (hi - lo + 1); }
    float Unit() { return static_cast<float>(Next() >> 8) / 16777216.0f; }
};

std::shared_ptr<Texture2D> Noise(int w, int h, uint32_t seed) {
    auto t = std::make_shared<Texture2D>(w, h);
    Lcg r{seed};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t->SetPixel32(x, y, {uint8_t(r.Next() >> 24), uint8_t(r.Next() >> 24), uint8_t(r.Next() >> 24),
                                 uint8_t(y % 4 == 1 ? r.Next() >> 24 : 255)});
    t->Apply();
    return t;
}

DrawItem Quad(float cx, float cy, float hw, float hh, float angle) {
    DrawItem it;
    it.count = 4;
    const float c = std::cos(angle), s = std::sin(angle);
    const float corner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
        const float lx = corner[i][0] * hw, ly = corner[i][1] * hh;
        DrawVertex& v = it.verts[i];
        v.x = cx + lx * c - ly * s;
        v.y = cy + lx * s + ly * c;
        v.u = v.u2 = corner[i][0] < 0 ? 0.0f : 1.0f;
        v.v = v.v2 = corner[i][1] < 0 ? 1.0f : 0.0f;
    }
    return it;
}

// A batch over a w x h target: a clear, items spanning the whole height
// (every run meets them), items on the 8-row block edges, tiny ones, and
// work piled into one band so the runs are uneven.
std::vector<DrawItem> Batch(int w, int h, const Texture2D* tex, const Texture2D* mask) {
    Lcg r{static_cast<uint32_t>(w * 7919 + h)};
    std::vector<DrawItem> items;
    items.push_back(Quad(w / 2.0f, h / 2.0f, w * 0.7f, h * 0.7f, 0.3f));  // over everything, turned
    items.push_back(Quad(w / 3.0f, h / 2.0f, 6, h * 0.5f + 3, 0));        // a tall column
    for (int i = 0; i < 60; ++i) {
        const bool onEdge = i % 3 == 0, tiny = i % 5 == 0, pile = i % 4 == 1;
        const float cy = onEdge ? static_cast<float>(8 * r.Range(0, h / 8)) : (pile ? h * 0.8f : r.Range(-10, h + 10));
        const float hw = tiny ? 0.6f : 2 + r.Unit() * w * 0.3f, hh = tiny ? 0.6f : (onEdge ? 4.0f : 1 + r.Unit() * h * 0.2f);
        items.push_back(Quad(r.Range(-10, w + 10), cy, hw, hh, r.Unit() * 6.3f));
    }
    for (size_t i = 0; i < items.size(); ++i) {
        DrawItem& it = items[i];
        it.texture = i % 7 == 3 ? nullptr : tex;
        it.shader = i % 5 == 2 ? BlendShader::Reveal : BlendShader::Default;
        if (it.shader == BlendShader::Reveal) it.texture2 = mask;
        it.tint = i % 2 ? Color::white() : Color{0.8f, 0.6f, 1, 0.7f};
        it.bilinear = i % 6 != 1;
    }
    return items;
}

RenderTarget Background(int w, int h) {
    RenderTarget t(w, h);
    Lcg r{3};
    for (int i = 0; i < w * h; ++i) t.data()[i] = (r.Next() & 0x00FFFFFFu) | 0xFF000000u;
    return t;
}

int DifferentPixels(const RenderTarget& a, const RenderTarget& b) {
    int n = 0;
    for (int i = 0; i < a.width() * a.height(); ++i) n += a.data()[i] != b.data()[i];
    return n;
}

TEST(RasterizerThreads, EveryThreadCountDrawsTheOneThreadPixels) {
    auto tex = Noise(29, 31, 11), mask = Noise(16, 16, 12);
    // Heights: tiny frames (one thread whatever is asked), a run per block,
    // block-edge heights, and frames with many blocks per run.
    for (int h : {1, 7, 8, 9, 63, 64, 65, 72, 203, 517}) {
        const int w = 97;
        const auto items = Batch(w, h, tex.get(), mask.get());
        RasterPass passes[2];
        passes[0].clear = true;
        passes[0].color = {0.2f, 0.4f, 0.6f, 1};
        passes[0].items = items.data();
        passes[0].count = items.size() / 2;
        passes[1].items = items.data() + items.size() / 2;
        passes[1].count = items.size() - items.size() / 2;
        RenderTarget ref = Background(w, h);
        Rasterizer one(1);
        one.SetReferenceKernel(true);
        one.DrawPasses(ref, passes, 2);
        for (int threads : {1, 2, 3, 5, 8}) {
            Rasterizer rz(threads);
            rz.SetMinParallelWork(0);  // every frame big enough goes to the workers
            // Several frames in a row: threads keep their runs from one to the next.
            for (int frame = 0; frame < 3; ++frame) {
                RenderTarget out = Background(w, h);
                rz.DrawPasses(out, passes, 2);
                EXPECT_EQ(DifferentPixels(ref, out), 0) << "height " << h << " threads " << threads << " frame " << frame;
            }
        }
    }
}

TEST(RasterizerThreads, ARegionOverManyRunsGivesTheFullRedrawsPixels) {
    auto tex = Noise(29, 31, 21), mask = Noise(16, 16, 22);
    const int w = 131, h = 411;
    const auto items = Batch(w, h, tex.get(), mask.get());
    DrawRegion region;
    region.Reset(w, h);
    region.Add(0, 0, 20, 9);      // the first block and the next's first row
    region.Add(40, 150, 90, 260);  // across several runs
    region.Add(5, 401, 7, 411);   // the last, partial block
    region.Finish();
    ASSERT_FALSE(region.Full());
    RenderTarget whole = Background(w, h);
    Rasterizer one(1);
    one.DrawBatch(whole, items);
    for (int threads : {2, 4, 8}) {
        Rasterizer rz(threads);
        rz.SetMinParallelWork(0);
        RenderTarget part = Background(w, h);
        const RenderTarget before = part;
        rz.DrawBatch(part, items, &region);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool in = region.Touches(x, y, x + 1, y + 1);
                wrong += part.data()[y * w + x] != (in ? whole : before).data()[y * w + x];
            }
        EXPECT_EQ(wrong, 0) << "threads " << threads;
    }
}

TEST(RasterizerThreads, FramesInQuickSuccessionEachGetTheirOwnPixels) {
    // Frames one after another with different batches and different numbers
    // of threads: a worker woken for one frame may only get to run during a
    // later one (or after it), and must then draw that frame's pixels or none.
    auto tex = Noise(29, 31, 41), mask = Noise(16, 16, 42);
    struct Frame {
        int w, h;
        std::vector<DrawItem> items;
        RenderTarget want{1, 1};
    };
    std::vector<Frame> frames;
    for (auto [w, h] : {std::pair{131, 411}, std::pair{64, 96}, std::pair{200, 160}}) {
        Frame f{w, h, Batch(w, h, tex.get(), mask.get())};
        f.want = Background(w, h);
        Rasterizer(1).DrawBatch(f.want, f.items);
        frames.push_back(std::move(f));
    }
    Rasterizer rz(8);
    const int64_t share[] = {0, 40000, 1 << 30, 15000};  // all seats, a few, the caller alone
    for (int i = 0; i < 600; ++i) {
        const Frame& f = frames[static_cast<size_t>(i % 3)];
        rz.SetMinParallelWork(share[(i / 3) % 4]);
        RenderTarget out = Background(f.w, f.h);
        rz.DrawBatch(out, f.items);
        ASSERT_EQ(DifferentPixels(f.want, out), 0) << "frame " << i;
    }
}

TEST(RasterizerThreads, ManyRasterizersComeAndGo) {
    // Pools made and dropped at once, with and without a frame: no worker
    // misses its wake or its stop.
    auto tex = Noise(8, 8, 31);
    const auto items = Batch(64, 96, tex.get(), tex.get());
    RenderTarget ref = Background(64, 96);
    Rasterizer(1).DrawBatch(ref, items);
    for (int i = 0; i < 50; ++i) {
        Rasterizer rz(2 + i % 7);
        rz.SetMinParallelWork(0);
        if (i % 2) continue;
        RenderTarget out = Background(64, 96);
        rz.DrawBatch(out, items);
        EXPECT_EQ(DifferentPixels(ref, out), 0) << i;
    }
}

}  // namespace
