#pragma once
// A picture of a creative, downloaded from its address.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {
class Image;
}  // namespace Engine

namespace LumoCore::Creative {

class CreativeTextureComponent final : public Engine::Component {
public:
    ENGINE_CLONEABLE(CreativeTextureComponent)
    Engine::Image* MyImage() const { return _image.Get(); }
    void RequestTexture(const std::string& url, std::function<void(bool)> onFinish);
    void OnCreated() override;

private:
    Engine::Ref<Engine::Image> _image;
};

}  // namespace LumoCore::Creative
