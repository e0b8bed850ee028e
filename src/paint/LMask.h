#pragma once
// CPU-side grid of 8-bit alpha taken from a texture, used to confine paint.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/render/Texture2D.h"

namespace LumoPaint {

class LMask {
public:
    static std::shared_ptr<LMask> Create(const Engine::Texture2D* texture);
    // Block ((int) x, (int) y) of (int) width x (int) height, from the float alphas.
    static std::shared_ptr<LMask> Create(const Engine::Texture2D* texture, Engine::Rect rect);

    LMask(const LMask&) = delete;
    LMask& operator=(const LMask&) = delete;

    int Width() const { return _width; }
    int Height() const { return _height; }
    bool HasGrid() const { return !_alphas.empty(); }

    // Same tests and log lines as LTexture::GetPixels, prefixed "GetAlphas: ".
    bool GetAlphas(int x, int y, int width, int height, std::vector<uint8_t>& arrayToFill) const;
    std::vector<uint8_t> GetAlphas(int x, int y, int width, int height) const;
    bool GetAlphas(std::vector<uint8_t>& arrayToFill) const;

    // Callers keep x and y inside; outside (or once cleared) it answers 0.
    uint8_t GetAlpha(int x, int y) const {
        if (static_cast<unsigned>(x) >= static_cast<unsigned>(_gridWidth) ||
            static_cast<unsigned>(y) >= static_cast<unsigned>(_gridHeight))
            return 0;
        return _alphas[static_cast<size_t>(y) * _gridWidth + x];
    }
    void Clear();

    const uint8_t* Data() const { return _alphas.empty() ? nullptr : _alphas.data(); }

private:
    LMask() = default;
    std::vector<uint8_t> _alphas;
    int _width = 0, _height = 0;
    int _gridWidth = 0, _gridHeight = 0;
};

}  // namespace LumoPaint
