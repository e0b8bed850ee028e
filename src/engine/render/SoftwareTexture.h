#pragma once
// Backend copy of a Texture2D for the software rasterizer: premultiplied,
// packed RGBA (0xAABBGGRR), row 0 at the bottom like the CPU pixels.
#include <cstdint>
#include <vector>

#include "engine/render/Texture2D.h"

namespace Engine {

class SoftwareTexture final : public Texture2D::BackendData {
public:
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint64_t uploads = 0;

    static uint32_t Premultiply(Color32 c) {
        uint32_t a = c.a;
        auto m = [a](uint32_t v) { return (v * a + 127) / 255; };
        return m(c.r) | (m(c.g) << 8) | (m(c.b) << 16) | (a << 24);
    }
    // Converts the rectangle of the texture's CPU pixels (reallocating when
    // the size changed).
    void Upload(const Texture2D& tex, RectInt r) {
        if (width != tex.width() || height != tex.height()) {
            width = tex.width();
            height = tex.height();
            pixels.assign(static_cast<size_t>(width) * height, 0);
            r = {0, 0, width, height};
        }
        const auto& src = tex.GetPixels32();
        int x0 = r.x < 0 ? 0 : r.x, y0 = r.y < 0 ? 0 : r.y;
        int x1 = r.xMax() > width ? width : r.xMax(), y1 = r.yMax() > height ? height : r.yMax();
        const TextureFormat format = tex.format();
        // One plain loop per format, which the compiler turns into vector code.
        for (int y = y0; y < y1; ++y) {
            const size_t row = static_cast<size_t>(y) * width;
            const Color32* in = src.data() + row;
            uint32_t* out = pixels.data() + row;
            if (format == TextureFormat::Alpha8) {
                for (int x = x0; x < x1; ++x) out[x] = Premultiply({255, 255, 255, in[x].a});
            } else if (format == TextureFormat::RGB24) {
                for (int x = x0; x < x1; ++x) out[x] = Premultiply({in[x].r, in[x].g, in[x].b, 255});
            } else {
                for (int x = x0; x < x1; ++x) out[x] = Premultiply(in[x]);
            }
        }
        ++uploads;
    }
    // A texture never drawn has no backend yet: it is converted whole at first use.
    void Applied(const Texture2D& tex, RectInt dirty) override {
        if (!dirty.Empty() || width != tex.width() || height != tex.height()) Upload(tex, dirty);
    }
};

}  // namespace Engine
