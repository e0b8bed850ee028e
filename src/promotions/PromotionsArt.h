#pragma once
// Pictures of the cards and the rate-the-app prompt (generated under Art/UI/Promotions/).
#include <memory>
#include <string>

#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "engine/util/Log.h"

namespace LumoCore::PromotionsArt {

constexpr const char* FOLDER = "Art/UI/Promotions/";
// The generator's slice of the rounded pieces, in pixels on each side.
constexpr float SLICE_BORDER = 48;

inline std::shared_ptr<Engine::Sprite> Sprite(const std::string& name) {
    auto sprite = Engine::Resources::Load<Engine::Sprite>(FOLDER + name);
    if (!sprite) Engine::Log::Error("Promotions: no art at " + (FOLDER + name));
    return sprite;
}

inline std::shared_ptr<Engine::Sprite> Sliced(const std::string& name) {
    auto texture = Engine::Resources::Load<Engine::Texture2D>(FOLDER + name);
    if (!texture) {
        Engine::Log::Error("Promotions: no art at " + (FOLDER + name));
        return nullptr;
    }
    const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    return Engine::Sprite::Create(texture, {0, 0, w, h}, {0.5f, 0.5f}, 100.0f,
                                  {SLICE_BORDER, SLICE_BORDER, SLICE_BORDER, SLICE_BORDER});
}

}  // namespace LumoCore::PromotionsArt
