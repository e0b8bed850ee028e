#pragma once
// One member app's icon on the creatives' bundle page.
#include "engine/core/Object.h"
#include "presentation/media/TextureComponent.h"

namespace LumoCore::Creative {

class CreativeLibraryGameBundleGameItem final : public Engine::Component {
public:
    ENGINE_CLONEABLE(CreativeLibraryGameBundleGameItem)
    Engine::Ref<MediaGeneric::TextureComponent> _textureComponent;
    void SetGame(int gameId);
};

}  // namespace LumoCore::Creative
